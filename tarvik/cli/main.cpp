// tarvik-cli: the command line over the widget-free core.
#include "Status.h"
#include "Subcomando.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
    // A reader that stops early (| head) must not kill a run between two
    // vehicles' saves; what it no longer reads is simply lost.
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
    const QString primeiro = args.value(0);
    if (primeiro == "--versao") {
        saida << "tarvik-cli " << TARVIK_VERSAO << '\n';
        return cli::Feito;
    }
    if (primeiro == "--help" || primeiro == "-h") {
        saida << cli::AjudaGeral();
        return cli::Feito;
    }
    try {
        for (const cli::Subcomando &s : cli::Subcomandos())
            if (s.nome == primeiro) return cli::Roda(s, args.mid(1), terminal);
        if (primeiro.isEmpty())
            erro << cli::AjudaGeral();
        else
            erro << QString::fromUtf8("tarvik-cli: comando desconhecido: %1\nUse: tarvik-cli --help\n")
                        .arg(primeiro);
        return cli::Invalido;
    } catch (const cli::Erro &e) {
        saida.flush();
        erro << "tarvik-cli: " << e.mensagem << '\n';
        return e.status;
    } catch (const std::exception &e) {
        // Not expected: the core answers with values. Whatever ran was in a transaction that never committed.
        saida.flush();
        erro << QString::fromUtf8("tarvik-cli: erro interno: ") << QString::fromLocal8Bit(e.what()) << '\n';
        return cli::BancoFalhou;
    }
}
