/*
 * Runs the core's statements in the session's dialect and turns the last database diagnosis into
 * something the callers can tell the user. It also identifies who is running the process, for the
 * record of a save. LimiteAtingido and RecusadoPorPermissao choose between native codes and
 * SQLSTATE according to the database.
 */
#include "Sessao.h"

#include "nucleo/banco/ConectaSessao.h"
#include "texto/Erros.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace nucleo {

int32_t Sessao::Executa(Comando comando, const std::vector<ArgumentoFormato> &argumentos) {
    return bd.Executa(MontaComando(comando, dialeto, argumentos));
}

// Only a negative result is a failure, as a rollback returns no columns. Dropping the connection
// keeps later statements out of a transaction that may still be open.
void Sessao::Desfaz(Comando rollback) {
    if (Executa(rollback) < 0) bd.Derruba();
}

Autoria AutoriaLocal(const QString &origem) {
    Autoria a;
    a.origem = origem;
    // getpwuid gives null when the user id has no entry, as can happen in a container; the USER
    // variable then stands in.
    const passwd *pw = getpwuid(getuid());
    a.usuario = pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
    a.estacao = QSysInfo::machineHostName();
    return a;
}

QString LimiteAtingido(Sessao &s) {
    const std::optional<TBDados::Diagnostico> d = s.bd.UltimoDiagnostico();
    if (!d) return {};
    if (s.bd.NomeSgbd().find("SQLite") != std::string::npos) {
        // SQLITE_BUSY, SQLITE_LOCKED
        if (d->nativo == 5 || d->nativo == 6)
            return QString::fromUtf8("o banco estava ocupado com outra gravação e a espera de %1 s acabou")
                .arg(EsperaNoSqliteSegundos);
        return {};
    }
    if (d->estado == "53200")
        return QString::fromUtf8("o servidor ficou sem memória para travas (max_locks_per_transaction)");
    if (d->estado == "55P03")
        return QString::fromUtf8("a espera por uma trava passou do limite do servidor (lock_timeout)");
    if (d->estado == "57014")
        return QString::fromUtf8("o comando passou do tempo limite do servidor (statement_timeout)");
    return {};
}

// Without a diagnosis the answer is false, so an unexplained failure is not reported as a refusal.
bool RecusadoPorPermissao(Sessao &s) {
    const std::optional<TBDados::Diagnostico> d = s.bd.UltimoDiagnostico();
    if (!d) return false;
    // SQL Server: permission denied on an object or a column, a security policy's block predicate.
    if (s.dialeto == Dialeto::Tsql) return d->nativo == 229 || d->nativo == 230 || d->nativo == 33504;
    return d->estado == "42501";
}

Resultado SemConexao() {
    return Falhou(Falha::SemConexao,
                  QString::fromUtf8("Sem conexão com o servidor.\nAguarde a reconexão e tente novamente."));
}

QString AvisoDeTempoLimite(int32_t segundos) {
    return QString::fromUtf8("O banco de dados não respondeu em %1 s: o comando foi cancelado.")
        .arg(segundos);
}

} // namespace nucleo
