// The log: exact line format, rotation, concurrent writers, masked passwords,
// diagnostic records; and the INI.
#include "Banco.h"
#include "ini.h"
#include "interno.h"
#include "mascara.h"
#include "texto_conexao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <regex>
#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

using teste::LeArquivo;

namespace {

class LogTeste : public ::testing::Test {
  protected:
    // GravaLog takes no path and writes to the working directory, so a fresh directory gives each
    // test an empty log.
    void SetUp() override {
        anterior = fs::current_path();
        dir = teste::DiretorioTemporario();
        fs::current_path(dir);
    }
    void TearDown() override { fs::current_path(anterior); }
    fs::path anterior;
    std::string dir;
};

// The lock holder that the timer's handler lets go of.
volatile sig_atomic_t TravaAlheia = -1;
// Closing the only descriptor of the open file gives up its flock. A handler may call close, which
// is async-signal-safe, and the -1 left behind tells the test that the signal arrived.
void SoltaTrava(int) {
    if (TravaAlheia >= 0) close(TravaAlheia);
    TravaAlheia = -1;
}

// This prefix matches exactly 20 characters, 19 of date and time plus the tab, which is why the
// tests cut the log at position 20.
const std::string Data = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t)";

// Permission bits for the group and others.
mode_t BitsAlheios(const std::string &caminho) {
    struct stat st {};
    // A file that cannot be examined yields a value with all bits set, so a test that expects 0
    // fails instead of passing on a file that is not there.
    if (stat(caminho.c_str(), &st) != 0) return 07777;
    return st.st_mode & 077;
}

} // namespace

TEST_F(LogTeste, LinhaComCarimboTextoECrLf) {
    dbvia::GravaLog("primeira\nsegunda \xE9");
    const std::string log = LeArquivo(dir + "/Dbvia1.log");
    // 20 characters of stamp, 18 of text and 2 of CR LF. The line break inside the text stays a
    // bare LF, and the byte E9 is written as it came, without conversion.
    ASSERT_EQ(log.size(), 20u + 18u + 2u);
    EXPECT_TRUE(std::regex_match(log.substr(0, 20), std::regex(Data)));
    EXPECT_EQ(log.substr(20), "primeira\nsegunda \xE9\r\n");
}

TEST_F(LogTeste, SenhaMascaradaEmQualquerLinha) {
    struct Caso {
        const char *entrada, *esperado;
    };
    // The value ends at the semicolon, or at the closing brace when it is braced, where "}}"
    // stands for one brace and does not end it. An unclosed brace hides everything to the end. The
    // word password without an equal sign is ordinary text and stays.
    for (Caso c : {Caso{"DRIVER={x};UID=sa;PWD=segredo;APP=a", "DRIVER={x};UID=sa;PWD=***;APP=a"},
                   Caso{"uid=a;pwd={se;gr}}edo};app=b", "uid=a;pwd=***;app=b"},
                   Caso{"PWD={ab}cd;x=1", "PWD=***;x=1"},
                   Caso{"DSN=a;Password={segredo;UID=a", "DSN=a;Password=***"},
                   Caso{"Can't open lib 'SQLite3;PwD=segredo' : file not found", "Can't open lib 'SQLite3;PwD=***"},
                   Caso{"PASSWORD = segredo", "PASSWORD =***"},
                   Caso{"PWD=", "PWD=***"},
                   Caso{"password authentication failed for user \"x\"",
                        "password authentication failed for user \"x\""}}) {
        EXPECT_EQ(dbvia::MascaraSenhas(c.entrada), c.esperado) << c.entrada;
    }
    // The masking is applied by GravaLog itself, so a caller that passes a raw text gets it too.
    dbvia::GravaLog("DRIVER={nada;PWD=segredo");
    const std::string log = LeArquivo(dir + "/Dbvia1.log");
    EXPECT_EQ(log.substr(20), "DRIVER={nada;PWD=***\r\n");
    EXPECT_EQ(BitsAlheios(dir + "/Dbvia1.log"), 0u);
}

TEST_F(LogTeste, DiagnosticoDeHandleAusente) {
    TConexaoSql c{};
    // 2 is SQL_HANDLE_DBC, and the record has no connection handle. The -2 in the line is
    // SQL_INVALID_HANDLE, the answer of SQLGetDiagRec.
    EXPECT_EQ(dbvia::LogDiagnostico(2, &c), -1);
    const std::string log = LeArquivo(dir + "/Dbvia1.log");
    EXPECT_EQ(log.substr(20), "Erro na Chamada SQLGetDiagRec : -2\r\n");
}

TEST_F(LogTeste, DiagnosticoDeTipoSemHandleEscreveOErro) {
    teste::Banco b = teste::NovoBanco(teste::Conteudo::Vazio);
    TConexaoSql c{};
    ASSERT_EQ(ConectarSql(&c, b.textoConexao.c_str()), 0);
    // 0 is what AlocaHandle asks for as the environment's parent.
    for (int tipo : {0, SQL_HANDLE_DESC, 7, -1}) {
        // The record is connected, so its handles are valid; it is the type that has no handle in
        // the record. Such a type must end in the logged error and not in the diagnostics of some
        // other handle.
        SCOPED_TRACE(tipo);
        fs::remove(dir + "/Dbvia1.log");
        EXPECT_EQ(dbvia::LogDiagnostico(tipo, &c), -1);
        const std::string log = LeArquivo(dir + "/Dbvia1.log");
        // substr throws when its start lies beyond the end of the string. With a short or empty
        // log the whole text is compared instead, and the test fails with a readable message.
        EXPECT_EQ(log.size() > 20 ? log.substr(20) : log, "Erro na Chamada SQLGetDiagRec : -2\r\n");
    }
    DesConectar(&c);
}

TEST_F(LogTeste, DrenagemGravaOsRegistrosDoSQLMoreResultsQueFalha) {
    teste::Banco b = teste::NovoBanco(teste::Conteudo::Vazio);
    TConexaoSql c{};
    ASSERT_EQ(ConectarSql(&c, b.textoConexao.c_str()), 0);
    ASSERT_EQ(dbvia::AlocaHandle(SQL_HANDLE_STMT, &c), 1);
    // A parameter sent at execution leaves the statement waiting for data,
    // where the driver manager refuses SQLMoreResults with HY010.
    SQLLEN indicador = SQL_DATA_AT_EXEC;
    // The address 1 is only a token that ODBC would hand back when asking for the data; it is not
    // read as memory. The indicator, in contrast, is read at execution, so the variable has to
    // live until then.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLBindParameter(c.hStmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0,
                                               reinterpret_cast<SQLPOINTER>(1), 0, &indicador)));
    ASSERT_EQ(SQLExecDirect(c.hStmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>("select ?")), SQL_NTS),
              SQL_NEED_DATA);
    // DrenaStmt meets the refused SQLMoreResults here. It must log the record and return, since
    // repeating the call would get the same answer.
    dbvia::DrenaStmt(&c);
    const std::string log = LeArquivo(dir + "/Dbvia1.log");
    EXPECT_NE(log.find("SQL State:HY010"), std::string::npos) << log;
    DesConectar(&c);
}

TEST_F(LogTeste, RotacaoSoDepoisDoLimite) {
    const std::string atual = dir + "/Dbvia1.log", anterior2 = dir + "/Dbvia2.log";
    struct Caso {
        size_t tamanho;
        bool gira;
    };
    // The limit is 1048576 bytes, and only a file already larger than that rotates. The size
    // counts before the new line is added: at exactly the limit the line still goes in and the
    // file grows to 1048602.
    for (Caso caso : {Caso{1048576, false}, Caso{1048577, true}}) {
        SCOPED_TRACE(caso.tamanho);
        fs::remove(anterior2);
        std::ofstream(atual, std::ios::binary | std::ios::trunc) << std::string(caso.tamanho, 'a');
        dbvia::GravaLog("nova");
        const std::string log = LeArquivo(atual);
        if (caso.gira) {
            EXPECT_EQ(LeArquivo(anterior2), std::string(caso.tamanho, 'a'));
            EXPECT_EQ(BitsAlheios(anterior2), 0u);
            // 20 characters of stamp, 4 of "nova" and 2 of CR LF: after a rotation the log holds
            // only the new line.
            EXPECT_EQ(log.size(), 26u);
        } else {
            EXPECT_FALSE(fs::exists(anterior2));
            EXPECT_EQ(log.size(), caso.tamanho + 26u);
        }
        EXPECT_EQ(log.substr(log.size() - 6), "nova\r\n");
    }
}

TEST_F(LogTeste, SinalDuranteAEsperaPelaTravaNaoPerdeALinha) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs a handler only once the blocking call returns: the lock would never be released.
    GTEST_SKIP() << "sinais adiados pelo ThreadSanitizer";
#endif
    const int fd = open((dir + "/Dbvia1.log").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // flock belongs to the open file and not to the process, so GravaLog, opening the same file
    // again, has to wait for this lock even within one process.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    TravaAlheia = fd;
    // Without SA_RESTART the signal ends the waiting flock with EINTR.
    struct sigaction acao {}, antes {};
    acao.sa_handler = SoltaTrava;
    sigemptyset(&acao.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &acao, &antes), 0);
    itimerval timer{};
    // It fires once, after 0.2 seconds, as the interval stays zero. By then GravaLog is expected
    // to be waiting for the lock.
    timer.it_value.tv_usec = 200000;
    ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);
    // The wait is interrupted while the handler frees the lock. GravaLog has to ask for the lock
    // again; taking the interruption for a failure would drop the line.
    dbvia::GravaLog("depois do sinal");
    sigaction(SIGALRM, &antes, nullptr);
    EXPECT_EQ(TravaAlheia, -1) << "o sinal não chegou";
    const std::string log = LeArquivo(dir + "/Dbvia1.log");
    EXPECT_EQ(log.size() > 20 ? log.substr(20) : log, "depois do sinal\r\n");
}

TEST_F(LogTeste, DoisProcessosEDuasThreadsNaoPerdemLinhas) {
    // 2 processes x 2 threads x N lines of ~500 bytes: several rotations.
    constexpr int N = 1500;
    auto escreve = [](char quem) {
        const std::string corpo(480, quem);
        for (int i = 0; i < N; ++i) dbvia::GravaLog((std::string(1, quem) + std::to_string(i) + ":" + corpo).c_str());
    };
    // The process is split before any thread exists, since a fork copies only the calling thread.
    // The child leaves through _exit, so it does not run the rest of the tests or their clean-up.
    pid_t filho = fork();
    ASSERT_GE(filho, 0);
    const char a = filho == 0 ? 'A' : 'C', b = filho == 0 ? 'B' : 'D';
    std::thread t1(escreve, a), t2(escreve, b);
    t1.join();
    t2.join();
    if (filho == 0) _exit(0);
    int estado = 0;
    waitpid(filho, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado));

    // Dbvia2 holds the older lines, so it has to come first for the numbers of each writer to rise
    // across the two files.
    const std::string todos = LeArquivo(dir + "/Dbvia2.log") + LeArquivo(dir + "/Dbvia1.log");
    EXPECT_FALSE(fs::exists(dir + "/Dbvia3.log"));
    const std::regex linha("^" + Data + R"(([ABCD])(\d+):(A{480}|B{480}|C{480}|D{480})$)");
    // Rotation copies then truncates under the lock, so Dbvia2+Dbvia1 is a suffix of
    // the global write order: a writer either has no line left (it finished before the
    // oldest survivor) or a gap-free run that ends at its last line, N-1.
    std::map<char, int> ultimo{{'A', -1}, {'B', -1}, {'C', -1}, {'D', -1}};
    std::istringstream in(todos);
    std::string l;
    int linhas = 0;
    while (std::getline(in, l, '\n')) {
        ASSERT_FALSE(l.empty());
        ASSERT_EQ(l.back(), '\r') << "linha partida";
        l.pop_back();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, linha)) << "linha misturada: " << l.substr(0, 60);
        const char quem = m[1].str()[0];
        const int n = std::stoi(m[2]);
        ASSERT_EQ(m[3].str()[0], quem);
        // The first surviving line of a writer may have any number, because earlier ones went with
        // older generations. From then on each number must follow the last by one.
        if (ultimo[quem] >= 0) {
            EXPECT_EQ(n, ultimo[quem] + 1) << quem;
        }
        ultimo[quem] = n;
        ++linhas;
    }
    for (auto [quem, n] : ultimo) {
        if (n >= 0) {
            EXPECT_EQ(n, N - 1) << quem;
        }
    }
    // Dbvia2 was over 1048576 bytes when it rotated, and a line takes at most 508: 486 of text and
    // 22 of stamp and line end. That makes at least 2065 lines in that file alone.
    EXPECT_GT(linhas, 2000);
}

// In a folder another user can write, the log's names may lead elsewhere:
// nothing is written through them, and the line is dropped without a word.
TEST_F(LogTeste, NomesQueLevamAOutroArquivoNaoRecebemNada) {
    const std::string atual = dir + "/Dbvia1.log", anterior2 = dir + "/Dbvia2.log";
    const std::string privado = dir + "/privado";
    // One byte above the limit, so that the next GravaLog has to rotate and reach for the name
    // Dbvia2.log.
    const std::string grande(1048577, 'a');
    const passwd *ninguem = getpwnam("nobody");
    auto deNinguem = [&](const std::string &caminho) {
        std::ofstream(caminho, std::ios::binary | std::ios::trunc) << "de outro\n";
        ASSERT_EQ(chown(caminho.c_str(), ninguem->pw_uid, ninguem->pw_gid), 0);
        ASSERT_EQ(chmod(caminho.c_str(), 0666), 0);
    };
    struct Caso {
        const char *nome;
        bool soComoRoot;
        // The preparation is stored and not run here, because each case needs the clean-up at the
        // top of the loop to come first.
        std::function<void()> prepara;
        std::string intocado, conteudo;
    };
    const Caso casos[] = {
        {"Dbvia1 link simbolico", false, [&] { fs::create_symlink(privado, atual); }, privado, "segredo\n"},
        {"Dbvia1 link fisico", false, [&] { fs::create_hard_link(privado, atual); }, privado, "segredo\n"},
        {"Dbvia2 link simbolico na rotacao", false,
         [&] {
             std::ofstream(atual, std::ios::binary) << grande;
             fs::create_symlink(privado, anterior2);
         },
         privado, "segredo\n"},
        {"Dbvia1 de outro usuario", true, [&] { deNinguem(atual); }, atual, "de outro\n"},
        {"Dbvia2 de outro usuario na rotacao", true,
         [&] {
             std::ofstream(atual, std::ios::binary) << grande;
             deNinguem(anterior2);
         },
         anterior2, "de outro\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Giving a file to another user takes root, and the user nobody must exist. The pointer is
        // tested here, before any case that would read it.
        if (c.soComoRoot && (geteuid() != 0 || ninguem == nullptr)) continue;
        for (const std::string &f : {atual, anterior2, privado})
            fs::remove(f);
        std::ofstream(privado, std::ios::binary) << "segredo\n";
        ASSERT_EQ(chmod(privado.c_str(), 0600), 0);
        c.prepara();
        dbvia::GravaLog("linha");
        EXPECT_TRUE(LeArquivo(c.intocado) == c.conteudo) << "escrito através do nome";
    }
    // A rotation whose previous generation cannot be written still starts a new log.
    for (const std::string &f : {atual, anterior2})
        fs::remove(f);
    // The copy to the old generation is refused because of the link, but the log is still emptied.
    // Otherwise it would stay above the limit and grow without bound.
    std::ofstream(atual, std::ios::binary) << grande;
    fs::create_symlink(privado, anterior2);
    dbvia::GravaLog("nova");
    EXPECT_EQ(LeArquivo(atual).size(), 26u);
    EXPECT_TRUE(fs::is_symlink(anterior2));
}

// A FIFO named Dbvia1.log and kept full by another process must not hold the
// caller (in the window, the GUI thread); the call runs in a child, watched.
TEST_F(LogTeste, FifoCheiaNaoPrendeAChamada) {
    const std::string atual = dir + "/Dbvia1.log";
    ASSERT_EQ(mkfifo(atual.c_str(), 0600), 0);
    // Opened for both reading and writing, a FIFO in Linux does not wait for another process. It
    // also keeps a reader present, so a writer finds it full and not without a reader.
    const int cheia = open(atual.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(cheia, 0);
    const std::string bloco(4096, 'x');
    // In non-blocking mode write returns -1 once the FIFO has no room, which ends the loop.
    while (write(cheia, bloco.data(), bloco.size()) > 0) {
    }
    pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        dbvia::GravaLog("linha");
        _exit(0);
    }
    // A generous guard, only so that a hang fails instead of stopping the suite.
    int estado = 0;
    pid_t r = 0;
    // 600 waits of 0.1 second give the child about a minute. WNOHANG returns 0 while it is still
    // running, and that same 0 is what marks it as stuck below.
    for (int i = 0; i < 600 && (r = waitpid(filho, &estado, WNOHANG)) == 0; ++i)
        usleep(100000);
    if (r == 0) {
        kill(filho, SIGKILL);
        waitpid(filho, &estado, 0);
    }
    // The child has been collected by now, killed if need be, so the descriptor is closed before
    // an assertion can leave the test.
    close(cheia);
    ASSERT_NE(r, 0) << "a chamada ficou presa na FIFO";
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    EXPECT_TRUE(fs::is_fifo(atual));
}

TEST(IniTeste, SecoesChavesPadroesECorte) {
    const std::string ini = "; comentário\n[bdados]\nSERVER = servidor.local \nSenha=\n[Aplicacao]\nNome=\"Meu App\"\n";
    struct Caso {
        const char *secao, *chave, *padrao, *esperado;
    };
    // Section and key match whatever their case, and blanks around the value and the surrounding
    // quotes are removed. A key present with no value gives an empty text; only an absent key or
    // section gives the default.
    for (Caso c : {Caso{"BDados", "Server", "127.0.0.1", "servidor.local"},
                   Caso{"BDados", "Senha", "x", ""},
                   Caso{"BDados", "Usuario", "sa", "sa"},
                   Caso{"Aplicacao", "Nome", "Dbvia.dll", "Meu App"},
                   Caso{"Outra", "Server", "p", "p"}}) {
        EXPECT_EQ(dbvia::LeValorIni(ini, c.secao, c.chave, c.padrao, 49), c.esperado) << c.chave;
    }
    // The last argument is the longest value returned: of the 60 characters, 49 remain.
    EXPECT_EQ(dbvia::LeValorIni("[BDados]\nServer=" + std::string(60, 's'), "BDados", "Server", "", 49),
              std::string(49, 's'));
}

TEST(TextoConexaoTeste, PadroesECorteEm49) {
    // With empty arguments and no INI, each field falls back to its built-in default.
    const dbvia::ArgumentosConexao vazios{"", "", "", "", "", ""};
    EXPECT_EQ(dbvia::ComporTextoConexao(vazios, "/nao/existe.ini"),
              "DRIVER={SQL Server};SERVER=127.0.0.1;UID=sa;PWD=;APP=Dbvia.dll;DATABASE=;LANGUAGE=Portugu\xEAs");
    // The cut at 49 also applies to a value passed as an argument, not only to one read from the
    // INI. The fields after the server must still follow it intact.
    const std::string servidor(60, 'x');
    const dbvia::ArgumentosConexao longo{"FreeTDS", "App", "Banco", servidor.c_str(), "u", "p"};
    EXPECT_EQ(dbvia::ComporTextoConexao(longo, "/nao/existe.ini"),
              "DRIVER={FreeTDS};SERVER=" + std::string(49, 'x') +
                  ";UID=u;PWD=p;APP=App;DATABASE=Banco;LANGUAGE=Portugu\xEAs");
}
