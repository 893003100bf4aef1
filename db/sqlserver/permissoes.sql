-- Operators and their rights, enforced by the database for every client
-- (the program, sqlcmd, anything else). Run after schema.sql and historico.sql,
-- as the owner of the database (dbo), with sqlcmd -b so that a failing batch
-- stops the script: XACT_ABORT then rolls the whole transaction back.
-- Safe to run again on a database in use: objects are created when missing,
-- the policies and their functions replaced as they were.
--
-- Written and reviewed, NOT run: no SQL Server was at hand when it was
-- written. The PostgreSQL script (db/postgresql/permissoes.sql) is the one
-- the tests run; this one does the same with database roles, a security
-- policy and inline predicate functions. Try it on a copy first.
--
-- Roles (database roles; a user gets one or more: ALTER ROLE tarvik_operacao ADD MEMBER maria):
--   tarvik_leitura      reads everything
--   tarvik_operacao     changes the vehicles' values of the sections granted
--                       in tPermissaoSecao to it, to the user, or to a role the user is in
--   tarvik_perfis       creates, changes and deletes profiles (every section)
--   tarvik_frota        fleet runs and their undo (history origin "lote")
--   tarvik_restauracao  restores a past save (history origin "restauracao")
--   tarvik_admin        grants and revokes sections (tPermissaoSecao)
-- Every role reads. Nobody but db_owner updates or deletes history.
SET XACT_ABORT ON
GO
BEGIN TRANSACTION
GO

DECLARE @papel SYSNAME
DECLARE papeis CURSOR LOCAL FOR
  SELECT nome FROM (VALUES ('tarvik_leitura'), ('tarvik_operacao'), ('tarvik_perfis'), ('tarvik_frota'),
                           ('tarvik_restauracao'), ('tarvik_admin')) AS p (nome)
OPEN papeis
FETCH NEXT FROM papeis INTO @papel
WHILE @@FETCH_STATUS = 0
BEGIN
  IF DATABASE_PRINCIPAL_ID(@papel) IS NULL
    EXEC ('CREATE ROLE ' + @papel)
  IF @papel <> 'tarvik_leitura' AND NOT EXISTS (
      SELECT 1 FROM sys.database_role_members
      WHERE role_principal_id = DATABASE_PRINCIPAL_ID('tarvik_leitura')
        AND member_principal_id = DATABASE_PRINCIPAL_ID(@papel))
    EXEC ('ALTER ROLE tarvik_leitura ADD MEMBER ' + @papel)
  FETCH NEXT FROM papeis INTO @papel
END
CLOSE papeis
DEALLOCATE papeis
GO

-- Which role may change which section of the vehicles' values. Papel is a
-- database role or user name.
IF OBJECT_ID('dbo.tPermissaoSecao', 'U') IS NULL
CREATE TABLE dbo.tPermissaoSecao (
  Papel SYSNAME NOT NULL,
  Secao INT NOT NULL,
  CONSTRAINT pkPermissaoSecao PRIMARY KEY (Papel, Secao)
)
GO

-- The functions are bound to the policy: it goes first, and comes back below.
IF EXISTS (SELECT 1 FROM sys.security_policies WHERE name = 'pDireitosTarvik')
  DROP SECURITY POLICY dbo.pDireitosTarvik
GO

-- Whether the current user may write a row of this section and status: "P"
-- (a vehicle's value) by the sections granted, "F" (a profile's) with
-- tarvik_perfis. db_owner is not held.
CREATE OR ALTER FUNCTION dbo.fPodeGravar (@Secao INT, @Status VARCHAR(1))
RETURNS TABLE
WITH SCHEMABINDING
AS RETURN
  SELECT 1 AS Pode
  WHERE IS_MEMBER('db_owner') = 1
     OR (@Status = 'P' AND EXISTS (SELECT 1 FROM dbo.tPermissaoSecao AS p
                                   WHERE p.Secao = @Secao AND (p.Papel = USER_NAME() OR IS_MEMBER(p.Papel) = 1)))
     OR (@Status = 'F' AND IS_MEMBER('tarvik_perfis') = 1)
GO

-- A history row: added as the user who adds it, now, by whoever may write
-- what it describes; fleet and restore rows only with their roles.
CREATE OR ALTER FUNCTION dbo.fPodeRegistrar (@Secao INT, @Status VARCHAR(1), @IdLote VARCHAR(40),
                                             @Origem VARCHAR(20), @UsuarioBanco VARCHAR(100), @DataHora DATETIME)
RETURNS TABLE
WITH SCHEMABINDING
AS RETURN
  SELECT 1 AS Pode
  WHERE IS_MEMBER('db_owner') = 1
     OR (@UsuarioBanco = SUSER_SNAME()
         AND @DataHora BETWEEN DATEADD(MINUTE, -1, GETDATE()) AND DATEADD(MINUTE, 1, GETDATE())
         AND ((@Status = 'C' AND IS_MEMBER('tarvik_perfis') = 1)
              OR (@Status = 'P' AND EXISTS (SELECT 1 FROM dbo.tPermissaoSecao AS p
                                            WHERE p.Secao = @Secao AND (p.Papel = USER_NAME() OR IS_MEMBER(p.Papel) = 1)))
              OR (@Status = 'F' AND IS_MEMBER('tarvik_perfis') = 1))
         AND ((@IdLote IS NULL AND @Origem <> 'lote') OR IS_MEMBER('tarvik_frota') = 1)
         AND (@Origem <> 'restauracao' OR IS_MEMBER('tarvik_restauracao') = 1))
GO

-- Only db_owner changes or deletes history rows.
CREATE OR ALTER FUNCTION dbo.fSoDono ()
RETURNS TABLE
WITH SCHEMABINDING
AS RETURN
  SELECT 1 AS Pode WHERE IS_MEMBER('db_owner') = 1
GO

-- Block predicates fail the statement (a filter would hide rows in silence).
-- Reading is not filtered: every role reads everything.
CREATE SECURITY POLICY dbo.pDireitosTarvik
  ADD BLOCK PREDICATE dbo.fPodeGravar(Secao, Status) ON dbo.tConfVeiculo AFTER INSERT,
  ADD BLOCK PREDICATE dbo.fPodeGravar(Secao, Status) ON dbo.tConfVeiculo BEFORE UPDATE,
  ADD BLOCK PREDICATE dbo.fPodeGravar(Secao, Status) ON dbo.tConfVeiculo AFTER UPDATE,
  ADD BLOCK PREDICATE dbo.fPodeGravar(Secao, Status) ON dbo.tConfVeiculo BEFORE DELETE,
  ADD BLOCK PREDICATE dbo.fPodeGravar(Secao, Status) ON dbo.tConfigCtrl AFTER INSERT,
  ADD BLOCK PREDICATE dbo.fPodeGravar(Secao, Status) ON dbo.tConfigCtrl BEFORE UPDATE,
  ADD BLOCK PREDICATE dbo.fPodeGravar(Secao, Status) ON dbo.tConfigCtrl AFTER UPDATE,
  ADD BLOCK PREDICATE dbo.fPodeGravar(Secao, Status) ON dbo.tConfigCtrl BEFORE DELETE,
  ADD BLOCK PREDICATE dbo.fPodeRegistrar(Secao, Status, IdLote, Origem, UsuarioBanco, DataHora)
    ON dbo.tConfHistorico AFTER INSERT,
  ADD BLOCK PREDICATE dbo.fSoDono() ON dbo.tConfHistorico BEFORE UPDATE,
  ADD BLOCK PREDICATE dbo.fSoDono() ON dbo.tConfHistorico BEFORE DELETE
  WITH (STATE = ON, SCHEMABINDING = ON)
GO

-- What the program reads at connect: one row per right of the current user
-- ("secao" with its number, "perfis", "frota", "restauracao", "admin"),
-- from the same checks as the policy.
CREATE OR ALTER VIEW dbo.vDireitos
AS
  SELECT CAST('secao' AS VARCHAR(20)) AS Direito, s.Secao
  FROM (SELECT DISTINCT Secao FROM dbo.tVeiculoConfig) AS s
  CROSS APPLY dbo.fPodeGravar(s.Secao, 'P') AS f
  WHERE HAS_PERMS_BY_NAME('dbo.tConfVeiculo', 'OBJECT', 'INSERT') = 1
    AND HAS_PERMS_BY_NAME('dbo.tConfVeiculo', 'OBJECT', 'DELETE') = 1
    AND HAS_PERMS_BY_NAME('dbo.tConfHistorico', 'OBJECT', 'INSERT') = 1
  UNION ALL
  SELECT 'perfis', NULL FROM dbo.fPodeGravar(0, 'F') AS f
  WHERE HAS_PERMS_BY_NAME('dbo.tPadrao', 'OBJECT', 'INSERT') = 1
    AND HAS_PERMS_BY_NAME('dbo.tPadrao', 'OBJECT', 'DELETE') = 1
  UNION ALL
  SELECT 'frota', NULL WHERE IS_MEMBER('db_owner') = 1 OR IS_MEMBER('tarvik_frota') = 1
  UNION ALL
  SELECT 'restauracao', NULL WHERE IS_MEMBER('db_owner') = 1 OR IS_MEMBER('tarvik_restauracao') = 1
  UNION ALL
  SELECT 'admin', NULL
  WHERE HAS_PERMS_BY_NAME('dbo.tPermissaoSecao', 'OBJECT', 'INSERT') = 1
    AND HAS_PERMS_BY_NAME('dbo.tPermissaoSecao', 'OBJECT', 'DELETE') = 1
GO

-- Privileges. The rules of tDEf_VeiculoConfig run as SQL in every
-- operator's session: only db_owner writes them.
GRANT SELECT ON dbo.tVeiculoConfig TO tarvik_leitura
GRANT SELECT ON dbo.tConfVeiculo TO tarvik_leitura
GRANT SELECT ON dbo.tConfigCtrl TO tarvik_leitura
GRANT SELECT ON dbo.tVeiculo TO tarvik_leitura
GRANT SELECT ON dbo.tRastreador TO tarvik_leitura
GRANT SELECT ON dbo.tPadrao TO tarvik_leitura
GRANT SELECT ON dbo.tDEf_VeiculoConfig TO tarvik_leitura
GRANT SELECT ON dbo.tConfHistorico TO tarvik_leitura
GRANT SELECT ON dbo.tPermissaoSecao TO tarvik_leitura
GRANT SELECT ON dbo.vDireitos TO tarvik_leitura
GRANT EXECUTE ON dbo.fInteiroDigitado TO tarvik_leitura
-- UPDATE for the save's "with (updlock, holdlock)" reads and the fleet's table lock.
GRANT INSERT, UPDATE, DELETE ON dbo.tConfVeiculo TO tarvik_operacao, tarvik_perfis
GRANT INSERT, DELETE ON dbo.tConfigCtrl TO tarvik_operacao, tarvik_perfis
GRANT INSERT ON dbo.tConfHistorico TO tarvik_operacao, tarvik_perfis
GRANT INSERT, UPDATE, DELETE ON dbo.tPadrao TO tarvik_perfis
GRANT INSERT, DELETE ON dbo.tPermissaoSecao TO tarvik_admin
-- A save holds its owner with sp_getapplock, which needs nothing more.
GO

COMMIT TRANSACTION
GO
