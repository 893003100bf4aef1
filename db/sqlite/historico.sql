-- Change history: one row per changed value, written in the same
-- transaction as the values. Adds only this table; safe on a database in use.
CREATE TABLE IF NOT EXISTS tConfHistorico (
  IdHistorico   INTEGER PRIMARY KEY AUTOINCREMENT,
  IdGravacao    VARCHAR(40) NOT NULL,
  IdLote        VARCHAR(40),
  IdVeiculo     INTEGER NOT NULL,
  Status        VARCHAR(1) NOT NULL,
  Secao         INTEGER NOT NULL,
  Token         INTEGER NOT NULL,
  ValorAnterior VARCHAR(255),
  ValorNovo     VARCHAR(255),
  Usuario       VARCHAR(100) NOT NULL DEFAULT '',
  Estacao       VARCHAR(100) NOT NULL DEFAULT '',
  UsuarioBanco  VARCHAR(100),
  Origem        VARCHAR(20) NOT NULL,
  -- When the row was written: SQLite reads CURRENT_TIMESTAMP per statement.
  DataHora      TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE INDEX IF NOT EXISTS ixHistoricoDono ON tConfHistorico (IdVeiculo, Status, DataHora);
CREATE INDEX IF NOT EXISTS ixHistoricoGravacao ON tConfHistorico (IdGravacao);
