-- Change history: one row per changed value, written in the same
-- transaction as the values. Adds only this table; safe on a database in use.
IF OBJECT_ID('tConfHistorico', 'U') IS NULL
CREATE TABLE tConfHistorico (
  IdHistorico   INT IDENTITY(1,1) PRIMARY KEY,
  IdGravacao    VARCHAR(40) NOT NULL,
  IdLote        VARCHAR(40) NULL,
  IdVeiculo     INT NOT NULL,
  Status        VARCHAR(1) NOT NULL,
  Secao         INT NOT NULL,
  Token         INT NOT NULL,
  ValorAnterior VARCHAR(255) NULL,
  ValorNovo     VARCHAR(255) NULL,
  Usuario       VARCHAR(100) NOT NULL DEFAULT '',
  Estacao       VARCHAR(100) NOT NULL DEFAULT '',
  UsuarioBanco  VARCHAR(100) NULL DEFAULT SUSER_SNAME(),
  Origem        VARCHAR(20) NOT NULL,
  -- When the row was written: GETDATE() is read per statement, not per transaction.
  DataHora      DATETIME NOT NULL DEFAULT GETDATE()
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = 'ixHistoricoDono')
CREATE INDEX ixHistoricoDono ON tConfHistorico (IdVeiculo, Status, DataHora)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = 'ixHistoricoGravacao')
CREATE INDEX ixHistoricoGravacao ON tConfHistorico (IdGravacao)
GO
