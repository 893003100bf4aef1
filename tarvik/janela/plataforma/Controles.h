// Creating a control at its pixel place, with its object name.
#pragma once

#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace plataforma {

// The windows' colour for an error.
inline const QColor clRed(255, 0, 0);

inline QFont Negrito(QFont f) {
    f.setBold(true);
    return f;
}

template <typename W> W *Cria(QWidget *pai, const char *nome, QRect geometria) {
    W *w = new W(pai);
    w->setObjectName(nome);
    w->setGeometry(geometria);
    return w;
}

// The background of an edit, memo or box, in every state of the control.
inline void PintaFundo(QWidget *w, const QColor &cor) {
    QPalette p = w->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(grupo, QPalette::Base, cor);
        p.setColor(grupo, QPalette::Window, cor);
    }
    w->setPalette(p);
}

// Centres a window on the screen it is on.
inline void CentraNaTela(QWidget *janela) {
    if (QScreen *tela = janela->screen()) janela->move(tela->availableGeometry().center() - janela->rect().center());
}

// A text set by code, shown from its first character (setText alone leaves
// the cursor, and so the view, at the end).
template <typename E> void MostraTexto(E *edit, const QString &texto) {
    edit->setText(texto);
    edit->setCursorPosition(0);
}

// A button that never acts on Enter by itself.
inline QPushButton *CriaBotao(QWidget *pai, const char *nome, QRect g, const QString &texto, bool negrito = true) {
    QPushButton *b = Cria<QPushButton>(pai, nome, g);
    b->setText(texto);
    if (negrito) b->setFont(Negrito(b->font()));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace plataforma
