// A tab control: a tab bar over a client area on which other controls sit.
// It can have no tab selected (index -1). Changing the index by code does
// not report a change; a click of the user does.
#pragma once

#include <QTabBar>
#include <QWidget>

class TBarraAbas;

class TAbas : public QWidget {
    Q_OBJECT
  public:
    TAbas(QWidget *pai, const QStringList &abas);
    int TabIndex() const;
    void SetTabIndex(int indice);
    QTabBar *Barra() const;
    QRect AreaDaAba(int indice) const;

  signals:
    void Mudou();

  protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

  private:
    void AjustaLargura();
    TBarraAbas *barra;
};
