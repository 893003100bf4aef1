// Configuration files, as tarvik-cli's exportar, diferencas and validar
// --arquivo: an owner's file (the same text as the command line writes), and
// a file's differences from an owner with its validation.
#include "Alvos.h"
#include "ArquivoDoPedido.h"
#include "Checagem.h"
#include "Escrita.h"
#include "Respostas.h"
#include "Servidor.h"
#include "nucleo/arquivos/ArquivoDeConfiguracao.h"
#include "nucleo/edicao/Gravacao.h"

#include <QDateTime>

namespace servidor {

namespace {

void Exporta(Pedido &p, char status) {
    const Dono dono = CarregaDono(p.nucleo, {status, std::stoi(p.req.matches[1])});
    const nucleo::Origem origem = nucleo::OrigemDe(dono.veiculo, dono.perfil, dono.chave.id,
                                                   QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    const QByteArray texto = nucleo::TextoDoArquivo(origem, p.nucleo.catalogo, dono.valores).toUtf8();
    const std::string nome =
        std::string(dono.perfil ? "perfil" : "veiculo") + "-" + std::to_string(dono.chave.id) + ".json";
    RespondeArquivo(p.res, texto.toStdString(), nome);
}

// "arquivo" is the file's text, as it was read: its form is checked as the
// command line checks a file on disk (a key given twice included).
void Diferencas(Pedido &p) {
    const Corpo corpo(p.req, {"alvo", "arquivo"});
    const nucleo::Dono chave = LeAlvo(corpo);
    const QString texto = corpo.Texto("arquivo");
    const nucleo::Catalogo &catalogo = p.nucleo.catalogo;
    const Dono dono = CarregaDono(p.nucleo, chave);
    std::optional<int32_t> modelo;
    const nucleo::CamposDoArquivo campos = LeCamposDoArquivo(catalogo, texto, modelo);
    if (dono.veiculo) modelo = dono.veiculo->modelo;
    if (modelo) modelo = nucleo::ModeloLido(*modelo);
    QJsonArray diferencas;
    nucleo::ValoresAChecar aChecar;
    // A field that the file does not hold says nothing about it.
    for (const auto &[posicao, valor] : campos) {
        aChecar.emplace_back(posicao, valor);
        const nucleo::Entrada &e = catalogo[posicao];
        const QString atual = posicao < dono.valores.size() ? dono.valores[posicao] : QString();
        if (ComoGravado(e, valor) == ComoGravado(e, atual)) continue;
        diferencas.append(QJsonObject{{"secao", e.secao},
                                      {"token", e.token},
                                      {"legenda", e.descricao},
                                      {"arquivo", valor},
                                      {"atual", atual}});
    }
    const std::vector<nucleo::FalhaDeCampo> falhas = Checa(p.nucleo, aChecar, modelo);
    const QString comparados = campos.size() == 1
                                   ? QString::fromUtf8("1 campo comparado")
                                   : QString::fromUtf8("%1 campos comparados").arg(campos.size());
    QString mensagem =
        diferencas.isEmpty()
            ? QString::fromUtf8("Nenhuma diferença em %1").arg(comparados)
            : QString::fromUtf8("%1 em %2")
                  .arg(diferencas.size() == 1 ? QString::fromUtf8("1 diferença")
                                              : QString::fromUtf8("%1 diferenças").arg(diferencas.size()),
                       comparados);
    mensagem += falhas.empty()
                    ? QString::fromUtf8("; nenhuma falha de validação.")
                    : QString::fromUtf8("; %1 de validação.")
                          .arg(falhas.size() == 1 ? QString::fromUtf8("1 falha")
                                                  : QString::fromUtf8("%1 falhas").arg(falhas.size()));
    QJsonObject resposta{{"diferencas", diferencas},
                         {"falhas", FalhasJson(catalogo, falhas)},
                         {"comparados", static_cast<qint64>(campos.size())},
                         {"mensagem", mensagem}};
    if (!modelo)
        resposta["aviso"] = QString::fromUtf8("Sem rastreador: as regras armazenadas não foram verificadas.");
    Responde(p.res, 200, resposta);
}

// A file written into an owner, as tarvik-cli gravar --arquivo: only the
// fields it holds change; one that the vehicle's tracker keeps fixed is
// left as it is, and said so.
void Importa(Pedido &p) {
    const Corpo corpo(p.req, {"alvo", "arquivo"});
    const nucleo::Dono chave = LeAlvo(corpo);
    const nucleo::Catalogo &catalogo = p.nucleo.catalogo;
    const Dono dono = CarregaDono(p.nucleo, chave);
    std::optional<int32_t> modelo;
    const nucleo::CamposDoArquivo campos = LeCamposDoArquivo(catalogo, corpo.Texto("arquivo"), modelo);
    RecusaSeNaoEditavel(dono);
    nucleo::ValoresAChecar aChecar;
    std::vector<nucleo::Mudanca> mudancas;
    QJsonArray fixos;
    for (const auto &[posicao, valor] : campos) {
        const nucleo::Entrada &e = catalogo[posicao];
        const QString atual = posicao < dono.valores.size() ? dono.valores[posicao] : QString();
        const bool muda = ComoGravado(e, valor) != ComoGravado(e, atual);
        if (muda && dono.veiculo && nucleo::CampoFixo(dono.veiculo->modelo, e.secao, e.token)) {
            fixos.append(QJsonObject{
                {"secao", e.secao}, {"token", e.token}, {"legenda", e.descricao}, {"atual", atual}, {"arquivo", valor}});
            continue;
        }
        aChecar.emplace_back(posicao, valor);
        if (muda) mudancas.push_back({posicao, valor});
    }
    RecusaSeFalhou(catalogo, Checa(p.nucleo, aChecar, dono.Modelo()), dono);
    QJsonObject resposta{{"alteracoes", static_cast<qint64>(mudancas.size())}, {"fixos", fixos}};
    if (mudancas.empty()) {
        resposta["mensagem"] = QString::fromUtf8("Nada a alterar no %1.").arg(dono.Nome());
    } else {
        GravaMudancas(p, dono, mudancas, dono.valores, false, nucleo::Acao::Importacao);
        resposta["mensagem"] = QString::fromUtf8("%1 no %2.").arg(AlteracoesGravadas(mudancas.size()), dono.Nome());
    }
    Responde(p.res, 200, resposta);
}

// What importing a profile puts in a vehicle, by the rule every face
// follows: each field takes the profile's value, and one the profile lacks
// is emptied; those are listed, but for the fields the page leaves as they
// are (fixed by the model, or closed to this login). Nothing is written
// here: the page puts the values in as edits, and its save names the import.
void PreviaDaImportacao(Pedido &p) {
    const nucleo::Dono chaveVeiculo{'P', std::stoi(p.req.matches[1])};
    const nucleo::Dono chavePerfil{'F', std::stoi(p.req.matches[2])};
    std::optional<Dono> veiculo, perfil;
    // Both read on one catalogue: a change between them reads both again.
    for (int vez = 0; vez < 2; ++vez) {
        const nucleo::Catalogo antes = p.nucleo.catalogo;
        veiculo = CarregaDono(p.nucleo, chaveVeiculo);
        perfil = CarregaDono(p.nucleo, chavePerfil);
        if (p.nucleo.catalogo == antes) break;
    }
    const nucleo::Catalogo &catalogo = p.nucleo.catalogo;
    QJsonArray campos, esvaziados;
    for (const nucleo::Mudanca &m : nucleo::MudancasDaImportacao(catalogo, perfil->valores))
        campos.append(QJsonObject{
            {"secao", catalogo[m.posicao].secao}, {"token", catalogo[m.posicao].token}, {"valor", m.texto}});
    std::vector<size_t> vazios = nucleo::EsvaziadosPelaImportacao(catalogo, perfil->valores, veiculo->valores);
    std::erase_if(vazios, [&](size_t posicao) {
        return !Alteravel(catalogo[posicao], *veiculo, p.sessao.Autoria().direitos);
    });
    for (size_t posicao : vazios)
        esvaziados.append(QJsonObject{{"secao", catalogo[posicao].secao},
                                      {"token", catalogo[posicao].token},
                                      {"legenda", catalogo[posicao].descricao},
                                      {"atual", veiculo->valores[posicao]}});
    QJsonObject resposta{{"perfil", CabecalhoJson(*perfil)}, {"campos", campos}, {"esvaziados", esvaziados}};
    if (!vazios.empty()) resposta["aviso"] = nucleo::AvisoDeEsvaziados(catalogo, vazios);
    Responde(p.res, 200, resposta);
}

} // namespace

void RotasDeArquivos(Servidor &s) {
    s.Le(R"(/api/v1/veiculos/(-?\d{1,9})/arquivo)", [](Pedido &p) { Exporta(p, 'P'); });
    s.Le(R"(/api/v1/perfis/(-?\d{1,9})/arquivo)", [](Pedido &p) { Exporta(p, 'F'); });
    s.Muda("POST", "/api/v1/diferencas", Diferencas);
    s.Muda("POST", "/api/v1/importacoes", Importa);
    s.Le(R"(/api/v1/veiculos/(-?\d{1,9})/importacao/(-?\d{1,9}))", PreviaDaImportacao);
}

} // namespace servidor
