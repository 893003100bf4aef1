/*
 * Draws a tab control whose bar can show no selected tab, something QTabBar does not offer by
 * itself. TBarraAbas keeps that state in a flag beside Qt's current index, and TAbas keeps the two
 * in step, emits Mudou for the user's changes and paints the frame below the bar. Tab widths are
 * worked out again at each resize.
 */
#include "Abas.h"

#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

// A tab bar that can show no tab as selected.
class TBarraAbas : public QTabBar {
  public:
    using QTabBar::QTabBar;
    bool nenhuma = true;
    using QTabBar::initStyleOption;
    int reducao = 0; // pixels taken from every tab so that all of them fit

  protected:
    QSize tabSizeHint(int indice) const override {
        QSize s = QTabBar::tabSizeHint(indice);
        s.setWidth(s.width() - reducao);
        return s;
    }

    // Without a selection each tab is drawn here with its selected state removed, because Qt still
    // regards one tab as current.
    void paintEvent(QPaintEvent *e) override {
        if (!nenhuma) {
            QTabBar::paintEvent(e);
            return;
        }
        QStylePainter p(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            opt.state &= ~QStyle::State_Selected;
            p.drawControl(QStyle::CE_TabBarTab, opt);
        }
    }
};

TAbas::TAbas(QWidget *pai, const QStringList &abas) : QWidget(pai) {
    barra = new TBarraAbas(this);
    barra->setObjectName("barraAbas");
    barra->setExpanding(false);
    barra->setUsesScrollButtons(false);
    barra->setElideMode(Qt::ElideNone);
    barra->setDrawBase(false);
    barra->setFocusPolicy(Qt::TabFocus);
    for (const QString &a : abas) barra->addTab(a);
    barra->move(2, 0);
    AjustaLargura();
    // Connected after the tabs are added: adding the first one makes it current, which would
    // otherwise clear the flag and emit Mudou during construction.
    connect(barra, &QTabBar::currentChanged, this, [this](int) {
        if (barra->signalsBlocked()) return;
        barra->nenhuma = false;
        emit Mudou();
    });
    // A click on the tab that is current while none shows as selected.
    connect(barra, &QTabBar::tabBarClicked, this, [this](int i) {
        if (barra->nenhuma && i >= 0 && i == barra->currentIndex()) {
            barra->nenhuma = false;
            barra->update();
            emit Mudou();
        }
    });
}

// All tabs stay visible: the padding shrinks until they fit the width.
void TAbas::AjustaLargura() {
    // The excess has to be measured on tabs of full width, so the earlier reduction goes first.
    barra->reducao = 0;
    const int excesso = barra->sizeHint().width() - (width() - 4);
    // Rounded up so that the total is enough: 10 pixels over 4 tabs gives 3 each, 12 in all, where
    // 2 each would leave 2 pixels outside.
    if (excesso > 0 && barra->count() > 0) barra->reducao = (excesso + barra->count() - 1) / barra->count();
    barra->resize(barra->sizeHint());
}

void TAbas::resizeEvent(QResizeEvent *) { AjustaLargura(); }

int TAbas::TabIndex() const { return barra->nenhuma ? -1 : barra->currentIndex(); }

void TAbas::SetTabIndex(int indice) {
    // Blocking the bar's signals keeps a change by code from emitting Mudou; the earlier blocking
    // state is restored below.
    const bool bloqueado = barra->blockSignals(true);
    if (indice < 0 || indice >= barra->count()) {
        // Qt's current index stays as it was, so a click on that tab brings no currentChanged; the
        // tabBarClicked handler covers that case.
        barra->nenhuma = true;
    } else {
        barra->nenhuma = false;
        barra->setCurrentIndex(indice);
    }
    barra->blockSignals(bloqueado);
    barra->update();
}

QTabBar *TAbas::Barra() const { return barra; }

// Moves the rectangle from the bar's coordinates to this widget's, 2 pixels to the right.
QRect TAbas::AreaDaAba(int indice) const { return barra->tabRect(indice).translated(barra->pos()); }

void TAbas::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    // The frame overlaps the bar's last pixel row: with a bar 21 high in a widget of 200, it
    // starts at 20 and is 180 high.
    opt.rect = QRect(0, barra->height() - 1, width(), height() - barra->height() + 1);
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = barra->size();
    p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}
