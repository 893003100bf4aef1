#include "Edicao.h"

namespace nucleo {

namespace {

QString OrigemDaAcao(Acao acao, const QString &daFace) {
    switch (acao) {
    case Acao::Importacao: return "importacao";
    case Acao::Restauracao: return "restauracao";
    case Acao::Edicao: break;
    }
    return daFace;
}

// Asked to write over anything, a save whose fields keep being changed
// under it gives up after this many rounds and says so.
constexpr int RodadasDeSobrescrita = 5;

} // namespace

std::optional<Acao> AcaoDoNome(const QString &nome) {
    if (nome == "edicao") return Acao::Edicao;
    if (nome == "importacao") return Acao::Importacao;
    if (nome == "restauracao") return Acao::Restauracao;
    return std::nullopt;
}

Edicao::Edicao(DonoCarregado c, Acao a) : carregado(std::move(c)), acao(a), referencia(carregado.guarda) {}

void Edicao::SobrescreveListados(const std::vector<Divergencia> &divergencias) {
    for (const Divergencia &d : divergencias) {
        if (d.posicao < referencia.size()) referencia[d.posicao] = d.atual;
        listados[d.posicao] = d.atual;
    }
    sobrescreveListados = true;
}

std::vector<Mudanca> Edicao::SemOsJaGuardados(const Catalogo &catalogo, const std::vector<Mudanca> &mudancas) const {
    std::vector<Mudanca> restantes;
    for (const Mudanca &m : mudancas) {
        const auto listado = listados.find(m.posicao);
        if (listado != listados.end() && m.posicao < catalogo.size() &&
            ComoGravado(catalogo[m.posicao], m.texto) == ComoGravado(catalogo[m.posicao], listado->second))
            continue;
        restantes.push_back(m);
    }
    return restantes;
}

Resultado Edicao::Salva(Sessao &s, const std::vector<Mudanca> &mudancas, Checagem *regras) {
    Checagem soDoVeiculo;
    Checagem *checagem = regras ? regras : carregado.veiculo ? &soDoVeiculo : nullptr;
    if (checagem) checagem->veiculo = carregado.veiculo;
    const QString daFace = s.autoria.origem;
    Resultado r = GravaComo(s, sobrescreveListados ? QString("sobrescrita") : OrigemDaAcao(acao, daFace), mudancas,
                            checagem);
    // Only a save that did write over another operator's value is recorded
    // as an overwrite: the first round tells which values those are.
    for (int rodada = 1; sobrescreveTudo && r.falha == Falha::Divergencia && rodada < RodadasDeSobrescrita; ++rodada) {
        SobrescreveListados(r.divergencias);
        r = GravaComo(s, "sobrescrita", mudancas, checagem);
    }
    return r;
}

Resultado Edicao::GravaComo(Sessao &s, const QString &origem, const std::vector<Mudanca> &mudancas,
                            Checagem *checagem) {
    const std::vector<Mudanca> aGravar = SemOsJaGuardados(s.catalogo, mudancas);
    // Another operator already stored every value: there is nothing to write.
    if (aGravar.empty() && !mudancas.empty()) return {};
    const QString daFace = s.autoria.origem;
    s.autoria.origem = origem;
    Resultado r = Grava(s, carregado.dono, aGravar, referencia, carregado.nomePerfil, false, checagem);
    s.autoria.origem = daFace;
    return r;
}

} // namespace nucleo
