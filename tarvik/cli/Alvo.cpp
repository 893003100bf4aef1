/*
 * Turns the text of a command's target into an Alvo, then loads the vehicle or profile that it
 * names. LeAlvo works on the text alone and needs no connection; CarregaDono looks the number up,
 * fills one of the two optionals of Dono and loads the values, which CamposDe turns into fields
 * keyed by catalogue position. A bad text or an absent owner ends the command through Recusa, so a
 * caller that gets a Dono back can rely on its owner being there.
 */
#include "Alvo.h"

#include "Status.h"
#include "texto/InteiroTexto.h"

namespace cli {

namespace {

const QString PrefixoPerfil = "perfil:";
const QString PrefixoArquivo = "arquivo:";

// Called once a lookup has come back empty, so the cost of reading the whole vehicle list falls on
// this failure path alone.
[[noreturn]] void NaoEncontrado(Conexao &conexao, const Alvo &alvo) {
    if (alvo.tipo == Alvo::Tipo::Perfil)
        Recusa(Invalido, QString::fromUtf8("Perfil %1 não encontrado.").arg(alvo.numero));
    // Absent, or there but refused by the lookup's tracker filter: say which.
    std::vector<nucleo::Veiculo> todos;
    Exige(nucleo::ListaVeiculos(conexao.Sessao(), todos));
    for (const nucleo::Veiculo &v : todos)
        if (v.numero == alvo.numero)
            Recusa(Invalido, QString::fromUtf8("Veículo %1 (%2): %3; o Tarvik não o consulta.")
                                 .arg(v.numero)
                                 .arg(v.nome, v.motivo));
    Recusa(Invalido, QString::fromUtf8("Veículo %1 não encontrado.").arg(alvo.numero));
}

} // namespace

// The prefixes are tried first and a text without one must be a plain number: "perfil:-2" gives
// Perfil with -2, "100000" gives Vehicle 100000. A file target keeps its path and leaves the
// number at 0.
Alvo LeAlvo(const QString &texto, bool aceitaArquivo) {
    if (texto.startsWith(PrefixoPerfil)) {
        const QString numero = texto.mid(PrefixoPerfil.size());
        const std::optional<int32_t> n = TextoParaInteiro(numero);
        if (!n)
            Recusa(Invalido,
                   QString::fromUtf8("\"%1\" não é um número de perfil (exemplo: perfil:-2).").arg(numero));
        return {Alvo::Tipo::Perfil, *n, {}};
    }
    if (texto.startsWith(PrefixoArquivo)) {
        if (!aceitaArquivo)
            Recusa(Invalido,
                   QString::fromUtf8("Este comando não aceita um arquivo como alvo: %1").arg(texto));
        const QString caminho = texto.mid(PrefixoArquivo.size());
        if (caminho.isEmpty()) Recusa(Invalido, QString::fromUtf8("Falta o caminho depois de \"arquivo:\"."));
        return {Alvo::Tipo::Arquivo, 0, caminho};
    }
    const std::optional<int32_t> n = TextoParaInteiro(texto);
    if (!n)
        Recusa(Invalido,
               QString::fromUtf8("\"%1\" não é um número de veículo nem um perfil (perfil:N)%2.")
                   .arg(texto,
                        aceitaArquivo ? QString::fromUtf8(" nem um arquivo (arquivo:CAMINHO)") : QString()));
    return {Alvo::Tipo::Veiculo, *n, {}};
}

QString Dono::Nome() const {
    return alvo.tipo == Alvo::Tipo::Perfil ? QString::fromUtf8("perfil %1").arg(alvo.numero)
                                           : QString::fromUtf8("veículo %1").arg(alvo.numero);
}

// Takes a vehicle or a profile, not a file: whatever is not Perfil is looked up as a vehicle by
// its number. Commands that load an owner therefore call LeAlvo with aceitaArquivo false.
Dono CarregaDono(Conexao &conexao, const Alvo &alvo) {
    Dono dono{alvo, {}, {}, {}};
    nucleo::Sessao &sessao = conexao.Sessao();
    if (alvo.tipo == Alvo::Tipo::Perfil) {
        Exige(nucleo::BuscaPerfil(sessao, "=", alvo.numero, dono.perfil));
        if (!dono.perfil) NaoEncontrado(conexao, alvo);
    } else {
        Exige(nucleo::BuscaVeiculo(sessao, "=", alvo.numero, dono.veiculo));
        if (!dono.veiculo) NaoEncontrado(conexao, alvo);
    }
    Exige(nucleo::CarregaValores(sessao, dono.Chave(), dono.valores));
    return dono;
}

// Empty values are kept too, so the fields cover each position that was loaded and the key is the
// index in the catalogue.
Campos CamposDe(const Dono &dono) {
    Campos campos;
    for (size_t i = 0; i < dono.valores.size(); ++i)
        campos.emplace(i, dono.valores[i]);
    return campos;
}

} // namespace cli
