/*
 * Stacks two arrow buttons and moves a bounded position by one step per click, holding an arrow
 * down to repeat. Both buttons lead to Pressiona, which alone emits Clicado.
 */
#include "Setas.h"

#include <QResizeEvent>
#include <QToolButton>

TSetas::TSetas(QWidget *pai, int min, int max) : QWidget(pai), minimo(min), maximo(max) {
    cima = new QToolButton(this);
    baixo = new QToolButton(this);
    cima->setObjectName("cima");
    baixo->setObjectName("baixo");
    cima->setArrowType(Qt::UpArrow);
    baixo->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {cima, baixo}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setIconSize(QSize(6, 6));
    }
    connect(cima, &QToolButton::clicked, this, [this] { Pressiona(Botao::Proximo); });
    connect(baixo, &QToolButton::clicked, this, [this] { Pressiona(Botao::Anterior); });
}

void TSetas::resizeEvent(QResizeEvent *e) {
    // The lower button takes the odd pixel: height 25 gives 12 above and 13 below.
    const int meio = e->size().height() / 2;
    cima->setGeometry(0, 0, e->size().width(), meio);
    baixo->setGeometry(0, meio, e->size().width(), e->size().height() - meio);
}

void TSetas::Pressiona(Botao botao) {
    const int nova = botao == Botao::Proximo ? posicao + 1 : posicao - 1;
    // With a maximum of 3, a press at 3 yields 4 and ends here, unreported.
    if (nova < minimo || nova > maximo) return;
    posicao = nova;
    emit Clicado(botao);
}
