-- Change history: one row per changed value, written in the same
-- transaction as the values. Adds only this table; safe on a database in use.
CREATE TABLE IF NOT EXISTS tConfHistorico (
  IdHistorico   SERIAL PRIMARY KEY,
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
  UsuarioBanco  VARCHAR(100) DEFAULT current_user,
  Origem        VARCHAR(20) NOT NULL,
  DataHora      TIMESTAMP NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX IF NOT EXISTS ixHistoricoDono ON tConfHistorico (IdVeiculo, Status, DataHora);
CREATE INDEX IF NOT EXISTS ixHistoricoGravacao ON tConfHistorico (IdGravacao);
-- DataHora is when the row was written: CURRENT_TIMESTAMP would be when its
-- transaction began, before a wait for another save. Also for a table made
-- by an older version of this script.
ALTER TABLE tConfHistorico ALTER COLUMN DataHora SET DEFAULT clock_timestamp();
