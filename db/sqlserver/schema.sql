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

-- The number that Tarvik stores for an integer typed as given, so that the
-- rules judge that number and not the text; NULL where Tarvik refuses the text.
-- Tarvik reads: blanks first, then a sign and decimal digits, or "$", "x" or
-- "0x" and hex digits, at most eight significant, taken as 32 bits.
CREATE FUNCTION dbo.fInteiroDigitado (@digitado VARCHAR(8000)) RETURNS INT
AS
BEGIN
  DECLARE @t VARCHAR(8000) = LTRIM(@digitado);
  DECLARE @negativo BIT = 0, @valor BIGINT;
  -- LEN, = and LIKE overlook trailing blanks; DATALENGTH counts them.
  IF DATALENGTH(@t) = 0 OR DATALENGTH(@t) <> DATALENGTH(RTRIM(@t)) RETURN NULL;
  -- Binary collation: no case folding, and [0-9] holds no other digits.
  IF @t COLLATE Latin1_General_BIN LIKE '[$xX]%' OR @t COLLATE Latin1_General_BIN LIKE '0[xX]%'
  BEGIN
    SET @t = SUBSTRING(@t, CASE WHEN LEFT(@t, 1) = '0' THEN 3 ELSE 2 END, 8000);
    IF DATALENGTH(@t) = 0 OR @t COLLATE Latin1_General_BIN LIKE '%[^0-9A-Fa-f]%' RETURN NULL;
    SET @t = SUBSTRING(@t, PATINDEX('%[^0]%', @t + 'x'), 8000);
    IF DATALENGTH(@t) > 8 RETURN NULL;
    -- Four bytes read as INT wrap past 7FFFFFFF, as Tarvik does.
    RETURN CONVERT(INT, CONVERT(VARBINARY(4), '0x' + RIGHT('00000000' + @t, 8), 1));
  END
  IF LEFT(@t, 1) IN ('+', '-')
  BEGIN
    SET @negativo = CASE WHEN LEFT(@t, 1) = '-' THEN 1 ELSE 0 END;
    SET @t = SUBSTRING(@t, 2, 8000);
  END
  IF DATALENGTH(@t) = 0 OR @t COLLATE Latin1_General_BIN LIKE '%[^0-9]%' RETURN NULL;
  SET @t = SUBSTRING(@t, PATINDEX('%[^0]%', @t + 'x'), 8000);
  IF DATALENGTH(@t) > 10 RETURN NULL;
  SET @valor = CONVERT(BIGINT, '0' + @t);
  IF @negativo = 1 SET @valor = -@valor;
  IF @valor NOT BETWEEN -2147483648 AND 2147483647 RETURN NULL;
  RETURN CONVERT(INT, @valor);
END
GO

-- The change history (tConfHistorico) is in historico.sql, applied after this file.
