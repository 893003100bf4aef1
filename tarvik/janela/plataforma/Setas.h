// Up-down arrows: two arrow buttons with Min, Max and Position, no wrap.
// A click is reported, with its direction, only when Position moves.
#pragma once

#include <QWidget>

class QToolButton;

class TSetas : public QWidget {
    Q_OBJECT
  public:
    enum class Botao { Proximo, Anterior }; // up arrow, down arrow

    TSetas(QWidget *pai, int minimo, int maximo);
    int Position() const { return posicao; }
    void SetPosition(int p) { posicao = p; }
    QToolButton *BotaoCima() const { return cima; }
    QToolButton *BotaoBaixo() const { return baixo; }

  signals:
    void Clicado(TSetas::Botao botao);

  protected:
    void resizeEvent(QResizeEvent *) override;

  private:
    void Pressiona(Botao botao);
    QToolButton *cima;
    QToolButton *baixo;
    int minimo, maximo, posicao = 0;
};
