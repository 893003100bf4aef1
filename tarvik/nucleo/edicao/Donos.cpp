/*
 * Looks up vehicles and profiles, decides whether a vehicle may be edited, and loads an owner's
 * values. LeVeiculo reads a row from the session's connection, and AplicaPortao turns
 * PermiteEditar's answer into editavel and motivo. ConsultaVeiculo tries lookup and values in one
 * batch and falls back to BuscaVeiculo. Values are collected beside the catalogue entries of their
 * own rows and handed over only once ConfereCatalogo accepts those entries, because afterwards a
 * value is told apart by its position alone.
 */
#include "Donos.h"

#include "nucleo/Lote.h"

#include "nucleo/ajustes/uConfig.h"
#include "texto/Erros.h"
#include "texto/UScanf.h"

#include <algorithm>
#include <climits>

namespace nucleo {

namespace {

Trecho Ordem(const QString &sentido) { return Trecho{sentido == "<" ? "desc" : ""}; }

Resultado FalhaDeBusca(Sessao &sessao) {
    sessao.bd.Derruba();
    return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar o servidor."));
}

// The gate's verdict, with the reason in words.
void AplicaPortao(Veiculo &v) {
    // An ErroAplicacao stops here as a refusal of this one vehicle, so ListaVeiculos can go on to
    // the next row.
    try {
        v.editavel = PermiteEditar(v.modelo, v.versao);
    } catch (const texto::ErroAplicacao &erro) {
        v.editavel = false;
        v.erroVersao = erro.what();
    }
    if (v.editavel) return;
    // With no read error and a model other than 0 and 1750, an old firmware is the one way left
    // for PermiteEditar to refuse.
    if (!v.erroVersao.empty()) v.motivo = QString::fromUtf8("versão ilegível (%1)").arg(v.versao);
    else if (v.modelo == 0 || v.modelo == 1750) v.motivo = QString::fromUtf8("modelo %1 não é configurável").arg(v.modelo);
    else v.motivo = QString::fromUtf8("firmware %1 anterior a %2.%3").arg(v.versao).arg(uConfig::VersaoMinima).arg(uConfig::RevisaoMinima);
}

Veiculo LeVeiculo(Sessao &sessao) {
    Veiculo v;
    v.numero = sessao.bd.Inteiro(1);
    v.nome = sessao.bd.Texto(2);
    // Mapped before anything compares it: a row with 1410 and an earlier read of 1310 count as the
    // same tracker in MudancaDoVeiculo.
    v.modelo = ModeloLido(sessao.bd.Inteiro(3));
    v.versao = sessao.bd.Texto(4);
    return v;
}

// One row of a values statement: the value, and the entry it belongs to.
void LeValorComEntrada(Sessao &sessao, Catalogo &lido, Valores &valores) {
    // Both lists grow by one per row, so that index i in one belongs to index i in the other.
    valores.push_back(sessao.bd.Texto(3));
    lido.push_back(EntradaDaLinha(sessao, 4, 5));
}

} // namespace

Veiculo VeiculoDaLinha(Sessao &sessao) {
    Veiculo v = LeVeiculo(sessao);
    AplicaPortao(v);
    return v;
}

QString MudancaDoVeiculo(const Veiculo &antes, const Veiculo *agora) {
    if (!agora) return QString::fromUtf8("o veículo não existe mais ou não é mais admitido");
    if (agora->modelo != antes.modelo)
        return QString::fromUtf8("o rastreador mudou de %1 para %2").arg(antes.modelo).arg(agora->modelo);
    if (agora->versao != antes.versao)
        return QString::fromUtf8("o firmware mudou de %1 para %2").arg(antes.versao, agora->versao);
    // Same model and version, yet refused by the gate: the gate's reason is the answer, even if
    // antes was refused too.
    if (!agora->editavel) return agora->motivo;
    return {};
}

int32_t ModeloLido(int32_t modelo) { return modelo == 1410 ? 1310 : modelo; }

bool PermiteEditar(int32_t modelo, const QString &versao) {
    if (modelo == 0 || modelo == 1750) return false;
    if (modelo != 1310 && modelo != 2000 && modelo != 3000) return true;
    int32_t maior = 0, menor = 0;
    // Too few numbers in the version ("", "V2", "2") count as too old.
    const int lidos = SScanf(versao.toStdString(), "%d.%d", {&maior, &menor});
    // A higher first number is enough alone. If the minimum were 2.5, "3" and "2.7" would pass,
    // "2.4" and "2" would not.
    if (lidos >= 1 && maior > uConfig::VersaoMinima) return true;
    return lidos == 2 && maior == uConfig::VersaoMinima && menor >= uConfig::RevisaoMinima;
}

Resultado BuscaVeiculo(Sessao &sessao, const QString &sentido, int32_t numero, std::optional<Veiculo> &achado) {
    achado.reset();
    if (!sessao.Livre()) return SemConexao();
    if (sessao.Executa(Comando::Veiculo, {Trecho{sentido.toStdString()}, numero, Ordem(sentido)}) <= 0)
        return FalhaDeBusca(sessao);
    while (sessao.bd.Proxima()) achado = LeVeiculo(sessao);
    if (achado) AplicaPortao(*achado);
    return {};
}

Resultado ConsultaVeiculo(Sessao &sessao, const QString &sentido, int32_t numero, std::optional<Veiculo> &achado,
                          std::optional<Valores> &valores) {
    valores.reset();
    if (!sessao.Livre() || !sessao.EmLotes()) return BuscaVeiculo(sessao, sentido, numero, achado);
    // Both statements get the same arguments, so that they look for the same vehicle.
    const std::vector<ArgumentoFormato> argumentos{Trecho{sentido.toStdString()}, numero, Ordem(sentido)};
    Lote lote(sessao);
    lote.Acrescenta(Comando::Veiculo, argumentos);
    lote.Acrescenta(Comando::ValoresDoVeiculoAchado, argumentos);
    std::optional<Veiculo> veiculo;
    Catalogo catalogoLido;
    Valores lidos;
    std::vector<int32_t> donos;
    bool completo = true;
    // Rows go to locals first: achado and valores are not filled until the batch is known to be
    // whole.
    const bool foi = lote.Envia([&](size_t i, int32_t colunas) {
        completo = completo && colunas > 0;
        if (colunas <= 0) return;
        if (i == 0)
            while (sessao.bd.Proxima()) veiculo = LeVeiculo(sessao);
        else
            while (sessao.bd.Proxima()) {
                LeValorComEntrada(sessao, catalogoLido, lidos);
                donos.push_back(sessao.bd.Inteiro(8));
            }
    });
    // The lookup alone then fails, and drops the connection, as it always did.
    if (!foi || !completo) return BuscaVeiculo(sessao, sentido, numero, achado);
    achado = veiculo;
    if (!achado) return {};
    AplicaPortao(*achado);
    // Both statements saw the same vehicle (none was added in between).
    if (donos.empty() || !std::all_of(donos.begin(), donos.end(), [&](int32_t d) { return d == achado->numero; }))
        return {};
    // On a changed catalogue achado is already set, but valores stays empty.
    if (Resultado r = ConfereCatalogo(sessao, std::move(catalogoLido)); !r.Ok()) return r;
    valores = std::move(lidos);
    return {};
}

Resultado BuscaPerfil(Sessao &sessao, const QString &sentido, int32_t numero, std::optional<Perfil> &achado) {
    achado.reset();
    if (!sessao.Livre()) return SemConexao();
    if (sessao.Executa(Comando::Perfil, {Trecho{sentido.toStdString()}, numero, Ordem(sentido)}) <= 0)
        return FalhaDeBusca(sessao);
    while (sessao.bd.Proxima()) achado = Perfil{sessao.bd.Inteiro(1), sessao.bd.Texto(2)};
    return {};
}

Resultado ListaPerfis(Sessao &sessao, std::vector<Perfil> &perfis) {
    perfis.clear();
    if (!sessao.Livre()) return SemConexao();
    if (sessao.Executa(Comando::Perfis) <= 0) return FalhaDeBusca(sessao);
    while (sessao.bd.Proxima()) perfis.push_back({sessao.bd.Inteiro(1), sessao.bd.Texto(2)});
    return {};
}

Resultado ListaVeiculos(Sessao &sessao, std::vector<Veiculo> &veiculos) {
    veiculos.clear();
    if (!sessao.Livre()) return SemConexao();
    // The filter's verdict comes from the lookup's own statement, so the two never disagree.
    std::vector<int32_t> admitidos;
    // ">=" from INT32_MIN lets each number through, which turns the next-vehicle lookup into a
    // list of the admitted ones.
    if (sessao.Executa(Comando::VeiculosAdmitidos, {Trecho{">="}, INT32_MIN, Trecho{""}}) <= 0) return FalhaDeBusca(sessao);
    while (sessao.bd.Proxima()) admitidos.push_back(sessao.bd.Inteiro(1));
    // Read in order already: the sort only makes sure of it.
    if (!std::is_sorted(admitidos.begin(), admitidos.end())) std::sort(admitidos.begin(), admitidos.end());
    // admitidos is complete by now: this statement's rows are read through the same bd.
    if (sessao.Executa(Comando::Veiculos) <= 0) return FalhaDeBusca(sessao);
    // At least the admitted ones: a large fleet is not copied and faulted in
    // at every doubling of the list.
    veiculos.reserve(admitidos.size());
    // One text shared by every refused vehicle, not one each.
    static const QString recusado = QString::fromUtf8("recusado pelo filtro de rastreadores");
    while (sessao.bd.Proxima()) {
        Veiculo &v = veiculos.emplace_back(LeVeiculo(sessao));
        // With 3 and 8 admitted, vehicle 5 is marked as refused and its version is not read by the
        // gate.
        if (std::binary_search(admitidos.begin(), admitidos.end(), v.numero)) {
            AplicaPortao(v);
        } else {
            v.editavel = false;
            v.motivo = recusado;
        }
    }
    return {};
}

Resultado CarregaValores(Sessao &sessao, Dono dono, Valores &valores) {
    valores.clear();
    if (!sessao.Livre()) return SemConexao();
    // Unlike FalhaDeBusca, a failure here does not call Derruba, so ApagaPerfil can still roll
    // back the transaction it loads in.
    if (sessao.Executa(dono.Perfil() ? Comando::ValoresPerfil : Comando::ValoresVeiculo, {dono.id}) <= 0)
        return Falhou(Falha::Banco, QString::fromUtf8("Falha ao ler os valores no servidor."));
    Catalogo lido;
    Valores lidos;
    while (sessao.bd.Proxima()) LeValorComEntrada(sessao, lido, lidos);
    if (Resultado r = ConfereCatalogo(sessao, std::move(lido)); !r.Ok()) return r;
    // Handed over last: a failed load leaves the caller's list empty.
    valores = std::move(lidos);
    return {};
}

} // namespace nucleo
