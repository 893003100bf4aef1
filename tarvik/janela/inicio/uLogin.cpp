/*
 * Asks for a login and password without blocking, and hands the answer back through callbacks.
 * Pergunta resets the texts and opens the window; the Entrar button leads to Entra, which checks
 * both fields and calls AoEntrar, while every way of giving up ends in the rejected signal and so
 * in Cancela and AoCancelar. The owner sets both callbacks; an unset one is skipped. The password
 * field is emptied on opening, on entering and on cancelling.
 */
#include "uLogin.h"

#include "nucleo/banco/ConectaSessao.h"
#include "janela/plataforma/Controles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using plataforma::Cria;
using plataforma::Negrito;
using plataforma::clRed;

QString AvisoPedeLogin() { return QString::fromUtf8("O banco de dados pede o seu login e a sua senha."); }

TfLogin::TfLogin(QWidget *pai) : QDialog(pai) {
    setObjectName("fLogin");
    setWindowTitle(QString::fromUtf8("Entrar no Banco de Dados"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setFixedSize(321, 161);
    lAviso = Cria<QLabel>(this, "lAviso", {12, 8, 297, 32});
    lAviso->setWordWrap(true);
    lLogin = Cria<QLabel>(this, "lLogin", {12, 52, 57, 13});
    lLogin->setText("Login");
    eLogin = Cria<QLineEdit>(this, "eLogin", {72, 48, 237, 21});
    lSenha = Cria<QLabel>(this, "lSenha", {12, 80, 57, 13});
    lSenha->setText("Senha");
    eSenha = Cria<QLineEdit>(this, "eSenha", {72, 76, 237, 21});
    eSenha->setEchoMode(QLineEdit::Password);
    for (QWidget *w : std::initializer_list<QWidget *>{lLogin, lSenha, eLogin, eSenha})
        w->setFont(Negrito(w->font()));
    lProblema = Cria<QLabel>(this, "lProblema", {12, 102, 297, 16});
    QPalette vermelho = lProblema->palette();
    vermelho.setColor(QPalette::WindowText, clRed);
    lProblema->setPalette(vermelho);
    lAviso->setPalette(vermelho);
    btnEntrar = plataforma::CriaBotao(this, "btnEntrar", {120, 126, 89, 25}, "&Entrar");
    btnCancelar = plataforma::CriaBotao(this, "btnCancelar", {220, 126, 89, 25}, "&Cancelar");
    btnEntrar->setDefault(true); // Enter in either field enters
    setTabOrder(eLogin, eSenha);
    setTabOrder(eSenha, btnEntrar);
    setTabOrder(btnEntrar, btnCancelar);
    connect(btnEntrar, &QPushButton::clicked, this, [this] { Entra(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Escape and the close button too.
    connect(this, &QDialog::rejected, this, [this] { Cancela(); });
}

void TfLogin::Pergunta(const QString &login, bool recusado) {
    lAviso->setText(recusado ? MensagemCredenciaisRecusadas() + QString::fromUtf8(" Tente de novo.")
                             : AvisoPedeLogin());
    // The label's palette is red from the constructor or from an earlier refusal, so the plain
    // case has to put the dialog's own text colour back.
    QPalette p = lAviso->palette();
    p.setColor(QPalette::WindowText, recusado ? clRed : palette().color(QPalette::WindowText));
    lAviso->setPalette(p);
    lProblema->clear();
    eLogin->setText(login);
    eSenha->clear();
    open();
    plataforma::CentraNaTela(this);
    (login.isEmpty() ? eLogin : eSenha)->setFocus();
}

void TfLogin::Entra() {
    // One problem is shown at a time: the password is looked at only once the login has passed.
    std::optional<QString> problema = ProblemaNoLogin(eLogin->text());
    if (!problema) problema = ProblemaNaSenha(eSenha->text());
    if (problema) {
        lProblema->setText(*problema);
        return;
    }
    // Built before the field is cleared, or the callback would receive an empty password.
    const Credenciais credenciais = Credenciais::De(eLogin->text(), eSenha->text());
    eSenha->clear();
    // Closes the window before the callback runs, so AoEntrar may call Pergunta again. Accepting
    // does not emit rejected, so Cancela stays out of this path.
    accept();
    if (AoEntrar) AoEntrar(credenciais);
}

void TfLogin::Cancela() {
    eSenha->clear();
    if (AoCancelar) AoCancelar();
}
