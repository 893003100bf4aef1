/*
 * Reads a configuration file from disk or standard input under a size limit, has the core parse
 * it, and maps the result to fields by catalogue position. The output of LeArquivo is what
 * CamposDoArquivo takes. When the core refuses at either step, its own message ends the command
 * with Invalido.
 */
#include "Arquivo.h"

#include "Status.h"

#include <QFile>
#include <QFileInfo>

namespace cli {

namespace {

[[noreturn]] void Falha(const QString &caminho, const QString &motivo) {
    Recusa(Invalido, QString::fromUtf8("Arquivo %1: %2.").arg(caminho, motivo));
}

} // namespace

ArquivoConfiguracao LeArquivo(const QString &caminho) {
    QFile f(caminho);
    const bool aberto = caminho == "-" ? f.open(stdin, QIODevice::ReadOnly) : f.open(QIODevice::ReadOnly);
    if (!aberto)
        Falha(caminho, QFileInfo::exists(caminho)
                           ? QString::fromUtf8("não pôde ser lido (%1)").arg(f.errorString())
                           : QString::fromUtf8("não existe"));
    // A pipe tells no size: it is read up to one byte past the limit.
    QByteArray bytes;
    // A regular file over the limit is known by its size and skips the loop, so none of it is
    // read.
    while (f.size() <= nucleo::TamanhoMaximoDoArquivo && bytes.size() <= nucleo::TamanhoMaximoDoArquivo) {
        // Asks for no more than what is missing up to the limit plus one: bytes can exceed the
        // limit by a single byte, enough to prove the excess without holding the rest in memory.
        const QByteArray parte = f.read(nucleo::TamanhoMaximoDoArquivo + 1 - bytes.size());
        if (parte.isEmpty()) break;
        bytes += parte;
    }
    if (f.size() > nucleo::TamanhoMaximoDoArquivo || bytes.size() > nucleo::TamanhoMaximoDoArquivo)
        Falha(caminho, QString::fromUtf8("é grande demais para um arquivo de configuração (o limite é %1 KB)")
                           .arg(nucleo::TamanhoMaximoDoArquivo / 1024));
    ArquivoConfiguracao arquivo;
    const nucleo::Resultado r = nucleo::LeArquivoConfiguracao(caminho, bytes, arquivo);
    if (!r.Ok()) Recusa(Invalido, r.mensagem);
    return arquivo;
}

Campos CamposDoArquivo(const ArquivoConfiguracao &arquivo, const nucleo::Catalogo &catalogo) {
    Campos campos;
    const nucleo::Resultado r = nucleo::CamposDe(arquivo, catalogo, campos);
    if (!r.Ok()) Recusa(Invalido, r.mensagem);
    return campos;
}

} // namespace cli
