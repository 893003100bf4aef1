// Writing, as tarvik-cli's validar and gravar: the values checked, then
// saved all or nothing. The client sends, for each field, the value it
// loaded beside the one it wants: a field that another save changed since
// is a divergence (409) unless the client asks to overwrite.
#include "Alvos.h"
#include "CamposDoPedido.h"
#include "Checagem.h"
#include "Escrita.h"
#include "Respostas.h"
#include "Servidor.h"
#include "nucleo/edicao/Gravacao.h"


namespace servidor {

namespace {

nucleo::ValoresAChecar AChecar(const std::vector<CampoPedido> &campos) {
    nucleo::ValoresAChecar valores;
    for (const CampoPedido &c : campos)
        valores.emplace_back(c.posicao, c.valor);
    return valores;
}


// The tracker and firmware the client showed when its edits were made
// ("carregado": {"rastreador": N, "versao": "…"}), if it sent them: a vehicle
// whose tracker or firmware changed since is refused before its new rules
// are even asked. One that was not editable then either is refused as such.
std::optional<nucleo::Veiculo> VeiculoMostrado(const Corpo &corpo, const Dono &dono) {
    if (!corpo.Tem("carregado")) return std::nullopt;
    if (!dono.veiculo)
        EntradaInvalida(QString::fromUtf8("\"carregado\" descreve o rastreador de um veículo; um perfil não o leva."));
    const Corpo carregado(corpo.Objeto("carregado"), "carregado", {"rastreador", "versao"});
    nucleo::Veiculo mostrado = *dono.veiculo;
    // A tracker shown under the model it is read as (1410 as 1310) is the same.
    mostrado.modelo = nucleo::ModeloLido(carregado.Inteiro("rastreador"));
    mostrado.versao = carregado.Texto("versao");
    if (mostrado.modelo == dono.veiculo->modelo && mostrado.versao == dono.veiculo->versao) return mostrado;
    Recusar(409, "veiculo-mudou",
            QString::fromUtf8("O %1 mudou desde que foi consultado: %2.\nAs alterações não foram gravadas. "
                              "Consulte o veículo de novo.")
                .arg(dono.Nome(), nucleo::MudancaDoVeiculo(mostrado, &*dono.veiculo)));
}

void Valida(Pedido &p) {
    const Corpo corpo(p.req, {"alvo", "campos"});
    const nucleo::Dono chave = LeAlvo(corpo);
    // The owner first: its read may take a changed catalogue, on which the fields are placed.
    const Dono dono = CarregaDono(p.nucleo, chave);
    const std::vector<CampoPedido> campos = LeCampos(p.nucleo.catalogo, corpo, false);
    RecusaSeFalhou(p.nucleo.catalogo, Checa(p.nucleo, AChecar(campos), dono.Modelo()), dono);
    Responde(p.res, 200,
             {{"falhas", QJsonArray()}, {"mensagem", QString::fromUtf8("Nenhuma falha de validação.")}});
}

void Grava(Pedido &p) {
    const Corpo corpo(p.req, {"alvo", "campos", "sobrescrever", "acao", "carregado"});
    const nucleo::Dono chave = LeAlvo(corpo);
    const bool sobrescrever = corpo.Logico("sobrescrever", false);
    // The history names the action the edits came from, whatever the face.
    const std::optional<nucleo::Acao> acao = nucleo::AcaoDoNome(corpo.TextoOpcional("acao").value_or("edicao"));
    if (!acao)
        EntradaInvalida(QString::fromUtf8("\"acao\" deve ser \"edicao\", \"importacao\" ou \"restauracao\"."));
    const nucleo::Catalogo &catalogo = p.nucleo.catalogo;
    const Dono dono = CarregaDono(p.nucleo, chave);
    const std::optional<nucleo::Veiculo> mostrado = VeiculoMostrado(corpo, dono);
    const std::vector<CampoPedido> campos = LeCampos(catalogo, corpo, true);
    RecusaSeNaoEditavel(dono);
    // The guard compares with what the client loaded; the fields it did not send, with what is stored now.
    nucleo::Valores lidos = dono.valores;
    lidos.resize(catalogo.size());
    std::vector<nucleo::Mudanca> mudancas;
    for (const CampoPedido &c : campos) {
        const nucleo::Entrada &e = catalogo[c.posicao];
        lidos[c.posicao] = *c.carregado;
        if (ComoGravado(e, c.valor) == *c.carregado) continue;
        if (dono.veiculo && nucleo::CampoFixo(dono.veiculo->modelo, e.secao, e.token))
            Recusar(422, "nao-editavel",
                    QString::fromUtf8("Seção %1, token %2 é fixo no rastreador %3. Nada foi gravado.")
                        .arg(e.secao)
                        .arg(e.token)
                        .arg(dono.veiculo->modelo));
        mudancas.push_back({c.posicao, c.valor});
    }
    RecusaSeFalhou(catalogo, Checa(p.nucleo, AChecar(campos), dono.Modelo()), dono);
    if (mudancas.empty()) {
        Responde(
            p.res, 200,
            {{"alteracoes", 0}, {"mensagem", QString::fromUtf8("Nada a alterar no %1.").arg(dono.Nome())}});
        return;
    }
    GravaMudancas(p, dono, mudancas, lidos, sobrescrever, *acao, mostrado);
    Responde(p.res, 200,
             {{"alteracoes", static_cast<qint64>(mudancas.size())},
              {"mensagem", QString::fromUtf8("%1 no %2.").arg(AlteracoesGravadas(mudancas.size()), dono.Nome())}});
}

} // namespace

void RotasDeGravacao(Servidor &s) {
    s.Muda("POST", "/api/v1/validacao", Valida);
    s.Muda("POST", "/api/v1/gravacoes", Grava);
}

} // namespace servidor
