/*
 * Writes the API's answers and maps core failures to them. A failed step is thrown as a Recusa by
 * Exige or Recusar, which unwinds the route, and RespondeRecusa turns it into the JSON answer.
 * TipoDe and StatusDe name the same failure in two ways, so a new Falha needs a case in both. JSON
 * and downloads share one set of protective headers.
 */
#include "Respostas.h"

#include "nucleo/Sessao.h"
#include "nucleo/banco/uBDados.h"

#include <QJsonDocument>

namespace servidor {

void Recusar(int status, const QString &tipo, const QString &mensagem) {
    throw Recusa{status, tipo, mensagem, {}};
}

QString TipoDe(nucleo::Falha falha) {
    using nucleo::Falha;
    switch (falha) {
    case Falha::Nenhuma: return "ok";
    case Falha::SemConexao: return "sem-conexao";
    case Falha::Banco: return "banco";
    case Falha::NaoEncontrado: return "nao-encontrado";
    case Falha::NaoEditavel: return "nao-editavel";
    case Falha::Entrada: return "entrada";
    case Falha::Regra: return "regra";
    case Falha::Regras: return "regras";
    case Falha::NaoIniciou: return "nao-iniciou";
    case Falha::NaoConfirmou: return "nao-confirmou";
    case Falha::Conflito: return "conflito";
    case Falha::Divergencia: return "divergencia";
    case Falha::PerfilMudou: return "perfil-mudou";
    case Falha::NomeRecusado: return "nome-recusado";
    case Falha::LoginRecusado: return "login-recusado";
    case Falha::SemPermissao: return "sem-permissao";
    case Falha::CatalogoMudou: return "catalogo-mudou";
    case Falha::VeiculoMudou: return "veiculo-mudou";
    }
    // Reached only by a value outside the enum; it pairs with the 503 that StatusDe gives in that
    // case, the same as for Banco.
    return "banco";
}

int StatusDe(nucleo::Falha falha) {
    using nucleo::Falha;
    switch (falha) {
    case Falha::Nenhuma: return 200;
    case Falha::Entrada: return 400;
    case Falha::LoginRecusado: return 401;
    case Falha::SemPermissao: return 403;
    case Falha::NaoEncontrado: return 404;
    // A 409 means that something changed underneath the request, while the 422 group below is for
    // requests refused by what they ask.
    case Falha::Conflito:
    case Falha::Divergencia:
    case Falha::PerfilMudou:
    case Falha::CatalogoMudou:
    case Falha::VeiculoMudou: return 409;
    case Falha::NaoEditavel:
    case Falha::Regra:
    case Falha::Regras:
    case Falha::NomeRecusado: return 422;
    case Falha::SemConexao:
    case Falha::Banco:
    case Falha::NaoIniciou:
    case Falha::NaoConfirmou: return 503;
    }
    return 503;
}

// Returns only on success. Falha::SemPermissao, for instance, leaves as 403 "sem-permissao" with
// the outcome's own message and no extra keys.
void Exige(const nucleo::Resultado &r) {
    if (r.Ok()) return;
    Recusar(StatusDe(r.falha), TipoDe(r.falha), r.mensagem);
}

namespace {

// Data, never a page: a browser that opens it must not run what a stored name holds.
void CabecalhosDeDados(httplib::Response &res) {
    res.set_header("X-Content-Type-Options", "nosniff");
    // frame-ancestors is listed apart because default-src does not cover it.
    res.set_header("Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'");
    // Answers can hold session and vehicle data, which no cache should keep.
    res.set_header("Cache-Control", "no-store");
}

} // namespace

void RespondeArquivo(httplib::Response &res, const std::string &conteudo, const std::string &nome,
                     const char *tipo) {
    res.status = 200;
    CabecalhosDeDados(res);
    // nome goes between the quotes unescaped, so it must hold no quote or line break. The
    // attachment form makes a browser save the file instead of showing it.
    res.set_header("Content-Disposition", "attachment; filename=\"" + nome + "\"");
    res.set_content(conteudo, tipo);
}

void Responde(httplib::Response &res, int status, const QJsonObject &corpo) {
    res.status = status;
    CabecalhosDeDados(res);
    res.set_content(QJsonDocument(corpo).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

void RespondeRecusa(httplib::Response &res, const Recusa &recusa) {
    // The extra keys go in first, so that tipo and mensagem win if extra uses the same names.
    QJsonObject corpo = recusa.extra;
    corpo["tipo"] = recusa.tipo;
    corpo["mensagem"] = recusa.mensagem;
    Responde(res, recusa.status, corpo);
}

} // namespace servidor
