-- Tarvik configuration database, SQLite dialect (the embedded default).
CREATE TABLE tVeiculoConfig (
  Secao      INTEGER NOT NULL,
  Token      INTEGER NOT NULL,
  Tipo       VARCHAR(400) NOT NULL DEFAULT '',
  Numero     INTEGER NOT NULL DEFAULT 0,
  Sufixo     VARCHAR(400) NOT NULL DEFAULT '',
  Faixa      VARCHAR(400) NOT NULL DEFAULT '',
  Descricao  VARCHAR(400) NOT NULL DEFAULT '',
  Extra      VARCHAR(400) NOT NULL DEFAULT '',
  PRIMARY KEY (Secao, Token)
);

CREATE TABLE tConfVeiculo (
  IdVeiculo  INTEGER NOT NULL,
  Secao      INTEGER NOT NULL,
  Token      INTEGER NOT NULL,
  Status     VARCHAR(1) NOT NULL,
  Valor      VARCHAR(255),
  PRIMARY KEY (IdVeiculo, Secao, Token, Status)
);

CREATE TABLE tConfigCtrl (
  IdSequencia INTEGER NOT NULL DEFAULT 0,
  IdVeiculo   INTEGER NOT NULL,
  Secao       INTEGER NOT NULL,
  Status      VARCHAR(1) NOT NULL,
  Data        VARCHAR(40) NOT NULL,
  Ref1        VARCHAR(100),
  Ref2        VARCHAR(100)
);
-- One control row per owner, section and status, also when two operators save at once.
CREATE UNIQUE INDEX ixConfigCtrl ON tConfigCtrl (IdVeiculo, Secao, Status);

CREATE TABLE tVeiculo (
  IdTerminal INTEGER NOT NULL PRIMARY KEY,
  Veiculo    VARCHAR(150) NOT NULL DEFAULT '',
  Rastreador INTEGER NOT NULL DEFAULT 0,
  Versao     VARCHAR(20) NOT NULL DEFAULT ''
);

CREATE TABLE tRastreador (
  Rastreador INTEGER NOT NULL PRIMARY KEY,
  Tarvik     INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tPadrao (
  IdPadrao INTEGER NOT NULL PRIMARY KEY,
  Nome     VARCHAR(150) NOT NULL DEFAULT ''
);

CREATE TABLE tDEf_VeiculoConfig (
  Secao      INTEGER NOT NULL,
  Token      INTEGER NOT NULL,
  Rastreador INTEGER NOT NULL,
  -- Wider than elsewhere: without functions, the rules read typed integers inline.
  Regra      VARCHAR(1000) NOT NULL DEFAULT '',
  PRIMARY KEY (Secao, Token, Rastreador)
);

-- The change history (tConfHistorico) is in historico.sql, applied after this file.
