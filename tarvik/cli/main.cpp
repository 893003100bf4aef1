// tarvik-cli: the command line over the widget-free core.
#include "Status.h"
#include "Subcomando.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <exception>

namespace {

// A message of ours may quote what a file or the database held: it keeps its
// lines, sends no escape sequence, and stays readable in length.
QString ParaOTerminal(const QString &mensagem) {
    constexpr qsizetype Maximo = 2000;
    QStringList linhas = mensagem.split('\n');
    for (QString &l : linhas)
        l = cli::Visivel(l);
    QString texto = linhas.join('\n');
    if (texto.size() > Maximo) texto = texto.left(Maximo) + QString::fromUtf8("… (mensagem cortada)");
    return texto;
}

// Data that did not reach standard output make a run that did not do its job.
int ConfereSaida(cli::Terminal &t, int status) {
    t.saida.flush();
    if (t.saida.status() == QTextStream::Ok) return status;
    t.erro << QString::fromUtf8("tarvik-cli: a saída padrão não pôde ser escrita por completo.\n");
    t.erro.flush();
    return status == cli::Feito ? cli::SaidaFalhou : status;
}

int Executa(const QStringList &args, cli::Terminal &t) {
    const QString primeiro = args.value(0);
    if (primeiro == "--versao") {
        t.saida << "tarvik-cli " << TARVIK_VERSAO << '\n';
        return cli::Feito;
    }
    if (primeiro == "--help" || primeiro == "-h") {
        t.saida << cli::AjudaGeral();
        return cli::Feito;
    }
    try {
        for (const cli::Subcomando &s : cli::Subcomandos())
            if (s.nome == primeiro) return cli::Roda(s, args.mid(1), t);
        if (primeiro.isEmpty())
            t.erro << cli::AjudaGeral();
        else
            t.erro << QString::fromUtf8("tarvik-cli: comando desconhecido: %1\nUse: tarvik-cli --help\n")
                          .arg(ParaOTerminal(primeiro));
        return cli::Invalido;
    } catch (const cli::Erro &e) {
        t.saida.flush();
        t.erro << "tarvik-cli: " << ParaOTerminal(e.mensagem) << '\n';
        return e.status;
    } catch (const std::exception &e) {
        // Not expected: the core answers with values. Whatever ran was in a transaction that never committed.
        t.saida.flush();
        t.erro << QString::fromUtf8("tarvik-cli: erro interno: ") << QString::fromLocal8Bit(e.what()) << '\n';
        return cli::BancoFalhou;
    }
}

} // namespace

int main(int argc, char **argv) {
    // A reader that stops early (| head) must not kill a run between two
    // vehicles' saves; what it no longer reads is told at the end.
    signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tarvik-cli");
    QCoreApplication::setApplicationVersion(TARVIK_VERSAO);
    QTextStream saida(stdout), erro(stderr);
    saida.setEncoding(QStringConverter::Utf8);
    erro.setEncoding(QStringConverter::Utf8);
    cli::Terminal terminal{saida, erro};

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return ConfereSaida(terminal, Executa(args, terminal));
}
