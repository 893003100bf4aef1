/*
 * Fills a settings struct from its defaults, replacing only what LeAjuste finds. Texts are taken
 * trimmed, while numbers pass through one range-checked reader, and the first bad one ends the
 * reading. The struct is returned either way, so failure shows only in erro, which is left
 * untouched on success: pass it in empty.
 */
#include "AjustesServidor.h"

#include "Configuracao.h"

namespace {

// A whole number from minimo to maximo, or the default when absent.
template <typename T>
bool Numero(const char *variavel, const char *chave, T minimo, T maximo, T &valor, QString &erro) {
    const QString texto = LeAjuste(variavel, "Servidor", chave).trimmed();
    // Blank counts as absent: valor keeps the default it came with.
    if (texto.isEmpty()) return true;
    bool ok = false;
    const qlonglong n = texto.toLongLong(&ok);
    // Compared in 64 bits before the cast, so 4294967297 for Linhas is refused instead of
    // narrowing to 1.
    if (ok && n >= static_cast<qlonglong>(minimo) && n <= static_cast<qlonglong>(maximo)) {
        valor = static_cast<T>(n);
        return true;
    }
    erro = QString::fromUtf8("%1 (%2 em [Servidor]): \"%3\" não é um número de %4 a %5.")
               .arg(variavel, chave, texto)
               .arg(static_cast<qlonglong>(minimo))
               .arg(static_cast<qlonglong>(maximo));
    return false;
}

} // namespace

AjustesServidor LeAjustesServidor(QString &erro) {
    AjustesServidor a;
    const QString endereco = LeAjuste("TARVIK_SERVIDOR_ENDERECO", "Servidor", "Endereco").trimmed();
    if (!endereco.isEmpty()) a.endereco = endereco;
    a.certificado = LeAjuste("TARVIK_SERVIDOR_CERTIFICADO", "Servidor", "Certificado").trimmed();
    a.chave = LeAjuste("TARVIK_SERVIDOR_CHAVE", "Servidor", "Chave").trimmed();
    a.pastaPagina = LeAjuste("TARVIK_SERVIDOR_PAGINA", "Servidor", "Pagina").trimmed();
    if (!Numero("TARVIK_SERVIDOR_PORTA", "Porta", 0, 65535, a.porta, erro) ||
        !Numero("TARVIK_SERVIDOR_EXPIRA", "Expira", 1, 7 * 24 * 3600, a.expiraSegundos, erro) ||
        !Numero<size_t>("TARVIK_SERVIDOR_LIMITE_CORPO", "LimiteCorpo", 1024, 256u * 1024 * 1024,
                        a.limiteCorpo, erro) ||
        !Numero("TARVIK_SERVIDOR_LINHAS", "Linhas", 2, 1024, a.linhas, erro))
        return a;
    // True when just one of the two is given; both empty passes.
    if (a.certificado.isEmpty() != a.chave.isEmpty())
        erro = QString::fromUtf8("Para TLS, dê o certificado e a chave (Certificado e Chave em [Servidor]).");
    return a;
}
