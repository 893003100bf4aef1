#include "uConexao.h"

#include "nucleo/banco/ConectaSessao.h"
#include "texto/Cp1252.h"

#include <cstring>
#include <mutex>

ThrConexaoBD::ThrConexaoBD(IJanelaConexao *j, TConexaoSql *conexao, Segredo texto, std::string catalogo)
    : janela(j), FConexao(conexao), textoConexao(std::move(texto)), textoCatalogo(std::move(catalogo)) {}

namespace {

// The thread whose step waits to run on the main thread. The queued call
// carries no data of its own: it finds the step here, through an atomic and
// a std::mutex, so what either side wrote before is seen by the other (and a
// race checker can tell, although Qt's own queue is invisible to it).
std::atomic<ThrConexaoBD *> emPassagem{nullptr};
std::mutex umaPassagemPorVez; // held by connection threads only

} // namespace

void ThrConexaoBD::ExecutaPassoPendente() {
    ThrConexaoBD *t = emPassagem.load(std::memory_order_acquire);
    std::lock_guard<std::mutex> lado(t->passagem);
    (*t->passoAtual)();
    t->feito = true;
    t->terminou.notify_one();
}

// Runs a step on the main thread and waits until it has run.
void ThrConexaoBD::Sincroniza(const std::function<void()> &passo) {
    std::lock_guard<std::mutex> vez(umaPassagemPorVez);
    std::unique_lock<std::mutex> trava(passagem);
    passoAtual = &passo;
    feito = false;
    emPassagem.store(this, std::memory_order_release);
    QMetaObject::invokeMethod(janela->ObjetoPrincipal(), [] { ExecutaPassoPendente(); }, Qt::QueuedConnection);
    terminou.wait(trava, [this] { return feito; });
}

void ThrConexaoBD::run() {
    FResultado = ConectaSessao(FConexao, textoConexao.Bytes());
    textoConexao.Esquece();
    const int32_t resultado = FResultado;
    Sincroniza([this, resultado] { janela->MostraStatus(resultado); });
    // The list is only ever set by this thread, and the main thread leaves
    // it alone while an attempt runs.
    if (FResultado == 0 && janela->ListaCampos() == nullptr && !LeCatalogo()) {
        // Without a catalogue nothing can be edited: a failed attempt, so
        // that the supervisor tries again.
        DesConectar(FConexao);
        FResultado = SemCatalogo;
        Sincroniza([this] { janela->MostraFaltaCatalogo(); });
    }
    GravaStatus(*FConexao, FResultado);
}

bool ThrConexaoBD::LeCatalogo() {
    if (ExecSQL(FConexao, textoCatalogo.c_str()) <= 0) return false;
    NumeracaoDosCampos numeracao;
    FAtual = nullptr;
    while (Fetch(FConexao) > 0) {
        TLista *nova = LeEntrada();
        const int32_t aba = numeracao.Numera(*nova);
        if (FAtual == nullptr) Sincroniza([this, nova] { janela->DefineListaCampos(nova); });
        else FAtual->Prox = nova;
        FAtual = nova;
        Sincroniza([this, aba, nova] { janela->MostraCampo(aba, nova); });
    }
    if (FAtual == nullptr) return false;
    Sincroniza([this] { janela->AtualizaAbas(); });
    Sincroniza([this] { janela->MostraLegendas(); });
    Sincroniza([this] { janela->MostraAbaInicial(); });
    return true;
}

TLista *ThrConexaoBD::LeEntrada() {
    auto *e = new TLista;
    int32_t inteiro = 0;
    char texto[401];
    // A NULL leaves the buffer as cleared here: an empty text, or 0.
    auto leInteiro = [&](int coluna) {
        inteiro = 0;
        GetColumn(FConexao, coluna, DBVIA_C_LONG, &inteiro, 4);
        return inteiro;
    };
    auto leTexto = [&](int coluna) {
        memset(texto, 0, sizeof texto);
        GetColumn(FConexao, coluna, DBVIA_C_CHAR, texto, 400);
        return DoBanco(texto);
    };
    e->Secao = leInteiro(1);
    e->Token = leInteiro(2);
    e->Tipo = leTexto(3);
    e->Numero = leInteiro(4);
    e->Sufixo = leTexto(5);
    e->Faixa = leTexto(6);
    e->Descricao = leTexto(7);
    e->Extra = leTexto(8);
    return e;
}
