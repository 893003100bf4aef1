// The rows of a fleet run, one per vehicle, written as each is decided: to
// the terminal, and to the --relatorio file (CSV or JSON) when one is asked
// for. Nothing is held back but the file's own buffer.
#pragma once

#include "EscritorJson.h"
#include "Saida.h"
#include "nucleo/frota/LinhaDoLote.h"

#include "nucleo/arquivos/ArquivoDeSaida.h"

#include <QBuffer>
#include <memory>

namespace cli {

using nucleo::LinhaDe;
using nucleo::LinhaDoLote;
using nucleo::LinhaInexistente;

class RelatorioDoLote {
  public:
    // No file: the terminal only. The file, already opened, is put in place
    // at Fecha (a regular one whole or not at all; a FIFO as it goes).
    RelatorioDoLote(Terminal &t, std::shared_ptr<nucleo::ArquivoDeSaida> arquivo, const QString &caminho, bool json);
    ~RelatorioDoLote();

    void Escreve(const LinhaDoLote &linha);
    // The run's id (empty when nothing was written) and whether it was a
    // dry run; false, said on stderr, when the file could not be written.
    bool Fecha(const QString &lote, bool simulacao);

  private:
    void NoTerminal(const LinhaDoLote &linha);
    void NoArquivo(const LinhaDoLote &linha);
    void Despeja(); // what the JSON writer buffered, to the file
    Terminal &t;
    QString caminho;
    bool json;
    std::shared_ptr<nucleo::ArquivoDeSaida> arquivo;
    QBuffer buffer;
    std::unique_ptr<EscritorJson> escritor;
    bool cabecalho = false;
    bool escreveu = true; // every write to the file so far went through
};

} // namespace cli
