/*
 * Collects the login and password of a run from the option, the environment, the connection text
 * or the terminal. DefineLoginDaOpcao must be called before either credentials function, since
 * both read the login it stores. Values from every source pass through Confere before a
 * Credenciais is built. Prompts go to stderr, which keeps standard output free for data.
 */
#include "Senha.h"

#include "Status.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace cli {

namespace {

// Unset and empty differ: an option given as empty text still takes precedence over the login in
// the connection text.
std::optional<QString> loginDaOpcao;

bool EntradaEhTerminal() { return isatty(STDIN_FILENO) == 1; }

// One line of standard input; echo off while it is typed when secreta.
QString LeLinha(const QString &pergunta, bool secreta) {
    fprintf(stderr, "%s", pergunta.toLocal8Bit().constData());
    fflush(stderr);
    termios antes{};
    // True only when the terminal's settings were actually read, so with piped input nothing is
    // changed and nothing is restored from an unfilled structure.
    const bool semEco = secreta && tcgetattr(STDIN_FILENO, &antes) == 0;
    if (semEco) {
        termios sem = antes;
        sem.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &sem);
    }
    std::string linha;
    // Up to 256 bytes fit without moving the string, so Apaga reaches the only block it used;
    // growth would leave a copy in freed memory.
    linha.reserve(256);
    for (int c = fgetc(stdin); c != EOF && c != '\n'; c = fgetc(stdin))
        linha += static_cast<char>(c);
    if (semEco) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
        // The operator's Enter was not echoed, so the line is ended here.
        fprintf(stderr, "\n");
    }
    const QString lida = QString::fromLocal8Bit(linha);
    Segredo::Apaga(linha);
    return lida;
}

QString LoginDaExecucao(const std::string &textoConexao) {
    return loginDaOpcao ? *loginDaOpcao : LoginDoTexto(textoConexao);
}

Credenciais Confere(const QString &login, const QString &senha) {
    if (const std::optional<QString> p = ProblemaNoLogin(login)) Recusa(Invalido, *p);
    if (const std::optional<QString> p = ProblemaNaSenha(senha)) Recusa(Invalido, *p);
    return Credenciais::De(login, senha);
}

// Read once and taken out of the environment: the programs this run starts need not see it.
std::optional<QString> SenhaDoAmbiente() {
    // The variable is gone after the first read, so the static keeps the value for later calls. A
    // variable that is set but empty still counts as a password.
    static const std::optional<QString> senha = []() -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet("TARVIK_SENHA")) return std::nullopt;
        const QString s = qEnvironmentVariable("TARVIK_SENHA");
        qunsetenv("TARVIK_SENHA");
        return s;
    }();
    return senha;
}

} // namespace

void DefineLoginDaOpcao(const std::optional<QString> &login) { loginDaOpcao = login; }

std::optional<Credenciais> CredenciaisDaExecucao(const std::string &textoConexao) {
    // Read before any decision, so the variable leaves the environment even when this function
    // returns none.
    const std::optional<QString> senha = SenhaDoAmbiente();
    if (!loginDaOpcao && !senha) return std::nullopt;
    const QString login = LoginDaExecucao(textoConexao);
    if (login.isEmpty())
        Recusa(Invalido, "TARVIK_SENHA foi dada sem login: use --login, ou UID no texto de conexão.");
    if (senha) return Confere(login, *senha);
    if (!EntradaEhTerminal()) return Confere(login, QString()); // the server says whether it needs one
    return Confere(login, LeLinha(QString::fromUtf8("Senha de %1: ").arg(login), true));
}

// Does not consult TARVIK_SENHA, so the password is always typed; the login is asked for only when
// none is known.
std::optional<Credenciais> PerguntaCredenciais(const std::string &textoConexao) {
    if (!EntradaEhTerminal()) return std::nullopt;
    QString login = LoginDaExecucao(textoConexao);
    if (login.isEmpty()) login = LeLinha("Login: ", false);
    return Confere(login, LeLinha(QString::fromUtf8("Senha de %1: ").arg(login), true));
}

} // namespace cli
