// Profiles: a new one from values (the window's "save as"), and deleting
// one that still has the name the client saw.
#include "Alvos.h"
#include "CamposDoPedido.h"
#include "Checagem.h"
#include "Respostas.h"
#include "Servidor.h"
#include "nucleo/edicao/Gravacao.h"

namespace servidor {

namespace {

// The values of "campos" by catalogue position; a field not given is empty.
nucleo::Valores ValoresDoPerfil(const nucleo::Catalogo &catalogo, const Corpo &corpo) {
    nucleo::Valores valores(catalogo.size());
    for (const CampoPedido &c : LeCampos(catalogo, corpo, false))
        valores[c.posicao] = c.valor;
    return valores;
}

void Cria(Pedido &p) {
    const Corpo corpo(p.req, {"nome", "campos"});
    const QString nome = corpo.Texto("nome").trimmed();
    if (nome.isEmpty()) EntradaInvalida(QString::fromUtf8("Verifique o Nome do Perfil."));
    int32_t numero = 0;
    nucleo::Resultado r;
    // The fields come by section and token: on a catalogue that the save
    // found changed (and took), they are placed again once.
    for (int vez = 0; vez < 2 && (vez == 0 || r.falha == nucleo::Falha::CatalogoMudou); ++vez) {
        const nucleo::Catalogo &catalogo = p.nucleo.catalogo;
        const nucleo::Valores valores = ValoresDoPerfil(catalogo, corpo);
        nucleo::ValoresAChecar aChecar;
        for (size_t i = 0; i < valores.size(); ++i)
            if (!valores[i].isEmpty()) aChecar.emplace_back(i, valores[i]);
        // A profile has no tracker: the texts and types are checked, not the stored rules.
        const std::vector<nucleo::FalhaDeCampo> falhas = Checa(p.nucleo, aChecar, std::nullopt);
        if (!falhas.empty())
            throw Recusa{422,
                         "regra",
                         QString::fromUtf8("Valores inválidos; o perfil não foi gravado."),
                         {{"falhas", FalhasJson(catalogo, falhas)}}};
        r = nucleo::GravaComoPerfil(p.nucleo, nome, valores, numero);
    }
    Exige(r);
    Responde(p.res, 201, {{"numero", numero}, {"nome", nome}});
}

void Apaga(Pedido &p) {
    const Dono dono = CarregaDono(p.nucleo, {'F', std::stoi(p.req.matches[1])});
    const QString nome =
        p.req.has_param("nome") ? QString::fromStdString(p.req.get_param_value("nome")) : dono.perfil->nome;
    Exige(nucleo::ApagaPerfil(p.nucleo, dono.chave.id, nome));
    Responde(p.res, 200, {{"mensagem", QString::fromUtf8("Perfil %1 apagado.").arg(dono.chave.id)}});
}

} // namespace

void RotasDePerfis(Servidor &s) {
    s.Muda("POST", "/api/v1/perfis", Cria);
    s.Muda("DELETE", R"(/api/v1/perfis/(-?\d{1,9}))", Apaga);
}

} // namespace servidor
