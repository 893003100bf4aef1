/*
 * Shows a history of saves as a two-level tree: a row for a save and, under it, a row for each
 * field it changed. Mostra resets the dialog and reads the newest page through the caller's
 * reader, and MaisAntigas reads on from the last save kept. Both give their page to Acrescenta,
 * which grows the tree and gravacoes in step, so that Escolhida can turn a row's index into its
 * save. Until Mostra has filled gravacoes, MaisAntigas does nothing.
 */
#include "uHistorico.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using plataforma::Cria;

namespace {

QString OuTraco(const QString &s) { return s.isEmpty() ? QString::fromUtf8("—") : s; }

// A token that is not in the catalogue keeps its numbers and gets an empty name. The name goes in
// last, so a percent sign in a description is not taken for a placeholder.
QString Legenda(const nucleo::Catalogo &catalogo, const nucleo::Alteracao &a) {
    const auto p = nucleo::PosicaoDe(catalogo, a.secao, a.token);
    const QString nome = p ? catalogo[*p].descricao : QString();
    return QString("%1.%2 %3").arg(a.secao).arg(a.token).arg(nome);
}

} // namespace

TfHistorico::TfHistorico(QWidget *pai) : TDialogo(pai) {
    setObjectName("fHistorico");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(760, 440);
    auto *rotulo = Cria<QLabel>(this, "lFiltro", {8, 12, 120, 17});
    rotulo->setText("Filtrar por campo");
    eFiltro = Cria<QLineEdit>(this, "eFiltro", {132, 10, 240, 21});
    eFiltro->setPlaceholderText(QString::fromUtf8("parte da legenda, ou seção.token"));
    arvore = Cria<QTreeWidget>(this, "arvore", {8, 40, 744, 356});
    arvore->setHeaderLabels({"Quando", "Quem", "Origem", "Campo", "Antes", "Depois"});
    arvore->setRootIsDecorated(true);
    arvore->setAlternatingRowColors(true);
    for (auto [coluna, largura] : {std::pair{0, 140}, {1, 150}, {2, 90}, {3, 190}, {4, 80}})
        arvore->header()->resizeSection(coluna, largura);
    btnMais = plataforma::CriaBotao(this, "btnMais", {8, 404, 109, 25}, "&Mais antigas");
    lAviso = Cria<QLabel>(this, "lAviso", {124, 408, 396, 17});
    btnRestaurar = plataforma::CriaBotao(this, "btnRestaurar", {528, 404, 109, 25}, "&Restaurar");
    btnFechar = plataforma::CriaBotao(this, "btnFechar", {643, 404, 109, 25}, "&Fechar");
    btnRestaurar->setEnabled(false);
    connect(btnMais, &QPushButton::clicked, this, &TfHistorico::MaisAntigas);
    // Nothing is restored here: the dialog closes as accepted, and Escolhida tells the caller
    // which save was picked.
    connect(btnRestaurar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(eFiltro, &QLineEdit::textChanged, this, &TfHistorico::Filtra);
    connect(arvore, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { btnRestaurar->setEnabled(podeRestaurar && item != nullptr); });
}

nucleo::Resultado TfHistorico::Mostra(const QString &titulo, const nucleo::Catalogo &c, Leitor l) {
    setWindowTitle(titulo);
    leitor = std::move(l);
    catalogo = c;
    // Acrescenta filters new rows by the text it finds here, so an old filter would hide part of
    // the new list.
    eFiltro->clear();
    arvore->clear();
    gravacoes.clear();
    lAviso->clear();
    std::vector<nucleo::GravacaoPassada> pagina;
    const nucleo::Resultado r = leitor({nucleo::PaginaDoHistorico{}.antesDe, PorPagina}, pagina);
    // The tree and gravacoes were emptied above, so after a failure no save of the previous owner
    // is left to choose.
    if (!r.Ok()) return r;
    Acrescenta(pagina);
    if (arvore->topLevelItemCount() > 0) arvore->topLevelItem(0)->setExpanded(true);
    btnRestaurar->setEnabled(false);
    return r;
}

void TfHistorico::MaisAntigas() {
    if (gravacoes.empty()) return;
    std::vector<nucleo::GravacaoPassada> pagina;
    const nucleo::Resultado r =
        leitor(nucleo::PaginaDoHistorico::Depois(gravacoes.back(), PorPagina), pagina);
    // Just the first line of the error fits the label; a success clears an earlier one. After a
    // failure the list stays, and the next click asks for the same page again.
    lAviso->setText(r.Ok() ? QString() : r.mensagem.section('\n', 0, 0));
    if (r.Ok()) Acrescenta(pagina);
}

void TfHistorico::Acrescenta(const std::vector<nucleo::GravacaoPassada> &pagina) {
    const QString filtro = eFiltro->text();
    for (const nucleo::GravacaoPassada &g : pagina) {
        auto *item = new QTreeWidgetItem(arvore, {g.dataHora, g.usuario + "@" + g.estacao, g.origem,
                                                  QString::fromUtf8("%1 campo(s)").arg(g.alteracoes.size())});
        for (const nucleo::Alteracao &a : g.alteracoes) {
            auto *campo = new QTreeWidgetItem(item, {{}, {}, {}, Legenda(catalogo, a), OuTraco(a.antes), OuTraco(a.depois)});
            // Long values (an APN, a server) are cut in their column: whole on hover.
            for (int coluna : {3, 4, 5}) campo->setToolTip(coluna, campo->text(coluna));
        }
        if (!filtro.isEmpty()) FiltraGravacao(item, filtro);
        gravacoes.push_back(g);
    }
    // With exactly 200 saves the second page is full as well, so the button stays on until a third
    // read brings none.
    btnMais->setEnabled(pagina.size() == static_cast<size_t>(PorPagina)); // a short page was the last
}

std::optional<nucleo::GravacaoPassada> TfHistorico::Escolhida() const {
    QTreeWidgetItem *item = arvore->currentItem();
    if (item == nullptr) return std::nullopt;
    // A field's row stands for the save it belongs to.
    if (item->parent()) item = item->parent();
    const int i = arvore->indexOfTopLevelItem(item);
    if (i < 0 || static_cast<size_t>(i) >= gravacoes.size()) return std::nullopt;
    return gravacoes[static_cast<size_t>(i)];
}

// A save stays when one of its fields matches; its other fields hide. Only
// the pages read are walked, a page at a time.
void TfHistorico::Filtra(const QString &texto) {
    arvore->setUpdatesEnabled(false);
    for (int i = 0; i < arvore->topLevelItemCount(); ++i)
        FiltraGravacao(arvore->topLevelItem(i), texto);
    arvore->setUpdatesEnabled(true);
}

// Matches any part of the legend, so "3.12" also finds 13.12 and 3.120. A save with a match opens
// to show it; clearing the text folds it again.
void TfHistorico::FiltraGravacao(QTreeWidgetItem *g, const QString &texto) {
    bool algum = false;
    for (int j = 0; j < g->childCount(); ++j) {
        const bool casa = texto.isEmpty() || g->child(j)->text(3).contains(texto, Qt::CaseInsensitive);
        g->child(j)->setHidden(!casa);
        algum |= casa;
    }
    g->setHidden(!algum);
    g->setExpanded(!texto.isEmpty() && algum);
}
