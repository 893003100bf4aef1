#include "Sessao.h"

#include "plataforma/Erros.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace nucleo {

int32_t Sessao::Executa(Comando comando, const std::vector<ArgumentoFormato> &argumentos) {
    return bd.Executa(MontaComando(comando, dialeto, argumentos));
}

void Sessao::Desfaz(Comando rollback) {
    if (Executa(rollback) < 0) bd.Derruba();
}

Autoria AutoriaLocal(const QString &origem) {
    Autoria a;
    a.origem = origem;
    const passwd *pw = getpwuid(getuid());
    a.usuario = pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
    a.estacao = QSysInfo::machineHostName();
    return a;
}

Resultado SemConexao() {
    return Falhou(Falha::SemConexao, QString::fromUtf8("Sem conexão com o servidor.\nAguarde a reconexão e tente novamente."));
}

QString AvisoDeTempoLimite(int32_t segundos) {
    return QString::fromUtf8("O banco de dados não respondeu em %1 s (TempoLimite): o comando foi cancelado.")
        .arg(segundos);
}

} // namespace nucleo
