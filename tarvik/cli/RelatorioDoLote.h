// The rows of a fleet run, one per vehicle, written as each is decided: to
// the terminal, and to the --relatorio file (CSV or JSON) when one is asked
// for. Nothing is held back but the file's own buffer.
#pragma once

#include "EscritorJson.h"
#include "Saida.h"
#include "nucleo/Plano.h"

#include <QSaveFile>
#include <memory>

namespace cli {

struct LinhaDoLote {
    int32_t numero = 0;
    // None for a number that no vehicle has.
    std::optional<QString> nome;
    std::optional<qint64> rastreador;
    std::optional<QString> versao;
    QString resultado;
    qint64 alteracoes = 0;
    QString detalhe;
};

LinhaDoLote LinhaDe(const nucleo::Catalogo &catalogo, const nucleo::PlanoDoVeiculo &v);
LinhaDoLote LinhaInexistente(int32_t numero);

class RelatorioDoLote {
  public:
    // caminho empty: the terminal only. The file is written whole at Fecha
    // or not at all.
    RelatorioDoLote(Terminal &t, const QString &caminho, bool json);
    ~RelatorioDoLote();

    void Escreve(const LinhaDoLote &linha);
    // The run's id (empty when nothing was written) and whether it was a
    // dry run; false, said on stderr, when the file could not be written.
    bool Fecha(const QString &lote, bool simulacao);

  private:
    void NoTerminal(const LinhaDoLote &linha);
    void NoArquivo(const LinhaDoLote &linha);

    Terminal &t;
    QString caminho;
    bool json;
    std::unique_ptr<QSaveFile> arquivo;
    std::unique_ptr<EscritorJson> escritor;
    bool cabecalho = false;
    bool abriu = false;
};

} // namespace cli
