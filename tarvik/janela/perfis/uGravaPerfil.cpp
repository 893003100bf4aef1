/*
 * Asks for a profile name and reports only accept or reject; the caller runs it modally and then
 * reads Edit1 itself. Keys typed in the name field pass through an event filter first, which gives
 * Enter and Escape their meaning here, since the base dialog ignores both.
 */
#include "uGravaPerfil.h"

#include "janela/plataforma/Controles.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using plataforma::Cria;
using plataforma::Negrito;

TfGravaPerfil::TfGravaPerfil(QWidget *pai) : TDialogo(pai) {
    setObjectName("fGravaPerfil");
    setWindowTitle(QString::fromUtf8("Salvar Configuração como um Perfil."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(433, 105); // client area of an outer size of 441 x 132
    Button1 = plataforma::CriaBotao(this, "Button1", {304, 24, 113, 25}, "&Gravar Perfil");
    Button2 = plataforma::CriaBotao(this, "Button2", {304, 56, 113, 25}, "&Cancelar");
    GroupBox1 = Cria<QGroupBox>(this, "GroupBox1", {8, 0, 289, 81});
    Label1 = Cria<QLabel>(GroupBox1, "Label1", {12, 36, 84, 13});
    Label1->setText("Nome do Perfil");
    Edit1 = Cria<QLineEdit>(GroupBox1, "Edit1", {112, 32, 169, 21});
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Edit1}) w->setFont(Negrito(w->font()));
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->installEventFilter(this);
}

void TfGravaPerfil::FormActivate() { Edit1->setFocus(); }

bool TfGravaPerfil::Edit1KeyPress(int tecla) {
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // With an empty name Enter does nothing, but the key is still consumed.
        if (!Edit1->text().isEmpty()) Button1->click();
        return false;
    }
    if (tecla == Qt::Key_Escape) {
        // An empty name and Escape means the operator gives up.
        if (Edit1->text().isEmpty()) reject();
        else Edit1->clear();
        return false;
    }
    return true;
}

// The two results are opposite: Edit1KeyPress returns false for a consumed key, while a filter
// returns true to stop the event from reaching the field.
bool TfGravaPerfil::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == Edit1 && evento->type() == QEvent::KeyPress)
        return !Edit1KeyPress(static_cast<QKeyEvent *>(evento)->key());
    return QDialog::eventFilter(objeto, evento);
}

// Each activation puts the cursor in the name field, also when the operator comes back from
// another window; otherwise the tab order would favour Button1.
bool TfGravaPerfil::event(QEvent *evento) {
    if (evento->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(evento);
}

