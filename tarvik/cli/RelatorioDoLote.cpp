/*
 * Turns each result row into a padded terminal line and, when an output file was given, into a CSV
 * line or a JSON object. JSON passes through a memory buffer that Despeja empties into the file,
 * while CSV goes to the file directly. A failed file write does not stop the run: escreveu
 * remembers it until Fecha reports it. Fecha must come after the last Escreve, since it ends the
 * JSON and concludes the file, and the destructor writes no closing brackets.
 */
#include "RelatorioDoLote.h"

#include "nucleo/arquivos/Csv.h"

namespace cli {

RelatorioDoLote::RelatorioDoLote(Terminal &terminal, std::shared_ptr<nucleo::ArquivoDeSaida> a, const QString &c,
                                 bool j)
    : t(terminal), caminho(c), json(j), arquivo(std::move(a)) {
    // Without a file, escritor stays null and the buffer stays closed, which is why Escreve and
    // Fecha test arquivo before touching them.
    if (!arquivo) return;
    buffer.open(QIODevice::WriteOnly);
    if (json) {
        escritor = std::make_unique<EscritorJson>(buffer);
        escritor->AbreObjeto();
        escritor->Chave("veiculos");
        // This list stays open while NoArquivo adds its objects; Fecha closes it and then the
        // outer object.
        escritor->AbreLista();
        Despeja();
    } else {
        escreveu = arquivo->Escreve(nucleo::LinhaCsv(nucleo::ColunasDoRelatorio()).toUtf8());
    }
}

void RelatorioDoLote::Despeja() {
    // The write stands left of the && so that it is attempted even after an earlier failure, while
    // one false result still sticks.
    escreveu = arquivo->Escreve(buffer.data()) && escreveu;
    buffer.buffer().clear();
    // Clearing the bytes does not move the device's position; without the seek the next write
    // would start at the old offset.
    buffer.seek(0);
}

RelatorioDoLote::~RelatorioDoLote() = default;

void RelatorioDoLote::Escreve(const LinhaDoLote &linha) {
    NoTerminal(linha);
    if (arquivo) NoArquivo(linha);
}

// Columns as wide as their titles or a usual value; a longer cell pushes the
// rest of its own row only.
void RelatorioDoLote::NoTerminal(const LinhaDoLote &linha) {
    static const std::vector<std::pair<QString, int>> colunas = {{QString::fromUtf8("Número"), 8},
                                                                 {"Nome", 16},
                                                                 {"Rastreador", 10},
                                                                 {QString::fromUtf8("Versão"), 8},
                                                                 {"Resultado", 12},
                                                                 {QString::fromUtf8("Alterações"), 10},
                                                                 {"Detalhe", 0}};
    auto escreve = [&](const QStringList &celulas) {
        QString texto;
        // Indexes one cell per title, so CelulasDoRelatorio must supply at least seven, in this
        // order. Number 42 is padded to 8 and followed by two blanks, so the name starts at offset
        // 10. The last column is not padded, hence its width of 0.
        for (size_t i = 0; i < colunas.size(); ++i)
            texto += i + 1 < colunas.size() ? Visivel(celulas[i]).leftJustified(colunas[i].second) + "  "
                                            : Visivel(celulas[i]);
        while (texto.endsWith(' '))
            texto.chop(1);
        t.saida << texto << '\n';
    };
    // The header waits for the first row, so a run without rows prints no table.
    if (!cabecalho) {
        QStringList titulos;
        for (const auto &[titulo, largura] : colunas)
            titulos << titulo;
        escreve(titulos);
        cabecalho = true;
    }
    escreve(nucleo::CelulasDoRelatorio(linha));
    t.saida.flush();
}

void RelatorioDoLote::NoArquivo(const LinhaDoLote &l) {
    if (!json) {
        escreveu = arquivo->Escreve(nucleo::LinhaCsv(nucleo::CelulasDoRelatorio(l)).toUtf8()) && escreveu;
        return;
    }
    EscritorJson &e = *escritor;
    e.AbreObjeto();
    e.Chave("numero");
    e.Inteiro(qint64(l.numero));
    e.Chave("nome");
    e.Texto(l.nome);
    e.Chave("rastreador");
    e.Inteiro(l.rastreador);
    e.Chave("versao");
    e.Texto(l.versao);
    e.Chave("resultado");
    e.Texto(l.resultado);
    e.Chave("alteracoes");
    e.Inteiro(l.alteracoes);
    e.Chave("detalhe");
    e.Texto(l.detalhe);
    e.FechaObjeto();
    // Moves each finished object to the file at once, so the buffer never holds more than one row.
    Despeja();
}

bool RelatorioDoLote::Fecha(const QString &lote, bool simulacao) {
    if (!arquivo) return true;
    // Only the JSON form records the run's id and the dry-run flag; a CSV report ends with its
    // last row.
    if (json) {
        escritor->FechaLista();
        escritor->Chave("lote");
        escritor->Texto(lote.isEmpty() ? std::nullopt : std::optional(lote));
        escritor->Chave("simulacao");
        escritor->Logico(simulacao);
        escritor->FechaObjeto();
        Despeja();
    }
    // Conclui comes last and is skipped when a write or the JSON writer failed, so an incomplete
    // report is not concluded.
    if (escreveu && (!json || escritor->Ok()) && arquivo->Conclui()) return true;
    t.Aviso(QString::fromUtf8("O relatório %1 não pôde ser escrito (%2).\n").arg(caminho, arquivo->Erro()));
    return false;
}

} // namespace cli
