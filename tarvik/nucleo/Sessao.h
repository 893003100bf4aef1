// One connection of the core: its statements in their dialect, and the
// catalogue that the values are matched to.
#pragma once

#include "Catalogo.h"
#include "Direitos.h"
#include "nucleo/banco/uBDados.h"
#include "nucleo/sql/Comandos.h"

namespace nucleo {

// Who saves, from where, whether this database keeps a history and what its
// login may do; kept by the caller for the life of a connection.
struct Autoria {
    QString origem = "janela"; // janela, importacao, linha-de-comando, lote, restauracao
    QString usuario;           // the operating-system login
    QString estacao;           // the host name
    QString idLote;            // the fleet change that made the save, if any
    std::optional<bool> comHistorico;
    bool avisouSemHistorico = false;
    Direitos direitos; // read at connect (LeDireitos)
};

// The login and host of this process.
Autoria AutoriaLocal(const QString &origem);

class Sessao {
  public:
    Sessao(TBDados &banco, Dialeto dialetoDoBanco, Catalogo &catalogoLido, Autoria &autoriaDaSessao)
        : bd(banco), dialeto(dialetoDoBanco), catalogo(catalogoLido), autoria(autoriaDaSessao) {}

    int32_t Executa(Comando comando, const std::vector<ArgumentoFormato> &argumentos = {});
    // Rolls back; a connection that cannot even roll back is dropped.
    void Desfaz(Comando rollback = Comando::Rollback);
    bool Livre() const { return bd.Livre(); }
    // Several statements per call: where the driver takes them, on
    // PostgreSQL. SQL Server's batches differ (statements without a row
    // count give no result, and a failing statement does not stop the rest
    // of a batch unless XACT_ABORT is on), and are not tried until they can
    // be run against a server.
    bool EmLotes() { return dialeto == Dialeto::Padrao && bd.EmLotes(); }

    TBDados &bd;
    const Dialeto dialeto;
    Catalogo &catalogo; // replaced when a read finds it changed (ConfereCatalogo)
    Autoria &autoria;
};

Resultado SemConexao();

// Told with a failure when a statement of it ran out of time.
QString AvisoDeTempoLimite(int32_t segundos);
// The limit that made the last statement fail, in words, when it was one:
// SQLite's wait for another connection's write, PostgreSQL's lock table or
// lock wait. Empty otherwise.
QString LimiteAtingido(Sessao &sessao);
// Whether the last statement failed because the database refused this
// login the write (a privilege, a row-level policy).
bool RecusadoPorPermissao(Sessao &sessao);

} // namespace nucleo
