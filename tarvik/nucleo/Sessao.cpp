#include "Sessao.h"

#include "plataforma/Erros.h"

namespace nucleo {

int32_t Sessao::Executa(Comando comando, const std::vector<ArgumentoFormato> &argumentos) {
    return bd.Executa(MontaComando(comando, dialeto, argumentos));
}

void Sessao::Desfaz(Comando rollback) {
    if (Executa(rollback) < 0) bd.Derruba();
}

Resultado SemConexao() {
    return Falhou(Falha::SemConexao, QString::fromUtf8("Sem conexão com o servidor.\nAguarde a reconexão e tente novamente."));
}

} // namespace nucleo
