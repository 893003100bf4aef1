/*
 * Lets the operator step through the profiles with a pair of arrows and confirm or leave. The
 * hidden lblPerfil holds the number of the profile shown: each step starts from it and writes the
 * number found back to it. The search itself is done by BuscaPerfil, a callable that may be unset,
 * in which case a click only blanks the fields.
 */
#include "uImportar.h"

#include "shell/InteiroTexto.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfImportar::TfImportar(QWidget *pai) : QDialog(pai) {
    setObjectName("fImportar");
    setWindowTitle("Importar Perfil");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(403, 101);
    QFont negrito = font();
    negrito.setBold(true);
    setFont(negrito);
    lblPerfil = new QLabel("-1", this);
    lblPerfil->setObjectName("lblPerfil");
    lblPerfil->setGeometry(304, 8, 12, 13);
    lblPerfil->hide();
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 281, 81);
    Label1 = new QLabel("Perfil", GroupBox1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 40, 30, 13);
    ePerfil = new QLineEdit(GroupBox1);
    ePerfil->setObjectName("ePerfil");
    ePerfil->setGeometry(48, 36, 193, 21);
    ePerfil->setReadOnly(true);
    UpDown1 = new TSetas(GroupBox1, 0, 100);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setGeometry(240, 36, 17, 21);
    Button1 = new QPushButton("&Confirmar", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(296, 32, 105, 25);
    Button2 = new QPushButton("&Sair", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(296, 64, 105, 25);
    for (QPushButton *b : {Button1, Button2}) b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(UpDown1, &TSetas::Clicado, this, &TfImportar::UpDown1Click);
}

// Profiles are numbered downward from -1, so the next one has a lower number: from -2, Proximo
// asks for the nearest with "<", such as -3.
void TfImportar::UpDown1Click(TSetas::Botao botao) {
    const QString sentido = botao == TSetas::Botao::Proximo ? "<" : ">";
    // Starting points for when the label holds no number: 0 for "<" and a very low number for ">".
    // A step that finds nothing blanks the label, so another click in the same direction begins
    // again from the opposite end.
    int32_t n = sentido == "<" ? 0 : -9999999;
    // Must come before the label is cleared, since the current number is kept nowhere else.
    if (auto v = TextoParaInteiro(lblPerfil->text())) n = *v;
    ePerfil->clear();
    lblPerfil->clear();
    bool falhou = false;
    if (!BuscaPerfil) return;
    if (auto linha = BuscaPerfil(sentido, n, falhou)) {
        lblPerfil->setText(QString::number(linha->id));
        ePerfil->setText(linha->nome);
    }
}

// Enter and Escape have no meaning of their own here.
void TfImportar::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_Escape || evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(evento);
}
