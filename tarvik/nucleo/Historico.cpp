#include "Historico.h"

#include "shell/Cp1252.h"

#include <QUuid>

namespace nucleo {

namespace {

ArgumentoFormato TextoOuNulo(const QString &texto) {
    if (texto.isEmpty()) return Trecho{"NULL"};
    return Dado{ParaBanco(texto)};
}

} // namespace

bool ComHistorico(Sessao &s) {
    if (!s.autoria.comHistorico && s.Livre()) s.autoria.comHistorico = s.Executa(Comando::HistoricoExiste) > 0;
    return s.autoria.comHistorico.value_or(false);
}

QString AvisoSemHistorico(Sessao &s) {
    const std::string sgbd = s.bd.NomeSgbd();
    const char *pasta = sgbd.find("SQLite") != std::string::npos       ? "sqlite"
                        : sgbd.find("PostgreSQL") != std::string::npos ? "postgresql"
                                                                        : "sqlserver";
    return QString::fromUtf8("Histórico de alterações desligado: este banco não tem a tabela tConfHistorico "
                             "(o script db/%1/historico.sql a cria).")
        .arg(pasta);
}

Registro::Registro(Sessao &s) : sessao(s), idGravacao(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

bool Registro::Escreve(int32_t id, char status, const Entrada &e, const QString &antes, const QString &depois) {
    const Autoria &a = sessao.autoria;
    return sessao.Executa(Comando::InsereHistorico,
                          {Dado{ParaBanco(idGravacao)}, TextoOuNulo(a.idLote), id, Trecho{std::string(1, status)}, e.secao,
                           e.token, TextoOuNulo(antes), TextoOuNulo(depois), Dado{ParaBanco(a.usuario)},
                           Dado{ParaBanco(a.estacao)}, Dado{ParaBanco(a.origem)}}) >= 0;
}

} // namespace nucleo
