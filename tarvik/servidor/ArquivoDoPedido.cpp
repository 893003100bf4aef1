/*
 * Reads a configuration file sent as text, checking its size, then its form, then its fields
 * against the catalogue.
 */
#include "ArquivoDoPedido.h"

#include "Respostas.h"

namespace servidor {

nucleo::CamposDoArquivo LeCamposDoArquivo(const nucleo::Catalogo &catalogo, const QString &texto,
                                          std::optional<int32_t> &rastreador) {
    const QByteArray bytes = texto.toUtf8();
    // The limit counts UTF-8 bytes, not characters: "ç" takes two.
    if (bytes.size() > nucleo::TamanhoMaximoDoArquivo)
        EntradaInvalida(
            QString::fromUtf8(
                "Arquivo pedido: é grande demais para um arquivo de configuração (o limite é %1 KB).")
                .arg(nucleo::TamanhoMaximoDoArquivo / 1024));
    nucleo::ArquivoConfiguracao arquivo;
    Exige(nucleo::LeArquivoConfiguracao("pedido", bytes, arquivo));
    nucleo::CamposDoArquivo campos;
    Exige(nucleo::CamposDe(arquivo, catalogo, campos));
    // Set last, so a refused file leaves the caller's value untouched.
    rastreador = arquivo.origem.rastreador;
    return campos;
}

} // namespace servidor
