// The parameter editor built from the catalogue: one group box per section,
// a label and an edit per entry in two columns, and a hint beside each edit.
#include "janela/plataforma/Abas.h"
#include "janela/plataforma/Controles.h"
#include "janela/plataforma/RelatorioErro.h"
#include "uTarvik.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <map>

namespace {

constexpr int LinhasPorColuna = 14;
constexpr int AlturaGrupo = 300;

QString Sufixo(const TLista *e) { return QString("_%1_%2").arg(e->Secao).arg(e->Token); }

// Fields sit on a page inside the group box; it scrolls only when a section
// holds more rows than the box can show.
QWidget *Pagina(QGroupBox *grupo) { return grupo->findChild<QScrollArea *>()->widget(); }

QGroupBox *NovoGrupo(QWidget *pai, int32_t secao) {
    auto *grupo = new QGroupBox(pai);
    grupo->setObjectName(QString("gbSecao_%1").arg(secao));
    grupo->setGeometry(8, 25, 750, AlturaGrupo);
    auto *rolagem = new QScrollArea(grupo);
    rolagem->setGeometry(0, 0, 750, AlturaGrupo);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field, never to the invisible frame
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidgetResizable(false);
    rolagem->viewport()->setAutoFillBackground(false);
    auto *pagina = new QWidget;
    pagina->setObjectName(QString("pagina_%1").arg(secao));
    pagina->resize(735, AlturaGrupo);
    rolagem->setWidget(pagina);
    pagina->setAutoFillBackground(false); // setWidget turned it on
    grupo->hide();
    return grupo;
}

void CabeNaPagina(QWidget *pagina, const QWidget *campo) {
    const int fundo = campo->geometry().bottom() + 4;
    if (fundo <= AlturaGrupo) return;
    if (fundo > pagina->height()) pagina->resize(pagina->width(), fundo);
    // Rows beyond what the box shows: let it scroll.
    auto *rolagem = qobject_cast<QScrollArea *>(pagina->parentWidget()->parentWidget());
    if (rolagem) rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace

void TfMain::CriaCampo(int32_t aba, TLista *entrada) {
    if (aba < 0 || aba >= static_cast<int32_t>(GruposSecao.size())) return;
    const int32_t L = entrada->Linha;
    if (L == 1) {
        MaxLargura = 0;
        GruposSecao[static_cast<size_t>(aba)] = NovoGrupo(tcDados, entrada->Secao);
    }
    QWidget *pagina = Pagina(GruposSecao[static_cast<size_t>(aba)]);
    auto *rotulo = new QLabel(pagina);
    rotulo->setObjectName("lCampo" + Sufixo(entrada));
    entrada->Aba = aba;
    const int topo = L <= LinhasPorColuna ? (L - 1) * 20 + 10 : (L - 15) * 20 + 10;
    rotulo->move(L <= LinhasPorColuna ? 5 : 360, topo);
    rotulo->setTextFormat(Qt::PlainText); // catalogue texts are data, never markup
    rotulo->setText(entrada->Descricao);
    rotulo->adjustSize();
    rotulo->show();

    // Slot k belongs to entry k, whatever else runs meanwhile: the slot is
    // where the list has got to, never the index that lookups and saves share.
    const int32_t slot = static_cast<int32_t>(EditsCampo.size());
    const int32_t R = rotulo->x() + rotulo->width() + 5;
    if (R > MaxLargura) {
        MaxLargura = R;
        // Earlier edits of the same column move to the new edge.
        const int32_t anteriores = L >= 16 ? L - 15 : (L >= 2 && L <= LinhasPorColuna ? L - 1 : 0);
        for (int32_t i = slot - anteriores; i < slot; ++i)
            if (QLineEdit *e = EditDe(i)) e->move(MaxLargura, e->y());
    }
    auto *edit = new QLineEdit(pagina);
    edit->setObjectName("eCampo" + Sufixo(entrada));
    edit->setGeometry(MaxLargura, topo - 2, 80, 21);
    edit->show();
    connect(edit, &QLineEdit::textChanged, this, [this] { plataforma::Protegido(this, [this] { CampoAlterado(); }); });
    EditsCampo.push_back(edit);
    CabeNaPagina(pagina, edit);
}

void TfMain::CriaLegendas() {
    int32_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++k) {
        QLineEdit *edit = EditDe(k);
        QGroupBox *grupo = GruposSecao[static_cast<size_t>(e->Aba)];
        if (edit == nullptr || grupo == nullptr) continue;
        auto *legenda = new QLabel(Pagina(grupo));
        legenda->setObjectName("lLegenda" + Sufixo(e));
        legenda->move(edit->x() + edit->width() + 5, edit->y() + 2);
        legenda->setTextFormat(Qt::PlainText);
        legenda->setText(nucleo::Unidade(catalogo[static_cast<size_t>(k)]));
        legenda->adjustSize();
        legenda->show();
    }
}

void TfMain::RecriaCampos() {
    for (QGroupBox *&grupo : GruposSecao) {
        delete grupo;
        grupo = nullptr;
    }
    EditsCampo.clear();
    LiberaLista(listaCampos);
    listaCampos = nullptr;
    DefineCarregado(std::nullopt);
    TLista **fim = &listaCampos;
    NumeracaoDosCampos numeracao;
    for (const nucleo::Entrada &entrada : catalogo) {
        auto *e = new TLista;
        e->Secao = entrada.secao;
        e->Token = entrada.token;
        e->Tipo = entrada.tipo;
        e->Sufixo = entrada.sufixo;
        e->Faixa = entrada.faixa;
        e->Descricao = entrada.descricao;
        const int32_t aba = numeracao.Numera(*e);
        *fim = e;
        fim = &e->Prox;
        CriaCampo(aba, e);
    }
    CriaLegendas();
    plataforma::PintaFundo(eMsg, QColor(255, 255, 0));
    eMsg->setText(nucleo::AvisoCatalogoMudou());
}

void TfMain::RecarregaCampos() {
    std::map<std::pair<int32_t, int32_t>, QString> digitados;
    int32_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++k)
        if (QLineEdit *edit = EditDe(k); edit != nullptr && ContaComoAlterado(e, edit->text()))
            digitados[{e->Secao, e->Token}] = edit->text();
    const std::optional<DonoCarregado> mostrado = carregado;
    RecriaCampos();
    if (mostrado) {
        if (CarregaValores(mostrado->dono, mostrado->nomePerfil, mostrado->veiculo, std::nullopt)) {
            k = 0;
            for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++k)
                if (auto d = digitados.find({e->Secao, e->Token}); d != digitados.end())
                    if (QLineEdit *edit = EditDe(k)) edit->setText(d->second);
        }
    }
    tcDadosChange();
}

bool TfMain::CatalogoRecarregado(const nucleo::Resultado &r, const QString &titulo, const QString &consequencia) {
    if (r.falha != nucleo::Falha::CatalogoMudou) return false;
    RecarregaCampos();
    AvisaFalha(titulo, r.mensagem + "\n" + consequencia);
    return true;
}

void TfMain::CampoAlterado() {
    if (rbPerfil->isChecked() && ePerfil->text().isEmpty()) return;
    if (!DonoMostrado()) return; // no values loaded: nothing to save over
    btnRestaurar->setEnabled(true);
    btnSalvar->setEnabled(true);
}

void TfMain::tcDadosChange() {
    if (eRastreador->text().trimmed() == "310") tcDados->SetTabIndex(2);
    for (QGroupBox *g : GruposSecao)
        if (g) g->hide();
    btnSalvar->hide();
    btnRestaurar->hide();
    btnPerfil->hide();
    btnHistorico->hide();
    btnImportar->setEnabled(false);
    btnApagarPerfil->setEnabled(false);
    const int aba = tcDados->TabIndex();
    if (aba < 0 || aba > 5 || !PodeEditar) return;
    AbaInicial = aba;
    // An import writes every section of the vehicle; profiles need their own right.
    const nucleo::Direitos &direitos = autoria.direitos;
    if (rbVeiculo->isChecked())
        btnImportar->setEnabled(direitos.PodeAlterarTudo('P'));
    else if (!ePerfil->text().isEmpty())
        btnApagarPerfil->setEnabled(direitos.perfis);
    btnPerfil->setEnabled(direitos.perfis);
    if (QGroupBox *g = GruposSecao[static_cast<size_t>(AbaInicial)]) g->show();
    btnSalvar->show();
    btnRestaurar->show();
    btnPerfil->show();
    btnHistorico->show();
}
