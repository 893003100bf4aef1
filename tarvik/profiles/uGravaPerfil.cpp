/*
 * Asks for the name of a profile in a modal dialog that ends accepted or rejected, the name
 * staying in Edit1 for the caller to read. Keys typed in Edit1 go through the event filter first,
 * where Edit1KeyPress gives Enter and Escape their meaning. When the focus is elsewhere,
 * keyPressEvent drops those keys, so QDialog never closes the window on them.
 */
#include "uGravaPerfil.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QFont Negrito(QFont f) {
    f.setBold(true);
    return f;
}

} // namespace

TfGravaPerfil::TfGravaPerfil(QWidget *pai) : QDialog(pai) {
    setObjectName("fGravaPerfil");
    setWindowTitle(QString::fromUtf8("Salvar Configuração como um Perfil."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(433, 105); // client area of an outer size of 441 x 132
    Button1 = new QPushButton(QString::fromUtf8("&Gravar Perfil"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(304, 24, 113, 25);
    Button2 = new QPushButton("&Cancelar", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(304, 56, 113, 25);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 0, 289, 81);
    Label1 = new QLabel("Nome do Perfil", GroupBox1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(12, 36, 84, 13);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(112, 32, 169, 21);
    for (QWidget *w : std::initializer_list<QWidget *>{Button1, Button2, Label1, Edit1}) w->setFont(Negrito(w->font()));
    // Buttons in a QDialog are auto-default unless told otherwise, and one with the focus would
    // then be clicked by Enter.
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->installEventFilter(this);
}

void TfGravaPerfil::FormActivate() { Edit1->setFocus(); }

// Returns whether the key goes on to the line edit. With "abc" typed, a first Escape only empties
// the field and a second closes the dialog; Enter on an empty name does nothing.
bool TfGravaPerfil::Edit1KeyPress(int tecla) {
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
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

// The answer is inverted because true from an event filter stops the event, while true from
// Edit1KeyPress lets it through.
bool TfGravaPerfil::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == Edit1 && evento->type() == QEvent::KeyPress)
        return !Edit1KeyPress(static_cast<QKeyEvent *>(evento)->key());
    return QDialog::eventFilter(objeto, evento);
}

// Activation also happens when the operator returns from another window, so the focus goes back to
// the name each time.
bool TfGravaPerfil::event(QEvent *evento) {
    if (evento->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(evento);
}

// Enter and Escape act only in the name field.
void TfGravaPerfil::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_Escape || evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(evento);
}
