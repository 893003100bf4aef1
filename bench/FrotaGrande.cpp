// tarvik-cli on large fleets, as a process: `veiculos` of 200,000 vehicles,
// and the dry run of a whole profile (every field) with a JSON report on
// 10,000 and 100,000 vehicles: wall time and the process's peak memory.
// On PostgreSQL, an all-or-nothing apply of one field on 30,000 vehicles:
// more than the server's lock table would hold one lock per vehicle.
// Goals: veiculos of 200,000 within 1 s; the dry run of 100,000 within 20 s
// and 300 MB. An argument names another tarvik-cli to measure (an older
// build, for comparison).
#include "Banco.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace teste;

namespace {

struct Medida {
    double segundos = 0;
    double cpu = 0; // this process's own, user and system: the server's is not in it
    long megabytes = 0;
    int status = -1;
};

// One run of the program, its output thrown away.
Medida Roda(const std::string &cli, const Banco &banco, std::vector<std::string> argumentos) {
    const std::string dir = DiretorioTemporario();
    std::vector<std::string> ambiente = {"TARVIK_CONEXAO=" + banco.textoConexao, "XDG_CONFIG_HOME=" + dir,
                                         "PATH=/usr/bin:/bin"};
    if (const char *v = getenv("ODBCSYSINI")) ambiente.push_back(std::string("ODBCSYSINI=") + v);
    if (const char *v = getenv("HOME")) ambiente.push_back(std::string("HOME=") + v);
    std::vector<char *> env, argv{const_cast<char *>(cli.c_str())};
    for (std::string &a : ambiente)
        env.push_back(a.data());
    env.push_back(nullptr);
    for (std::string &a : argumentos)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&acoes, dir.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Medida m;
    if (posix_spawn(&pid, cli.c_str(), &acoes, nullptr, argv.data(), env.data()) != 0) return m;
    int status = 0;
    rusage uso{};
    wait4(pid, &status, 0, &uso);
    m.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.megabytes = uso.ru_maxrss / 1024;
    m.cpu = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
            double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&acoes);
    return m;
}

void Lista(const std::string &cli, const char *nome, Sgbd sgbd, int quantos) {
    const Banco banco = NovoBanco(Conteudo::Demo, sgbd);
    ExecutaCli(banco, "INSERT INTO tVeiculo (IdTerminal, Veiculo, Rastreador, Versao) WITH RECURSIVE n(i) AS "
                      "(SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                          std::to_string(quantos) +
                          ") SELECT 1000000 + i, 'Frota ' || i, CASE i % 2 WHEN 0 THEN 1310 ELSE 2000 END, "
                          "'2.10' FROM n;");
    const Medida m = Roda(cli, banco, {"veiculos"});
    printf("%-10s veiculos de %7d veículos: %6.2f s (CPU %5.2f s), %5ld MB (status %d)\n", nome, quantos,
           m.segundos, m.cpu, m.megabytes, m.status);
    fflush(stdout);
}

void Simula(const std::string &cli, const char *nome, Sgbd sgbd, int quantos) {
    const Banco banco = NovoBanco(Conteudo::Demo, sgbd);
    GeraFrota(banco, 1000000, quantos);
    // Statistics, as a database in use has them: a bulk load leaves the
    // planner guessing.
    ExecutaCli(banco, "ANALYZE;");
    const std::string relatorio = DiretorioTemporario() + "/relatorio.json";
    const Medida m = Roda(
        cli, banco, {"aplicar", "--perfil", "-1", "--de", "1000000", "--simular", "--relatorio", relatorio});
    printf(
        "%-10s simulação de %7d veículos (perfil inteiro, relatório JSON de %ld MB): %6.2f s (CPU %5.2f s), "
        "%5ld MB (status %d)\n",
        nome, quantos, long(LeArquivo(relatorio).size() >> 20), m.segundos, m.cpu, m.megabytes, m.status);
    fflush(stdout);
}

void TudoOuNada(const std::string &cli, int quantos) {
    const Banco banco = NovoBanco(Conteudo::Demo, Sgbd::Postgresql);
    GeraFrota(banco, 1000000, quantos);
    ExecutaCli(banco, "ANALYZE;");
    const std::string arquivo = DiretorioTemporario() + "/campo.json";
    std::ofstream(arquivo) << R"({"formato": "tarvik-configuracao", "versao": 1, )"
                           << R"("campos": [{"secao": 14, "token": 1, "valor": "7"}]})";
    const Medida m = Roda(cli, banco,
                          {"aplicar", "--arquivo", arquivo, "--campos", "14.1", "--de", "1000000", "--ate",
                           std::to_string(1000000 + quantos - 1), "--tudo-ou-nada"});
    printf("PostgreSQL tudo ou nada em %7d veículos (um campo): %6.2f s (CPU %5.2f s), %5ld MB (status %d)\n",
           quantos, m.segundos, m.cpu, m.megabytes, m.status);
    fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    const std::string cli = argc > 1 ? argv[1] : TARVIK_CLI;
    printf("%s\n", cli.c_str());
    const bool soSimulacao = argc > 2; // a second argument: the dry runs only
    for (int quantos : {10000, 100000, 200000}) {
        if (soSimulacao) break;
        Lista(cli, "SQLite", Sgbd::Sqlite, quantos);
        if (PostgresqlDisponivel()) Lista(cli, "PostgreSQL", Sgbd::Postgresql, quantos);
    }
    for (int quantos : {10000, 100000}) {
        Simula(cli, "SQLite", Sgbd::Sqlite, quantos);
        if (PostgresqlDisponivel()) Simula(cli, "PostgreSQL", Sgbd::Postgresql, quantos);
    }
    if (PostgresqlDisponivel()) TudoOuNada(cli, 30000);
}
