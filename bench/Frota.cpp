// Fleet changes on a generated fleet of 1,000 and 10,000 vehicles (four
// models, every one of the 68 catalogue fields changed, as a whole profile
// does): the dry run and the apply, time and statements per vehicle. Each
// statement is one round trip: the dry run reads 500 vehicles' values per
// statement, the apply is one save per vehicle, a few statements per field.
#include "Banco.h"
#include "nucleo/frota/Aplicacao.h"
#include "nucleo/Ligacao.h"
#include "nucleo/banco/uBDados.h"

#include <chrono>
#include <cstdio>

using namespace teste;
using Relogio = std::chrono::steady_clock;

namespace {

// A value of each field that every model's rules accept, other than the fleet's.
QString ValorPara(int32_t secao, int32_t token) {
    if (secao == 25 && (token == 4 || token == 6 || token == 8 || token == 10))
        return QString("10.1.2.%1").arg(token);
    if (secao == 25 && (token == 2 || token == 3)) return QString("apn%1.exemplo").arg(token);
    if (secao == 16 && token == 1) return "45";
    return QString::number(token % 2 + 1);
}

double Segundos(Relogio::time_point desde) {
    return std::chrono::duration<double>(Relogio::now() - desde).count();
}

void Mede(const char *nome, Sgbd sgbd, int quantos, bool aplica) {
    const Banco banco = NovoBanco(Conteudo::Demo, sgbd);
    GeraFrota(banco, 1000000, quantos);
    nucleo::Ligacao ligacao;
    if (!ligacao.Abre(banco.textoConexao, "").Ok()) {
        printf("%s: sem conexão\n", nome);
        return;
    }
    nucleo::Sessao &s = ligacao.Sessao();
    nucleo::Pedido pedido;
    for (size_t i = 0; i < s.catalogo.size(); ++i)
        pedido.campos[nucleo::CampoDe(s.catalogo[i])] = ValorPara(s.catalogo[i].secao, s.catalogo[i].token);
    pedido.escreveFixos = true;
    nucleo::Selecao selecao;
    selecao.de = 1000000;

    uint64_t c0 = TBDados::ComandosEnviados();
    auto t0 = Relogio::now();
    nucleo::Escolha escolha;
    nucleo::Plano plano;
    if (!nucleo::EscolheVeiculos(s, selecao, escolha).Ok() ||
        !nucleo::Planeja(s, escolha, pedido, plano).Ok()) {
        printf("%s: a simulação falhou\n", nome);
        return;
    }
    const double simulacao = Segundos(t0);
    const uint64_t cs = TBDados::ComandosEnviados() - c0;
    size_t mudam = 0;
    for (const auto &v : plano.veiculos)
        mudam += v.desfecho == nucleo::Desfecho::Mudaria;
    printf("%-10s %6d veículos (%zu mudariam, %zu campos): simulação %6.2f s, %.2f comandos/veículo, %zu "
           "checagens de regra\n",
           nome, quantos, mudam, s.catalogo.size(), simulacao, double(cs) / quantos, plano.checagensDeRegra);
    if (!aplica) return;
    c0 = TBDados::ComandosEnviados();
    const uint64_t i0 = TBDados::ChamadasEnviadas();
    t0 = Relogio::now();
    QString lote;
    const nucleo::Resultado r = nucleo::Aplica(s, plano, {}, lote);
    const double aplicacao = Segundos(t0);
    const uint64_t ca = TBDados::ComandosEnviados() - c0;
    const uint64_t ia = TBDados::ChamadasEnviadas() - i0;
    size_t gravados = 0;
    for (const auto &v : plano.veiculos)
        gravados += v.desfecho == nucleo::Desfecho::Gravado;
    // Each call to the server is one round trip.
    printf("%-10s %6d veículos: aplicação %6.2f s (%zu gravados%s), %.1f comandos e %.1f idas e voltas por veículo "
           "gravado\n",
           nome, quantos, aplicacao, gravados, r.Ok() ? "" : ", com falha", gravados ? double(ca) / double(gravados) : 0.0,
           gravados ? double(ia) / double(gravados) : 0.0);
    fflush(stdout);
}

} // namespace

int main() {
    for (int quantos : {1000, 10000}) {
        Mede("SQLite", Sgbd::Sqlite, quantos, quantos == 1000);
        if (PostgresqlDisponivel()) Mede("PostgreSQL", Sgbd::Postgresql, quantos, quantos == 1000);
    }
}
