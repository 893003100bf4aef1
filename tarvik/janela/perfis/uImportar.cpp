/*
 * Lets the operator step through profiles and confirm one. The number of the profile shown lives
 * in the hidden lblPerfil, which is both the starting point of the next step and what the
 * importing code reads once the dialog closes. The query itself comes from the BuscaPerfil
 * callback, which has to be set before the arrows can find anything.
 */
#include "uImportar.h"

#include "janela/plataforma/Controles.h"
#include "texto/InteiroTexto.h"

using plataforma::Cria;

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfImportar::TfImportar(QWidget *pai) : TDialogo(pai) {
    setObjectName("fImportar");
    setWindowTitle("Importar Perfil");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(403, 101);
    QFont negrito = font();
    negrito.setBold(true);
    setFont(negrito);
    lblPerfil = Cria<QLabel>(this, "lblPerfil", {304, 8, 12, 13});
    lblPerfil->setText("-1");
    lblPerfil->hide();
    GroupBox1 = Cria<QGroupBox>(this, "GroupBox1", {8, 8, 281, 81});
    Label1 = Cria<QLabel>(GroupBox1, "Label1", {8, 40, 30, 13});
    Label1->setText("Perfil");
    ePerfil = Cria<QLineEdit>(GroupBox1, "ePerfil", {48, 36, 193, 21});
    ePerfil->setReadOnly(true);
    UpDown1 = new TSetas(GroupBox1, 0, 100);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setGeometry(240, 36, 17, 21);
    Button1 = plataforma::CriaBotao(this, "Button1", {296, 32, 105, 25}, "&Confirmar", false);
    Button2 = plataforma::CriaBotao(this, "Button2", {296, 64, 105, 25}, "&Sair", false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(UpDown1, &TSetas::Clicado, this, &TfImportar::UpDown1Click);
}

void TfImportar::UpDown1Click(TSetas::Botao botao) {
    const QString sentido = botao == TSetas::Botao::Proximo ? "<" : ">";
    // Start used when the label holds no number: 0 going down, the lowest number going up. So
    // stepping past the last profile empties the label, and the next press in that direction
    // begins again at the first.
    int32_t n = sentido == "<" ? 0 : -9999999;
    if (auto v = TextoParaInteiro(lblPerfil->text())) n = *v;
    // Cleared before the search, so that finding no row leaves no number and the import stops
    // there.
    ePerfil->clear();
    lblPerfil->clear();
    bool falhou = false;
    if (!BuscaPerfil) return;
    if (auto linha = BuscaPerfil(sentido, n, falhou)) {
        lblPerfil->setText(QString::number(linha->id));
        plataforma::MostraTexto(ePerfil, linha->nome);
    }
}

