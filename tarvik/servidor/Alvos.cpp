/*
 * Finds the vehicle or profile that a request names, loads its values and turns them into JSON.
 * CarregaDono returns with either the vehicle or the profile filled in, and the other functions
 * tell the two apart by which one is there. A lookup that finds nothing does not return to the
 * caller: it ends in Recusar with a 404.
 */
#include "Alvos.h"

#include "Respostas.h"

namespace servidor {

namespace {

[[noreturn]] void NaoEncontrado(nucleo::Sessao &sessao, nucleo::Dono chave) {
    if (chave.Perfil())
        Recusar(404, "nao-encontrado", QString::fromUtf8("Perfil %1 não encontrado.").arg(chave.id));
    // Absent, or there but refused by the lookup's tracker filter: say which.
    std::vector<nucleo::Veiculo> todos;
    Exige(nucleo::ListaVeiculos(sessao, todos));
    for (const nucleo::Veiculo &v : todos)
        if (v.numero == chave.id)
            Recusar(404, "nao-encontrado",
                    QString::fromUtf8("Veículo %1 (%2): %3; o Tarvik não o consulta.")
                        .arg(v.numero)
                        .arg(v.nome, v.motivo));
    Recusar(404, "nao-encontrado", QString::fromUtf8("Veículo %1 não encontrado.").arg(chave.id));
}

// The values on the session's catalogue. A changed one was taken by the
// session in the same read, and every answer lists the fields with it: the
// values are read again on it.
void CarregaValoresDoDono(nucleo::Sessao &sessao, nucleo::Dono chave, nucleo::Valores &valores) {
    nucleo::Resultado r = nucleo::CarregaValores(sessao, chave, valores);
    // One retry only: if the catalogue changes again between the two reads, the failure goes to
    // Exige like any other.
    if (r.falha == nucleo::Falha::CatalogoMudou) r = nucleo::CarregaValores(sessao, chave, valores);
    Exige(r);
}

} // namespace

QString Dono::Nome() const {
    return chave.Perfil() ? QString::fromUtf8("perfil %1").arg(chave.id)
                          : QString::fromUtf8("veículo %1").arg(chave.id);
}

std::optional<int32_t> Dono::Modelo() const {
    return veiculo ? std::optional(veiculo->modelo) : std::nullopt;
}

Dono CarregaDono(nucleo::Sessao &sessao, nucleo::Dono chave, const QString &sentido) {
    Dono dono{chave, {}, {}, {}};
    if (chave.Perfil()) {
        Exige(nucleo::BuscaPerfil(sessao, sentido, chave.id, dono.perfil));
        if (!dono.perfil) NaoEncontrado(sessao, chave);
        // A search with "<" or ">" lands on another number than the one asked for: from -2 it may
        // find -3, and the values to load are those of -3.
        dono.chave.id = dono.perfil->numero;
        CarregaValoresDoDono(sessao, dono.chave, dono.valores);
        return dono;
    }
    std::optional<nucleo::Valores> valores;
    if (const nucleo::Resultado r = nucleo::ConsultaVeiculo(sessao, sentido, chave.id, dono.veiculo, valores);
        r.falha != nucleo::Falha::CatalogoMudou) // the vehicle was found; its values are read below
        Exige(r);
    if (!dono.veiculo) {
        // In a directional search, finding nothing means the end of the list. The number asked for
        // may well exist, so NaoEncontrado would give the wrong reason.
        if (sentido != "=")
            Recusar(404, "nao-encontrado", QString::fromUtf8("Não há outro veículo nesse sentido."));
        NaoEncontrado(sessao, chave);
    }
    dono.chave.id = dono.veiculo->numero;
    // Values that came with the vehicle are used as they are; otherwise they are read on their
    // own, with the retry for a changed catalogue.
    if (valores)
        dono.valores = std::move(*valores);
    else
        CarregaValoresDoDono(sessao, dono.chave, dono.valores);
    return dono;
}

nucleo::Dono LeAlvo(const Corpo &corpo) {
    // The key list makes Corpo refuse anything else inside alvo. Whether the number exists is not
    // checked here; that is left to CarregaDono.
    const Corpo alvo(corpo.Objeto("alvo"), "alvo", {"tipo", "numero"});
    const QString tipo = alvo.Texto("tipo");
    if (tipo != "veiculo" && tipo != "perfil")
        EntradaInvalida(QString::fromUtf8("\"tipo\" em alvo deve ser \"veiculo\" ou \"perfil\"."));
    // 'F' stands for a profile and 'P' for a vehicle, not for "perfil"; Alteravel passes the same
    // letters to PodeAlterar.
    return {tipo == "perfil" ? 'F' : 'P', alvo.Inteiro("numero")};
}

QJsonObject CabecalhoJson(const Dono &d) {
    if (d.perfil)
        return {
            {"tipo", "perfil"}, {"numero", d.perfil->numero}, {"nome", d.perfil->nome}, {"editavel", true}};
    // With no profile the vehicle has to be there, or this dereference is undefined; CarregaDono
    // never returns with both empty.
    const nucleo::Veiculo &v = *d.veiculo;
    QJsonObject o{{"tipo", "veiculo"},      {"numero", v.numero}, {"nome", v.nome},
                  {"rastreador", v.modelo}, {"versao", v.versao}, {"editavel", v.editavel}};
    if (!v.editavel) o["motivo"] = v.motivo;
    return o;
}

// What the model, the firmware and the login's rights leave open.
bool Alteravel(const nucleo::Entrada &e, const Dono &dono, const nucleo::Direitos &direitos) {
    // A profile has no tracker model that could fix a field, so the login's rights alone decide.
    if (!dono.veiculo) return direitos.PodeAlterar('F', e.secao);
    return dono.veiculo->editavel && !nucleo::CampoFixo(dono.veiculo->modelo, e.secao, e.token) &&
           direitos.PodeAlterar('P', e.secao);
}

QJsonArray CamposJson(const nucleo::Catalogo &catalogo, const Dono &dono, const nucleo::Direitos &direitos) {
    QJsonArray campos;
    // Entry and value are paired by position, so the loop ends with the shorter list: 10 entries
    // with 8 values give 8 fields.
    for (size_t i = 0; i < catalogo.size() && i < dono.valores.size(); ++i) {
        const nucleo::Entrada &e = catalogo[i];
        const bool alteravel = Alteravel(e, dono, direitos);
        campos.append(QJsonObject{{"secao", e.secao},
                                  {"token", e.token},
                                  {"legenda", e.descricao},
                                  {"unidade", nucleo::Unidade(e)},
                                  {"sufixo", e.sufixo},
                                  {"faixa", e.faixa},
                                  {"tipo", e.tipo},
                                  {"valor", dono.valores[i]},
                                  {"alteravel", alteravel}});
    }
    return campos;
}

} // namespace servidor
