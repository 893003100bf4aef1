-- Tarvik configuration database, PostgreSQL dialect (for the tests and small installations).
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
  Regra      VARCHAR(400) NOT NULL DEFAULT '',
  PRIMARY KEY (Secao, Token, Rastreador)
);

-- The number that Tarvik stores for an integer typed as given, so that the
-- rules judge that number and not the text; NULL where Tarvik refuses the text.
-- Tarvik reads: blanks first, then a sign and decimal digits, or "$", "x" or
-- "0x" and hex digits, at most eight significant, taken as 32 bits.
-- plpgsql: the planner never evaluates the casts ahead of the checks.
CREATE FUNCTION fInteiroDigitado(digitado varchar) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  t varchar := ltrim(digitado, ' ');
  h varchar;
BEGIN
  IF t ~ '^([$xX]|0[xX])[0-9A-Fa-f]+$' THEN
    h := ltrim(regexp_replace(t, '^([$xX]|0[xX])', ''), '0');
    IF length(h) > 8 THEN
      RETURN NULL;
    END IF;
    RETURN cast(cast('x' || lpad(h, 8, '0') AS bit(32)) AS integer);
  END IF;
  IF t !~ '^[+-]?[0-9]+$' OR cast(t AS numeric) NOT BETWEEN -2147483648 AND 2147483647 THEN
    RETURN NULL;
  END IF;
  RETURN cast(t AS integer);
END
$$;

-- The change history (tConfHistorico) is in historico.sql, applied after this file.
