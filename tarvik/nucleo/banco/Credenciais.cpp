#include "Credenciais.h"

#include "dbvia.h"
#include "texto/Cp1252.h"

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

std::string Minusculas(std::string_view s) {
    std::string m(s);
    for (char &c : m)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return m;
}

std::string_view Aparado(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The attributes of a connection text, each "key=value" as written: a ';'
// inside braces belongs to the value, and "}}" is a brace inside them.
std::vector<std::string_view> Atributos(std::string_view texto) {
    std::vector<std::string_view> atributos;
    size_t inicio = 0, i = 0;
    bool emChaves = false;
    for (; i < texto.size(); ++i) {
        const char c = texto[i];
        if (emChaves) {
            if (c == '}' && i + 1 < texto.size() && texto[i + 1] == '}')
                ++i;
            else if (c == '}')
                emChaves = false;
        } else if (c == '{') {
            emChaves = true;
        } else if (c == ';') {
            atributos.push_back(texto.substr(inicio, i - inicio));
            inicio = i + 1;
        }
    }
    atributos.push_back(texto.substr(inicio));
    return atributos;
}

std::string Chave(std::string_view atributo) {
    const size_t igual = atributo.find('=');
    return igual == std::string_view::npos ? std::string() : Minusculas(Aparado(atributo.substr(0, igual)));
}

std::string Valor(std::string_view atributo) {
    std::string_view v = Aparado(atributo.substr(atributo.find('=') + 1));
    if (v.size() < 2 || v.front() != '{' || v.back() != '}') return std::string(v);
    std::string sem;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        sem += v[i];
        if (v[i] == '}' && v[i + 1] == '}') ++i;
    }
    return sem;
}

bool EhChaveDeLogin(const std::string &chave) {
    return chave == "uid" || chave == "username" || chave == "user";
}
bool EhChaveDeSenha(const std::string &chave) { return chave == "pwd" || chave == "password"; }

} // namespace

Credenciais Credenciais::De(const QString &login, const QString &senha) {
    std::string bytes = ParaBanco(senha);
    Credenciais c{login, Segredo(bytes)};
    Segredo::Apaga(bytes);
    return c;
}

std::optional<QString> ProblemaNoLogin(const QString &login) {
    if (login.trimmed().isEmpty()) return QString::fromUtf8("Informe o login.");
    if (login.trimmed() != login)
        return QString::fromUtf8("O login não pode começar nem terminar com espaço.");
    for (const QChar c : login)
        if (c == ';' || c == '{' || c == '}' || c == '=' || c.unicode() < 0x20)
            return QString::fromUtf8("O login não pode conter ; { } = nem caracteres de controle.");
    if (ForaDoCp1252(login))
        return QString::fromUtf8("O login contém um caractere que o banco de dados não recebe.");
    return std::nullopt;
}

std::optional<QString> ProblemaNaSenha(const QString &senha) {
    // A NUL would end the text before the driver reads the rest.
    if (ForaDoCp1252(senha))
        return QString::fromUtf8(
            "A senha contém um caractere que a conexão com o banco de dados não transmite.");
    return std::nullopt;
}

QString LoginDoTexto(const std::string &textoConexao) {
    QString login;
    for (std::string_view a : Atributos(textoConexao))
        if (EhChaveDeLogin(Chave(a)) && login.isEmpty()) login = DoBanco(Valor(a));
    return login;
}

Segredo ComCredenciais(const std::string &textoConexao, const Credenciais &credenciais) {
    const std::string login = ParaBanco(credenciais.login);
    const std::string &senha = credenciais.senha.Bytes();
    std::string texto;
    // Room for every doubled brace up front: a growing buffer would leave copies behind.
    texto.reserve(textoConexao.size() + login.size() + 2 * senha.size() + 16);
    for (std::string_view a : Atributos(textoConexao)) {
        const std::string chave = Chave(a);
        if (Aparado(a).empty() || EhChaveDeLogin(chave) || EhChaveDeSenha(chave)) continue;
        texto.append(a).append(";");
    }
    texto.append("UID=").append(login).append(";PWD={");
    for (const char c : senha) {
        texto += c;
        if (c == '}') texto += '}';
    }
    texto += '}';
    Segredo composto(texto);
    Segredo::Apaga(texto);
    return composto;
}

std::optional<DiagnosticoDeConexao> DiagnosticoDaFalha(TConexaoSql *conexao) {
    char estado[6] = {0};
    int32_t nativo = 0;
    if (UltimoDiagnostico(conexao, estado, sizeof estado, &nativo) != 0) return std::nullopt;
    char mensagem[600] = {0};
    UltimaMensagem(conexao, mensagem, sizeof mensagem);
    return DiagnosticoDeConexao{estado, nativo, mensagem};
}

bool LoginRecusado(const DiagnosticoDeConexao &d) {
    // SQLSTATE class 28 is "invalid authorization" (SQL Server and FreeTDS
    // report it, 18456 "Login failed"); psqlodbc reports every failed
    // connection as 08001, and only libpq's or the server's message tells.
    if (d.estado.rfind("28", 0) == 0 || d.nativo == 18456) return true;
    if (d.estado != "08001") return false;
    static const std::array<std::string_view, 5> sinais = {
        "fe_sendauth",                    // libpq: the server wants a password and none was given
        "password authentication failed", // a wrong password, or no such login
        "tipo senha falhou",              // the same from a server that speaks Portuguese
        "authentication failed for user", // other methods (md5, scram, ident)
        "pg_hba.conf rejects connection", // no entry lets this login in
    };
    for (std::string_view s : sinais)
        if (d.mensagem.find(s) != std::string::npos) return true;
    // Under trust a login that does not exist is told by name.
    return d.mensagem.find("role \"") != std::string::npos && d.mensagem.find("exist") != std::string::npos;
}
