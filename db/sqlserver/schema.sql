-- Tarvik configuration database, Transact-SQL (SQL Server, production).
CREATE TABLE tVeiculoConfig (
  Secao      INT NOT NULL,
  Token      INT NOT NULL,
  Tipo       VARCHAR(400) NOT NULL DEFAULT '',
  Numero     INT NOT NULL DEFAULT 0,
  Sufixo     VARCHAR(400) NOT NULL DEFAULT '',
  Faixa      VARCHAR(400) NOT NULL DEFAULT '',
  Descricao  VARCHAR(400) NOT NULL DEFAULT '',
  Extra      VARCHAR(400) NOT NULL DEFAULT '',
  CONSTRAINT pkVeiculoConfig PRIMARY KEY (Secao, Token)
)
GO

CREATE TABLE tConfVeiculo (
  IdVeiculo  INT NOT NULL,
  Secao      INT NOT NULL,
  Token      INT NOT NULL,
  Status     VARCHAR(1) NOT NULL,
  Valor      VARCHAR(255) NULL,
  CONSTRAINT pkConfVeiculo PRIMARY KEY (IdVeiculo, Secao, Token, Status)
)
GO

CREATE TABLE tConfigCtrl (
  IdSequencia INT NOT NULL DEFAULT 0,
  IdVeiculo   INT NOT NULL,
  Secao       INT NOT NULL,
  Status      VARCHAR(1) NOT NULL,
  Data        VARCHAR(40) NOT NULL,
  Ref1        VARCHAR(100) NULL,
  Ref2        VARCHAR(100) NULL
)
GO
-- One control row per owner, section and status, also when two operators save at once.
CREATE UNIQUE INDEX ixConfigCtrl ON tConfigCtrl (IdVeiculo, Secao, Status)
GO

CREATE TABLE tVeiculo (
  IdTerminal INT NOT NULL CONSTRAINT pkVeiculo PRIMARY KEY,
  Veiculo    VARCHAR(150) NOT NULL DEFAULT '',
  Rastreador INT NOT NULL DEFAULT 0,
  Versao     VARCHAR(20) NOT NULL DEFAULT ''
)
GO

CREATE TABLE tRastreador (
  Rastreador INT NOT NULL CONSTRAINT pkRastreador PRIMARY KEY,
  Tarvik     INT NOT NULL DEFAULT 0
)
GO

CREATE TABLE tPadrao (
  IdPadrao INT NOT NULL CONSTRAINT pkPadrao PRIMARY KEY,
  Nome     VARCHAR(150) NOT NULL DEFAULT ''
)
GO

CREATE TABLE tDEf_VeiculoConfig (
  Secao      INT NOT NULL,
  Token      INT NOT NULL,
  Rastreador INT NOT NULL,
  Regra      VARCHAR(400) NOT NULL DEFAULT '',
  CONSTRAINT pkDefVeiculoConfig PRIMARY KEY (Secao, Token, Rastreador)
)
GO

-- The change history (tConfHistorico) is in historico.sql, applied after this file.
