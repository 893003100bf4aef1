// Dbvia through the real unixODBC driver manager and real drivers.
#include "Banco.h"
#include "Rele.h"
#include "dbvia.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace teste;

namespace {

// Each test runs in a directory of its own, where the log lands.
class DbviaTeste : public ::testing::Test {
  protected:
    // The log is written under a name relative to the working directory, which belongs to the
    // whole process. The previous directory is kept before the change so that TearDown can put it
    // back for the next test.
    void SetUp() override {
        anterior = fs::current_path();
        dir = DiretorioTemporario();
        fs::current_path(dir);
    }
    // DesConectar accepts an empty or already disconnected record, so this also serves tests that
    // never connected or disconnected by themselves. It runs before the directory changes back, so
    // whatever it might log still lands in the test's own directory.
    void TearDown() override {
        DesConectar(&c);
        fs::current_path(anterior);
    }
    // The file is read again on each call, so a test can poll it while another thread waits for a
    // line to appear.
    std::string Log() { return LeArquivo(dir + "/Dbvia1.log"); }
    bool HaLog() { return fs::exists(dir + "/Dbvia1.log"); }
    // ASSERT_EQ returns only from this helper. When the connection fails, the test is marked as
    // failed but its body goes on with an unconnected record.
    void Conecta(const Banco &b) { ASSERT_EQ(ConectarSql(&c, b.textoConexao.c_str()), 0); }

    // The braces zero the record. Null handles are what the library takes for "not connected", so
    // each test starts from that state.
    TConexaoSql c{};
    fs::path anterior;
    std::string dir;
};

// SQLSTATE class of a syntax error, per driver.
std::string ClasseErroSintaxe(Sgbd s) { return s == Sgbd::Sqlite ? "HY" : "42"; }

const std::regex Carimbo(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t)");

} // namespace

TEST_F(DbviaTeste, ConexaoRecusadaDevolveMenos5ELimpaORegistro) {
    // FreeTDS against a closed port of this machine, and a data source that does not exist.
    for (const char *texto : {"Driver=FreeTDS;Server=127.0.0.1;Port=1;UID=sa;PWD=x;TDS_Version=7.4;ClientCharset=CP1252",
                              "DSN=naoexiste_tarvik;UID=a;PWD=b"}) {
        SCOPED_TRACE(texto);
        // The record must come back with null handles, because the second text reuses it at once:
        // a leftover handle would make ConectarSql answer -7, already connected, instead of -5.
        EXPECT_EQ(ConectarSql(&c, texto), -5);
        EXPECT_EQ(c.hEnv, nullptr);
        EXPECT_EQ(c.hDbc, nullptr);
        EXPECT_EQ(c.hStmt, nullptr);
    }
    const std::string log = Log();
    EXPECT_NE(log.find("SQL State:"), std::string::npos);
    EXPECT_EQ(log.find("PWD=x"), std::string::npos) << "o texto de conexão nunca vai para o log";
}

// Why it failed stays readable after the record was cleaned, until the next attempt.
TEST_F(DbviaTeste, ConexaoRecusadaDeixaLerOMotivo) {
    // The second password has a semicolon inside an unclosed brace. Masking that stopped at the
    // semicolon would hide "Segr" and leave "edo42" readable, which is why the search below is for
    // the tail and not for the whole password.
    const struct {
        const char *texto, *estado, *trecho;
    } casos[] = {
        {"DSN=naoexiste_tarvik;UID=a;PWD=Segredo42", "IM002", "Data source name not found"},
        {"Driver={nada_tarvik};UID=a;PWD={Segr;edo42", "01000", "Can't open lib"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto);
        ASSERT_EQ(ConectarSql(&c, caso.texto), -5);
        char estado[6] = {0}, mensagem[600] = {0};
        int32_t nativo = -1;
        // The handles are already null here, so the reason cannot be read from ODBC any more; it
        // has to have been kept when the attempt failed. The 6 bytes are the five characters of an
        // SQLSTATE plus the terminator.
        ASSERT_EQ(UltimoDiagnostico(&c, estado, sizeof estado, &nativo), 0);
        EXPECT_STREQ(estado, caso.estado);
        ASSERT_EQ(UltimaMensagem(&c, mensagem, sizeof mensagem), 0);
        EXPECT_NE(std::string(mensagem).find(caso.trecho), std::string::npos) << mensagem;
        EXPECT_EQ(std::string(mensagem).find("edo42"), std::string::npos) << mensagem;
        // Four bytes hold three characters and the terminator. A message that does not fit is cut
        // and still returns 0, unlike NomeSgbd, which refuses a short buffer with -3.
        char curto[4] = "xyz";
        EXPECT_EQ(UltimaMensagem(&c, curto, sizeof curto), 0);
        EXPECT_EQ(strlen(curto), 3u) << "cortada e terminada";
    }
    // A successful attempt also drops the stored reason, so a caller cannot mistake an old refusal
    // for the state of the new session.
    ASSERT_EQ(ConectarSql(&c, "Driver=SQLite3;Database=:memory:"), 0);
    char estado[6] = {0};
    EXPECT_EQ(UltimoDiagnostico(&c, estado, sizeof estado, nullptr), -1) << "a tentativa seguinte esquece o motivo";
}

TEST_F(DbviaTeste, TextoMalFormadoNaoLevaASenhaAoLog) {
    // An unclosed brace makes the driver manager quote the rest of the text.
    for (const char *texto : {"Driver={SQLite3;Database=/nao/existe.db;PWD=Segredo42",
                              "DRIVER={PostgreSQL ANSI;Servername=127.0.0.1;Port=1;pwd={Segredo42};UID=a",
                              "Driver={FreeTDS;Server=127.0.0.1;Port=1;UID=sa;PassWord={Segredo42",
                              "DSN={naoexiste_tarvik;Password=Segredo42;UID=a",
                              "Driver={nada_tarvik};UID=a;PWD={Segr;edo42"}) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(ConectarSql(&c, texto), -5);
    }
    const std::string log = Log();
    // This proves that the quoting message did reach the log. Without it, the two searches for the
    // password would also pass on a log that had recorded nothing of interest.
    EXPECT_NE(log.find("Can't open lib"), std::string::npos) << log;
    EXPECT_EQ(log.find("Segredo42"), std::string::npos) << log;
    EXPECT_EQ(log.find("edo42"), std::string::npos) << log;
    // The mask 077 keeps the permission bits of group and others; a mode of 0600 gives 0, while
    // 0644 would give 044 and fail.
    struct stat st {};
    ASSERT_EQ(stat((dir + "/Dbvia1.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "só o dono lê o log";
}

TEST_F(DbviaTeste, ConectaEDesconectaDeixandoORegistroVazio) {
    Banco b = NovoBanco(Conteudo::Vazio);
    // A value that the library has no reason to produce. It must survive the connection and both
    // disconnections, since neither call may write to this field.
    c.Status = 1234;
    Conecta(b);
    EXPECT_NE(c.hEnv, nullptr);
    EXPECT_NE(c.hDbc, nullptr);
    // A connection alone allocates no statement; hStmt is filled by an execution that leaves a
    // result to read.
    EXPECT_EQ(c.hStmt, nullptr);
    EXPECT_EQ(DesConectar(&c), 1);
    // Disconnecting twice gives the same 1, so callers may disconnect without first checking
    // whether the record is connected.
    EXPECT_EQ(DesConectar(&c), 1);
    EXPECT_EQ(c.hEnv, nullptr);
    EXPECT_EQ(c.hDbc, nullptr);
    EXPECT_EQ(c.Status, 1234) << "Status pertence ao chamador";
}

TEST_F(DbviaTeste, TextoDeConexaoAcimaDe32KiBConecta) {
    // ODBC takes the length of the connection text as a 16-bit signed SQLSMALLINT. The padding
    // alone is 40000 characters, which would wrap to -25536, so the length cannot simply be
    // narrowed to that type.
    Banco b = NovoBanco(Conteudo::Vazio);
    // An attribute that neither the driver manager nor the drivers know.
    const std::string texto = b.textoConexao + ";TarvikEnchimento=" + std::string(40000, 'x');
    ASSERT_EQ(ConectarSql(&c, texto.c_str()), 0) << Log();
    EXPECT_EQ(ExecSQL(&c, "select 1"), 1);
}

TEST_F(DbviaTeste, RegistroAusenteERecusadoSemTocarNada) {
    char destino[8] = "x";
    // The calls run while this array is being initialised, before the loop; the loop only
    // compares. The codes differ by export: a null record is -6 when connecting, -2 in
    // MoreResults, -4 in ProximoResultado, and 1 in DesConectar, which has nothing to undo.
    const struct {
        const char *exportacao;
        int32_t resultado;
        int32_t esperado;
    } casos[] = {
        {"ConectarSql", ConectarSql(nullptr, "Driver=SQLite3;Database=:memory:"), -6},
        {"Conectar", Conectar(nullptr, "", "", "", "", "", ""), -6},
        {"DesConectar", DesConectar(nullptr), 1},
        {"ExecSQL", ExecSQL(nullptr, "select 1"), -1},
        {"Fetch", Fetch(nullptr), -1},
        {"GetColumn", GetColumn(nullptr, 1, DBVIA_C_CHAR, destino, sizeof destino), -1},
        {"MoreResults", MoreResults(nullptr), -2},
        {"FechaStmt", FechaStmt(nullptr), -1},
        {"AceitaLote", AceitaLote(nullptr), -1},
        {"ExecLote", ExecLote(nullptr, "select 1"), -1},
        {"ProximoResultado", ProximoResultado(nullptr), -4},
        {"NomeSgbd", NomeSgbd(nullptr, destino, sizeof destino), -1},
        {"ExecSQLLimitado", ExecSQLLimitado(nullptr, "select 1", 1, 1), -1},
        {"ExecLoteLimitado", ExecLoteLimitado(nullptr, "select 1", 1, 1), -1},
        {"UltimoDiagnostico", UltimoDiagnostico(nullptr, destino, sizeof destino, nullptr), -1},
        {"UltimaMensagem", UltimaMensagem(nullptr, destino, sizeof destino), -1},
    };
    for (const auto &caso : casos) EXPECT_EQ(caso.resultado, caso.esperado) << caso.exportacao;
    // Several of the calls above received this buffer. With a null record they must return before
    // writing even a terminator to it.
    EXPECT_STREQ(destino, "x");
    EXPECT_FALSE(HaLog());
}

TEST_F(DbviaTeste, ConectarSobreRegistroConectadoERecusado) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    // A plain copy of the handle values, kept for comparison. It owns nothing and must not be
    // disconnected, since c still holds the same handles.
    const TConexaoSql antes = c;
    ASSERT_EQ(ExecSQL(&c, "select 1"), 1);
    // The refusal has to come before anything is released or overwritten. Otherwise the open
    // session would be lost, and the caller would have no handle left to close it with.
    EXPECT_EQ(ConectarSql(&c, b.textoConexao.c_str()), -7);
    EXPECT_EQ(c.hEnv, antes.hEnv);
    EXPECT_EQ(c.hDbc, antes.hDbc);
    EXPECT_NE(c.hStmt, nullptr) << "o resultado aberto continua do chamador";
    EXPECT_EQ(Fetch(&c), 1) << "a sessão de antes segue utilizável";
    EXPECT_EQ(DesConectar(&c), 1);
    EXPECT_EQ(ConectarSql(&c, b.textoConexao.c_str()), 0) << "depois de desconectar, conecta de novo";
}

// A statement that runs past its limit is cancelled and ended; the record
// serves the next statement at once.
TEST_F(DbviaTeste, ComandoAlemDoLimiteECanceladoEORegistroSegue) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    // Both texts outlast any limit: one sleeps for a minute, the other recurses without a stopping
    // condition and so never finishes its count.
    const char *lento = SgbdDoTeste() == Sgbd::Postgresql
                            ? "select pg_sleep(60)"
                            : "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n";
    // The last two arguments are the time limit in seconds and the row limit, with 0 meaning none.
    // The code -5 tells running out of time apart from -2, which is an error reported by the
    // database.
    EXPECT_EQ(ExecSQLLimitado(&c, lento, 1, 0), -5);
    EXPECT_EQ(c.hStmt, nullptr);
    // The same connection is used at once and with a limit again: a cancel still pending from the
    // statement before would hit this one, and its result would not be 1.
    EXPECT_EQ(ExecSQLLimitado(&c, "select 7", 1, 0), 1);
    ASSERT_EQ(Fetch(&c), 1);
    int32_t v = 0;
    GetColumn(&c, 1, DBVIA_C_LONG, &v, 4);
    EXPECT_EQ(v, 7);
}

TEST_F(DbviaTeste, TabelaPresaPorOutraSessaoEsperaSoOLimite) {
    // The SQLite driver waits out a lock in its busy handler, which a cancel
    // does not end: its own Timeout bounds that wait.
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "no SQLite, a espera é a do Timeout do driver";
    Banco b = NovoBanco(Conteudo::Vazio);
    // A second record is a second session, which is what makes the lock conflict possible.
    // TearDown knows only c, so this one is disconnected by the test.
    TConexaoSql outra{};
    ASSERT_EQ(ConectarSql(&outra, b.textoConexao.c_str()), 0);
    ASSERT_EQ(ExecSQL(&outra, "begin"), 0);
    // In PostgreSQL this is the only mode that conflicts with a plain select; under any weaker one
    // the count below would return without waiting. The lock lasts until the transaction of this
    // session ends.
    ASSERT_EQ(ExecSQL(&outra, "lock table tVeiculo in access exclusive mode"), 0);
    Conecta(b);
    EXPECT_EQ(ExecSQLLimitado(&c, "select count(*) from tVeiculo", 1, 0), -5);
    // Ending the transaction releases the lock. The same select on c then has to finish within the
    // same limit of one second.
    ExecSQL(&outra, "rollback");
    DesConectar(&outra);
    EXPECT_EQ(ExecSQLLimitado(&c, "select count(*) from tVeiculo", 1, 0), 1) << "livre, a mesma conexão lê";
}

// A statement that the server ended before the limit's cancel reached it is
// what the server answered: a commit whose answer was held on its way back
// landed, and "out of time" would send the operator to save it again.
TEST_F(DbviaTeste, RespostaAtrasadaAlemDoLimiteValeOQueOServidorFez) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "o relé fica diante do servidor PostgreSQL";
    Banco b = NovoBanco(Conteudo::Vazio);
    // The relay listens on a port of its own and passes traffic on to the real server. Only c goes
    // through it, because the port is replaced just in its copy of the connection text.
    Rele rele(std::stoi(VariavelDeAmbiente("TARVIK_PG_PORT")));
    const std::string texto =
        std::regex_replace(b.textoConexao, std::regex("Port=[0-9]+"), "Port=" + std::to_string(rele.Porta()));
    ASSERT_EQ(ConectarSql(&c, texto.c_str()), 0);
    ASSERT_EQ(ExecSQL(&c, "begin"), 0);
    ASSERT_EQ(ExecSQL(&c, "insert into tPadrao (IdPadrao, Nome) values (-9, 'x')"), 0);
    // Holding starts only now, so that begin and insert get their answers normally and the commit
    // is the one statement whose answer is late.
    rele.Segura();
    // Held until the watcher has given up on it (its line in the log).
    std::thread soltaDepoisDoCancelamento([&] {
        // The deadline of 120 seconds only keeps the test from polling forever when the expected
        // line does not appear.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (Log().find("Tempo limite de 1 s esgotado") == std::string::npos &&
               std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // EXPECT and not ASSERT: an ASSERT would leave the lambda before Solta, the commit would
        // go on waiting for its answer, and the test would hang.
        EXPECT_NE(Log().find("Tempo limite de 1 s esgotado"), std::string::npos) << "o vigia não desistiu do commit";
        rele.Solta();
    });
    // The limit of 1 second has passed and the watcher has given up, yet the result must be 0 and
    // not -5, because the server had already committed.
    EXPECT_EQ(ExecSQLLimitado(&c, "commit", 1, 0), 0);
    soltaDepoisDoCancelamento.join();
    // The row is looked up through b and not through c, so it shows what the database holds and
    // not just what the late answer said.
    EXPECT_EQ(Linhas(b, "select Nome from tPadrao where IdPadrao = -9"), (std::vector<std::vector<std::string>>{{"x"}}));
}

TEST_F(DbviaTeste, LimiteDeLinhasEntregaSoAPrimeira) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    const char *muitas = SgbdDoTeste() == Sgbd::Postgresql
                             ? "select generate_series(1, 100000)"
                             : "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                               "select i from n";
    // No time limit and a limit of one row. The 1 returned is the number of columns and says
    // nothing about rows; the row limit shows in the second Fetch, which already answers 0.
    ASSERT_EQ(ExecSQLLimitado(&c, muitas, 0, 1), 1);
    EXPECT_EQ(Fetch(&c), 1);
    EXPECT_EQ(Fetch(&c), 0);
}

// An empty record is a normal state and not an ODBC failure: the calls answer with their codes,
// and no log file is even created.
TEST_F(DbviaTeste, RegistroVazioNaoEscreveLog) {
    EXPECT_EQ(DesConectar(&c), 1);
    EXPECT_EQ(ExecSQL(&c, "select 1"), -1);
    EXPECT_EQ(FechaStmt(&c), -1);
    EXPECT_FALSE(HaLog());
}

TEST_F(DbviaTeste, ConsultaDeQuatroColunasEFetchAteOFim) {
    Banco b = NovoBanco(Conteudo::Demo);
    Conecta(b);
    // ExecSQL returns the number of columns of the result, here 4. The two identifiers give two
    // rows, which is what the sequence of Fetch results 1, 1, 0 below counts.
    ASSERT_EQ(ExecSQL(&c, "select IdTerminal, Veiculo, Rastreador, Versao from tVeiculo where IdTerminal in (100000, 100010) order by IdTerminal"), 4);
    EXPECT_NE(c.hStmt, nullptr);
    int32_t id = 0, modelo = 0;
    char nome[100], versao[100];
    ASSERT_EQ(Fetch(&c), 1);
    EXPECT_EQ(GetColumn(&c, 1, DBVIA_C_LONG, &id, 4), 0);
    EXPECT_EQ(GetColumn(&c, 2, DBVIA_C_CHAR, nome, 100), 0);
    EXPECT_EQ(GetColumn(&c, 3, DBVIA_C_LONG, &modelo, 4), 0);
    EXPECT_EQ(GetColumn(&c, 4, DBVIA_C_CHAR, versao, 100), 0);
    EXPECT_EQ(id, 100000);
    // Text arrives in CP1252, one byte for each accented letter, so the expected value is
    // converted from the source file's encoding before it is compared.
    EXPECT_EQ(std::string(nome), Cp1252("Caminhão Scania R450 - Frota Sul"));
    EXPECT_EQ(modelo, 1310);
    EXPECT_STREQ(versao, "2.10");
    EXPECT_EQ(Fetch(&c), 1);
    EXPECT_EQ(Fetch(&c), 0);
    // Reading past the end keeps answering 0. The code -1 is for a record without a usable cursor,
    // so a loop can tell the end from a failure.
    EXPECT_EQ(Fetch(&c), 0);
    EXPECT_EQ(MoreResults(&c), 0);
    EXPECT_NE(c.hStmt, nullptr) << "MoreResults sem mais resultados deixa o comando no registro";
    // The previous statement is still in the record; ExecSQL must replace it without asking the
    // caller to call FechaStmt first.
    EXPECT_EQ(ExecSQL(&c, "select 1"), 1);
}

TEST_F(DbviaTeste, AtualizacaoSemLinhaDevolveZeroESemComando) {
    Banco b = NovoBanco(Conteudo::Demo);
    Conecta(b);
    // ODBC 3 may answer SQL_NO_DATA to an update that matches no row. That has to come out as 0, a
    // success without columns, and not as an error.
    EXPECT_EQ(ExecSQL(&c, "update tVeiculo set Veiculo = 'x' where IdTerminal = -5"), 0);
    EXPECT_EQ(c.hStmt, nullptr);
    EXPECT_EQ(Fetch(&c), -1);
    // With a connection but no open statement the answer is -2; without a connection it is -1, as
    // RegistroVazioNaoEscreveLog checks.
    EXPECT_EQ(FechaStmt(&c), -2);
}

TEST_F(DbviaTeste, ErroDeSintaxeGravaOTextoEOsRegistros) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    const std::string sql = "selec * from tVeiculo where IdTerminal = 1";
    EXPECT_EQ(ExecSQL(&c, sql.c_str()), -2);
    EXPECT_EQ(c.hStmt, nullptr);
    const std::string log = Log();
    // The SQL text on one line, then each record as two physical lines.
    ASSERT_GE(log.size(), 20u);
    // The date and time take 19 characters, then come the tab, the text and CR LF, hence size + 3:
    // 42 characters of SQL make 45. Since the position counts from the start of the file, this
    // also requires that the successful connection logged nothing.
    EXPECT_EQ(log.substr(19, sql.size() + 3), "\t" + sql + "\r\n") << log;
    // The class gives the first two characters of the SQLSTATE and the pattern the other three. A
    // bare LF parts the header from the message, and only CR LF ends a record, so a reader must
    // not split the log on LF alone.
    const std::regex registro(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\tSQL State:)" + ClasseErroSintaxe(b.sgbd) +
                              R"([0-9A-Z]{3} / NativeError:-?\d+\n[^\r]+\r\n)");
    EXPECT_TRUE(std::regex_search(log, registro)) << log;
    EXPECT_EQ(ExecSQL(&c, "select 1"), 1) << "o registro segue utilizável";
}

TEST_F(DbviaTeste, TextoMaiorQueOBufferChegaCortadoComAviso) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    const std::string longo(150, 'a');
    ASSERT_GE(ExecSQL(&c, ("insert into tPadrao (IdPadrao, Nome) values (-1, '" + longo + "')").c_str()), 0);
    ASSERT_EQ(ExecSQL(&c, "select Nome from tPadrao"), 1);
    ASSERT_EQ(Fetch(&c), 1);
    char buf[100];
    // Filling the buffer makes a missing terminator visible: the comparison would read on into the
    // 'z' bytes instead of stopping at 99 characters.
    memset(buf, 'z', sizeof buf);
    // Of the 150 characters, 99 fit before the terminator. The 1 tells the caller that the value
    // arrived with a warning, here the truncation logged as 01004.
    EXPECT_EQ(GetColumn(&c, 1, DBVIA_C_CHAR, buf, 100), 1);
    EXPECT_EQ(std::string(buf), longo.substr(0, 99));
    EXPECT_NE(Log().find("SQL State:01004"), std::string::npos);
}

TEST_F(DbviaTeste, ColunaNulaNaoTocaODestino) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    ASSERT_EQ(ExecSQL(&c, "select cast(null as integer), cast(null as varchar(10))"), 2);
    ASSERT_EQ(Fetch(&c), 1);
    int32_t n = 7;
    char t[10] = "antes";
    // A null column returns 0 like any value and leaves the destination as it was. Callers
    // therefore choose the value for null by setting the variable before the call.
    EXPECT_EQ(GetColumn(&c, 1, DBVIA_C_LONG, &n, 4), 0);
    EXPECT_EQ(GetColumn(&c, 2, DBVIA_C_CHAR, t, 10), 0);
    EXPECT_EQ(n, 7);
    EXPECT_STREQ(t, "antes");
}

TEST_F(DbviaTeste, ColunaNulaRestauraSoOQueOTipoOcupa) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    ASSERT_EQ(ExecSQL(&c, "select cast(null as integer), cast(null as varchar(10))"), 2);
    ASSERT_EQ(Fetch(&c), 1);
    // Each destination ends where an inaccessible page begins: touching a
    // byte past what the type occupies faults.
    const size_t pagina = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *mapa = mmap(nullptr, 2 * pagina, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapa, MAP_FAILED);
    char *guarda = static_cast<char *>(mapa) + pagina;
    // The second page becomes inaccessible, so even reading one byte past the destination, for
    // example to save its content, ends in a fault.
    ASSERT_EQ(mprotect(guarda, pagina, PROT_NONE), 0);
    struct Caso {
        int32_t coluna, tipo, tamanho;
        size_t ocupa;
    };
    // The first case declares 8 bytes for a type that occupies 4. The type decides for a
    // fixed-size value: using the declared size would touch 4 bytes of the guard page. For text
    // the declared size, 10, is the real one.
    for (Caso caso : {Caso{1, DBVIA_C_LONG, 8, sizeof(int32_t)}, Caso{2, DBVIA_C_CHAR, 10, 10}}) {
        SCOPED_TRACE(caso.tipo);
        char *destino = guarda - caso.ocupa;
        memset(destino, 'k', caso.ocupa);
        EXPECT_EQ(GetColumn(&c, caso.coluna, caso.tipo, destino, caso.tamanho), 0);
        // The bytes are compared by count and not as a C string, because the fill has no
        // terminator and the next byte lies in the guard page.
        EXPECT_EQ(std::string(destino, caso.ocupa), std::string(caso.ocupa, 'k'));
    }
    munmap(mapa, 2 * pagina);
}

TEST_F(DbviaTeste, TamanhoAcimaDe32767NaoViraNegativo) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    ASSERT_EQ(ExecSQL(&c, "select 'abc'"), 1);
    ASSERT_EQ(Fetch(&c), 1);
    // Cut down to 16 bits with a sign, 40000 would become -25536 and ODBC would refuse the buffer
    // length.
    std::vector<char> grande(40000, 'x');
    EXPECT_EQ(GetColumn(&c, 1, DBVIA_C_CHAR, grande.data(), 40000), 0);
    EXPECT_STREQ(grande.data(), "abc");
}

TEST_F(DbviaTeste, FechaStmtDepoisDeConsulta) {
    Banco b = NovoBanco(Conteudo::Demo);
    Conecta(b);
    ASSERT_GT(ExecSQL(&c, "select IdTerminal from tVeiculo"), 0);
    EXPECT_EQ(FechaStmt(&c), 0);
    EXPECT_EQ(c.hStmt, nullptr);
    EXPECT_EQ(Fetch(&c), -1);
    EXPECT_EQ(FechaStmt(&c), -2);
}

TEST_F(DbviaTeste, ColunaInexistenteFechaOCursor) {
    Banco b = NovoBanco(Conteudo::Demo);
    Conecta(b);
    ASSERT_EQ(ExecSQL(&c, "select IdTerminal from tVeiculo"), 1);
    ASSERT_EQ(Fetch(&c), 1);
    int32_t v = 0;
    // Asking for column 5 of a one-column result closes the cursor but keeps the handle. The next
    // Fetch therefore fails with -1 although hStmt is not null, and a new ExecSQL brings the
    // record back into use.
    EXPECT_EQ(GetColumn(&c, 5, DBVIA_C_LONG, &v, 4), -1);
    EXPECT_NE(c.hStmt, nullptr);
    EXPECT_EQ(Fetch(&c), -1);
    EXPECT_EQ(ExecSQL(&c, "select 1"), 1);
}

TEST_F(DbviaTeste, TransacaoDesfeitaNaoDeixaNada) {
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    // Transactions are plain SQL texts sent on the same connection, each returning 0 because it
    // has no columns. They work only while all the steps go through the same record.
    EXPECT_EQ(ExecSQL(&c, "begin"), 0);
    EXPECT_EQ(ExecSQL(&c, "insert into tPadrao (IdPadrao, Nome) values (-9, 'x')"), 0);
    EXPECT_EQ(ExecSQL(&c, "rollback"), 0);
    EXPECT_TRUE(Linhas(b, "select * from tPadrao").empty());
}

TEST_F(DbviaTeste, NomeDoSgbd) {
    Banco b = NovoBanco(Conteudo::Vazio);
    char nome[64];
    EXPECT_EQ(NomeSgbd(&c, nome, sizeof nome), -1);
    Conecta(b);
    ASSERT_EQ(NomeSgbd(&c, nome, sizeof nome), 0);
    EXPECT_STREQ(nome, b.sgbd == Sgbd::Sqlite ? "SQLite" : "PostgreSQL");
    // Two bytes cannot hold either name. The answer is -3 instead of a cut name, which a caller
    // comparing names would take for another database.
    EXPECT_EQ(NomeSgbd(&c, nome, 2), -3);
}

TEST_F(DbviaTeste, ConexaoConcedidaComAviso) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "o driver do SQLite não concede com aviso";
    Banco b = NovoBanco(Conteudo::Vazio);
    // psqlODBC grants the connection with 01S02 when its start-up SQL fails.
    EXPECT_EQ(ConectarSql(&c, (b.textoConexao + ";ConnSettings=selec 1").c_str()), 0);
    EXPECT_NE(c.hDbc, nullptr);
    // The warning is logged although the connection returned 0. The message is searched for the
    // failing start-up text, so that the record is known to be about it.
    EXPECT_TRUE(std::regex_search(Log(), std::regex(R"(SQL State:01S02 / NativeError:-?\d+\n[^\r]*selec)"))) << Log();
    EXPECT_EQ(ExecSQL(&c, "select 1"), 1);
}

TEST_F(DbviaTeste, AvisosDeUmaExecucaoBemSucedidaVaoParaOLog) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "o SQLite não manda avisos";
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    struct Caso {
        const char *sql, *estado, *mensagem;
    };
    for (Caso caso : {Caso{"do $$ begin raise notice 'aviso tarvik'; end $$", "00000", "NOTICE: aviso tarvik"},
                      Caso{"do $$ begin raise warning 'aviso tarvik'; end $$", "01000", "WARNING: aviso tarvik"},
                      Caso{"drop table if exists naoexiste_tarvik", "00000", "does not exist, skipping"}}) {
        SCOPED_TRACE(caso.sql);
        // The log is removed before each case, so a record left by the case before cannot satisfy
        // the checks of this one.
        fs::remove(dir + "/Dbvia1.log");
        EXPECT_EQ(ExecSQL(&c, caso.sql), 0);
        const std::string log = Log();
        EXPECT_NE(log.find(std::string("SQL State:") + caso.estado), std::string::npos) << log;
        EXPECT_NE(log.find(caso.mensagem), std::string::npos) << log;
        EXPECT_EQ(log.find(caso.sql), std::string::npos) << "o texto só vai para o log quando falha";
    }
    EXPECT_EQ(ExecSQL(&c, "select 1"), 1);
}

TEST_F(DbviaTeste, VariosResultadosDeUmExecSQL) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "o driver do SQLite aceita um comando por vez";
    Banco b = NovoBanco(Conteudo::Vazio);
    Conecta(b);
    struct Caso {
        const char *sql;
        std::vector<int32_t> resultados; // ExecSQL, then each MoreResults
        std::vector<std::string> valores;
        bool comandoNoFim;
        int32_t id; // the row inserted by the text, 0 = none
        bool gravado;
    };
    const std::vector<Caso> casos{
        {"select 1; select 2", {1, 1, 0}, {"1", "2"}, true, 0, false},
        // A result without columns ends the statement; what follows it is lost.
        {"select 1; insert into tPadrao (IdPadrao, Nome) values (-7, 'a'); select 2", {1, 0}, {"1"}, false, -7, true},
        // One failure undoes the whole text.
        {"select 1; insert into tPadrao (IdPadrao, Nome) values (-8, 'b'); select 1/0", {-2}, {}, false, -8, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.sql);
        std::vector<int32_t> resultados{ExecSQL(&c, caso.sql)};
        std::vector<std::string> valores;
        // The loop goes on only while a result has columns. For "select 1; select 2" the list
        // grows 1, 1, 0: each 1 is read to its end, and the 0 stops the loop. A failure stops it
        // at once with -2.
        while (resultados.back() > 0) {
            while (Fetch(&c) == 1) {
                char buf[20] = "";
                GetColumn(&c, 1, DBVIA_C_CHAR, buf, sizeof buf);
                valores.emplace_back(buf);
            }
            resultados.push_back(MoreResults(&c));
        }
        EXPECT_EQ(resultados, caso.resultados);
        EXPECT_EQ(valores, caso.valores);
        // A final 0 has two meanings that only hStmt tells apart: when there were no more results
        // the statement stays, and when a result without columns came up it is gone.
        EXPECT_EQ(c.hStmt != nullptr, caso.comandoNoFim);
        if (caso.id != 0) {
            const std::string consulta = "select Nome from tPadrao where IdPadrao = " + std::to_string(caso.id);
            EXPECT_EQ(Linhas(b, consulta).size(), caso.gravado ? 1u : 0u);
        }
        EXPECT_EQ(ExecSQL(&c, "select 1"), 1) << "o registro segue utilizável";
    }
    const std::string log = Log();
    EXPECT_NE(log.find(std::string("\t") + casos.back().sql + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SQL State:22012"), std::string::npos) << log;
}

TEST_F(DbviaTeste, LoteLeCadaResultadoAteOFim) {
    Banco b = NovoBanco(Conteudo::Vazio);
    EXPECT_EQ(AceitaLote(&c), -1) << "sem conexão";
    EXPECT_EQ(ExecLote(&c, "select 1"), -1);
    Conecta(b);
    // With a driver that takes one command at a time AceitaLote answers 0, and the rest of the
    // test, which sends several in one text, does not apply.
    if (SgbdDoTeste() != Sgbd::Postgresql) {
        EXPECT_EQ(AceitaLote(&c), 0);
        return;
    }
    EXPECT_EQ(AceitaLote(&c), 1);
    struct Caso {
        const char *sql;
        std::vector<int32_t> resultados; // ExecLote, then each ProximoResultado
        std::vector<std::string> valores;
        int32_t id; // the row the text inserts
        bool gravado;
    };
    const std::vector<Caso> casos{
        // Results without columns keep the statement: what follows is read.
        {"begin; insert into tPadrao (IdPadrao, Nome) values (-7, 'a'); select 2; delete from tPadrao where IdPadrao = -99; "
         "select 3; commit",
         {0, 0, 1, 0, 1, 0, -4}, {"2", "3"}, -7, true},
        {"select 1\n;\n", {1, -4}, {"1"}, 0, false},
        // A failure anywhere undoes the whole text and no result is read.
        {"begin; insert into tPadrao (IdPadrao, Nome) values (-8, 'b'); select 1/0; commit", {-2}, {}, -8, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.sql);
        std::vector<int32_t> resultados{ExecLote(&c, caso.sql)};
        std::vector<std::string> valores;
        // Here 0 is a result like any other, one without columns, so only a negative code ends the
        // loop. In a MoreResults loop the same 0 means stop.
        while (resultados.back() >= 0) {
            // Fetch is called only for results with columns. In the first case the codes are 0, 0,
            // 1, 0, 1, 0 for the six commands, then -4 for the end, and only the two selects give
            // values.
            while (resultados.back() > 0 && Fetch(&c) == 1) {
                char buf[20] = "";
                GetColumn(&c, 1, DBVIA_C_CHAR, buf, sizeof buf);
                valores.emplace_back(buf);
            }
            resultados.push_back(ProximoResultado(&c));
        }
        EXPECT_EQ(resultados, caso.resultados);
        EXPECT_EQ(valores, caso.valores);
        EXPECT_EQ(c.hStmt, nullptr) << "o fim do lote encerra o comando";
        // Asking again after the end repeats -4, also when the batch itself failed.
        EXPECT_EQ(ProximoResultado(&c), -4);
        if (caso.id != 0) {
            const std::string consulta = "select Nome from tPadrao where IdPadrao = " + std::to_string(caso.id);
            EXPECT_EQ(Linhas(b, consulta).size(), caso.gravado ? 1u : 0u);
        }
        EXPECT_EQ(ExecSQL(&c, "select 1"), 1) << "o registro segue utilizável";
    }
    const std::string log = Log();
    EXPECT_NE(log.find(casos.back().sql), std::string::npos) << "o texto do lote que falhou vai para o log";
    EXPECT_NE(log.find("SQL State:22012"), std::string::npos) << log;
}

TEST_F(DbviaTeste, ConectarComOsPadroesSemIni) {
    // Pointing the variable at a file that does not exist keeps an INI present on the machine from
    // supplying values. It is removed at the end because the environment is shared by all tests of
    // the process.
    setenv("DBVIA_INI", (dir + "/nao-existe.ini").c_str(), 1);
    // Defaults name the driver "SQL Server", which this machine lacks.
    EXPECT_EQ(Conectar(&c, "", "", "", "", "", ""), -5);
    EXPECT_NE(Log().find("'SQL Server'"), std::string::npos) << Log();
    unsetenv("DBVIA_INI");
}

TEST_F(DbviaTeste, ConectarLeOIniParaOsTextosVazios) {
    if (SgbdDoTeste() != Sgbd::Sqlite) GTEST_SKIP() << "o INI de teste aponta para SQLite";
    Banco b = NovoBanco(Conteudo::Demo);
    const std::string ini = dir + "/Dbvia.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Conectar reads it. The spaces around one of the equal signs must not become part of the key
    // or the value.
    std::ofstream(ini) << "[BDados]\nDriver = SQLite3\nDataBase=" << b.nome << "\n";
    setenv("DBVIA_INI", ini.c_str(), 1);
    EXPECT_EQ(Conectar(&c, "", "", "", "", "", ""), 0);
    // The 2 columns show that the database named in the INI was opened: the table can only be
    // found there, since every argument of Conectar was empty.
    EXPECT_EQ(ExecSQL(&c, "select * from tPadrao"), 2);
    unsetenv("DBVIA_INI");
}
