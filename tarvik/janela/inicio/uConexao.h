// The connection thread: connects Conexao in the background and, on the
// first successful connection, reads the parameter catalogue, handing
// every window change to the main thread and waiting for it.
#pragma once

#include "nucleo/TLista.h"
#include "nucleo/banco/EstadoConexao.h"
#include "nucleo/banco/Segredo.h"

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

// What the thread needs of the main window; each call runs on the main thread.
class IJanelaConexao {
  public:
    virtual ~IJanelaConexao() = default;
    virtual QObject *ObjetoPrincipal() = 0; // lives on the main thread
    virtual TLista *ListaCampos() const = 0;
    virtual void DefineListaCampos(TLista *cabeca) = 0;
    virtual void MostraStatus(int32_t resultado) = 0;
    virtual void MostraCampo(int32_t aba, TLista *entrada) = 0;
    virtual void AtualizaAbas() = 0;
    virtual void MostraLegendas() = 0;
    virtual void MostraAbaInicial() = 0;
    virtual void MostraFaltaCatalogo() = 0; // connected, but no catalogue could be read
};

// The result of an attempt that connected but read no catalogue.
constexpr int32_t SemCatalogo = -100;

class ThrConexaoBD : public QThread {
  public:
    // textoConexao may carry the operator's password: it is wiped with the thread.
    ThrConexaoBD(IJanelaConexao *janela, TConexaoSql *conexao, Segredo textoConexao,
                 std::string textoCatalogo);

  protected:
    void run() override;

  private:
    static void ExecutaPassoPendente();
    void Sincroniza(const std::function<void()> &passo);
    bool LeCatalogo(); // false when the statement failed or no entry arrived
    TLista *LeEntrada();

    IJanelaConexao *janela;
    TConexaoSql *FConexao;
    Segredo textoConexao;
    std::string textoCatalogo;
    int32_t FResultado = -1;
    TLista *FAtual = nullptr;
    std::mutex passagem;
    std::condition_variable terminou;
    const std::function<void()> *passoAtual = nullptr;
    bool feito = false;
};
