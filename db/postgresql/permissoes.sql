-- Operators and their rights, enforced by the database for every client
-- (the program, psql, anything else). Run after schema.sql and historico.sql,
-- as the owner of the tables. Safe to run again on a database in use: one
-- transaction, and every object is created only when missing or replaced
-- as it was. Roles belong to the whole server: two databases of one server
-- share them (their sections, in tPermissaoSecao, stay per database).
--
-- Roles (a login gets one or more: GRANT tarvik_operacao TO maria):
--   tarvik_leitura      reads everything
--   tarvik_operacao     changes the vehicles' values of the sections granted
--                       in tPermissaoSecao to it, to the login, or to a role
--                       the login holds
--   tarvik_perfis       creates, changes and deletes profiles (every section)
--   tarvik_frota        fleet runs and their undo (history origin "lote")
--   tarvik_restauracao  restores a past save (history origin "restauracao")
--   tarvik_admin        grants and revokes sections (tPermissaoSecao)
-- Every role reads. Nobody but the tables' owner updates or deletes history.
BEGIN;
SET LOCAL client_min_messages = warning; -- "does not exist, skipping" on a first run

-- Everything below is bound to this schema: a login's own search_path must
-- not reach another table or function of the same name.
DO $$
BEGIN
  PERFORM pg_catalog.set_config('search_path', pg_catalog.quote_ident(pg_catalog.current_schema()) || ', pg_temp', true);
END
$$;

DO $$
DECLARE
  papel text;
BEGIN
  FOREACH papel IN ARRAY ARRAY['tarvik_leitura', 'tarvik_operacao', 'tarvik_perfis', 'tarvik_frota',
                                'tarvik_restauracao', 'tarvik_admin'] LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = papel) THEN
      EXECUTE pg_catalog.format('CREATE ROLE %I NOLOGIN', papel);
    END IF;
  END LOOP;
END
$$;
GRANT tarvik_leitura TO tarvik_operacao, tarvik_perfis, tarvik_frota, tarvik_restauracao, tarvik_admin;

-- Which role may change which section of the vehicles' values. Papel is a
-- role name as pg_roles has it (a login's own name too).
CREATE TABLE IF NOT EXISTS tPermissaoSecao (
  Papel VARCHAR(63) NOT NULL,
  Secao INTEGER NOT NULL,
  PRIMARY KEY (Papel, Secao)
);

-- Whether the current user may write a row of this section and status:
-- "P" (a vehicle's value) by the sections granted, "F" (a profile's) with
-- tarvik_perfis. A name in tPermissaoSecao without a role grants nothing.
-- A standard SQL body: its tables are bound here, not looked up per call.
CREATE OR REPLACE FUNCTION fPodeGravar(pSecao integer, pStatus varchar) RETURNS boolean
LANGUAGE sql STABLE
RETURN CASE pStatus
  WHEN 'P' THEN EXISTS (SELECT 1 FROM tPermissaoSecao AS p JOIN pg_catalog.pg_roles AS r ON r.rolname = p.Papel
                        WHERE p.Secao = pSecao AND pg_catalog.pg_has_role(current_user, r.oid, 'USAGE'))
  WHEN 'F' THEN pg_catalog.pg_has_role(current_user, 'tarvik_perfis', 'USAGE')
  ELSE false
END;

-- Row-level security hides a row from a DELETE in silence: a refused
-- delete must fail, or an emptied field would look saved. So deleting is
-- checked here, row by row, for whoever the policies hold.
CREATE OR REPLACE FUNCTION fRecusaApagar() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
BEGIN
  IF pg_catalog.row_security_active(TG_RELID) AND NOT fPodeGravar(OLD.Secao, OLD.Status) THEN
    RAISE EXCEPTION 'sem permissão na seção % (%)', OLD.Secao, OLD.Status
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN OLD;
END
$$;

DO $$
DECLARE
  tabela text;
BEGIN
  FOREACH tabela IN ARRAY ARRAY['tconfveiculo', 'tconfigctrl'] LOOP
    EXECUTE pg_catalog.format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', tabela);
    EXECUTE pg_catalog.format('DROP POLICY IF EXISTS pLeitura ON %I', tabela);
    EXECUTE pg_catalog.format('CREATE POLICY pLeitura ON %I FOR SELECT USING (true)', tabela);
    EXECUTE pg_catalog.format('DROP POLICY IF EXISTS pInsere ON %I', tabela);
    EXECUTE pg_catalog.format('CREATE POLICY pInsere ON %I FOR INSERT WITH CHECK (fPodeGravar(Secao, Status))', tabela);
    -- Any row may be held (select ... for update reads them all); the new
    -- row must be one the user may write, and only Valor may change.
    EXECUTE pg_catalog.format('DROP POLICY IF EXISTS pAltera ON %I', tabela);
    EXECUTE pg_catalog.format('CREATE POLICY pAltera ON %I FOR UPDATE USING (true) WITH CHECK (fPodeGravar(Secao, Status))', tabela);
    EXECUTE pg_catalog.format('DROP POLICY IF EXISTS pApaga ON %I', tabela);
    EXECUTE pg_catalog.format('CREATE POLICY pApaga ON %I FOR DELETE USING (true)', tabela);
    EXECUTE pg_catalog.format('DROP TRIGGER IF EXISTS trRecusaApagar ON %I', tabela);
    EXECUTE pg_catalog.format('CREATE TRIGGER trRecusaApagar BEFORE DELETE ON %I FOR EACH ROW EXECUTE FUNCTION fRecusaApagar()', tabela);
  END LOOP;
END
$$;

-- The history: rows are added by whoever may write what they describe, as
-- the login that adds them; never changed or deleted but by the owner.
-- UsuarioBanco is the login (session_user), not a role set with SET ROLE.
ALTER TABLE tConfHistorico ALTER COLUMN UsuarioBanco SET DEFAULT session_user;
ALTER TABLE tConfHistorico ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS pLeitura ON tConfHistorico;
CREATE POLICY pLeitura ON tConfHistorico FOR SELECT USING (true);
DROP POLICY IF EXISTS pInsere ON tConfHistorico;
CREATE POLICY pInsere ON tConfHistorico FOR INSERT WITH CHECK (
  UsuarioBanco = session_user
  AND CASE WHEN Status = 'C' THEN pg_catalog.pg_has_role(current_user, 'tarvik_perfis', 'USAGE')
           ELSE fPodeGravar(Secao, Status) END
  AND (IdLote IS NULL AND Origem <> 'lote' OR pg_catalog.pg_has_role(current_user, 'tarvik_frota', 'USAGE'))
  AND (Origem <> 'restauracao' OR pg_catalog.pg_has_role(current_user, 'tarvik_restauracao', 'USAGE')));

-- What the program reads at connect: one row per right of the current
-- login ("secao" with its number, "perfis", "frota", "restauracao",
-- "admin"). From the same checks as the policies; a login they do not hold
-- (the owner, a superuser) may do everything.
CREATE OR REPLACE VIEW vDireitos WITH (security_invoker = true) AS
WITH livre AS (
  SELECT NOT pg_catalog.row_security_active('tConfVeiculo'::regclass) AS tudo,
         pg_catalog.has_table_privilege('tConfVeiculo'::regclass, 'INSERT')
           AND pg_catalog.has_table_privilege('tConfVeiculo'::regclass, 'DELETE')
           AND pg_catalog.has_table_privilege('tConfigCtrl'::regclass, 'INSERT')
           AND pg_catalog.has_table_privilege('tConfigCtrl'::regclass, 'DELETE')
           AND pg_catalog.has_any_column_privilege('tConfHistorico'::regclass, 'INSERT') AS grava
)
SELECT CAST('secao' AS VARCHAR(20)) AS Direito, s.Secao
  FROM livre, (SELECT DISTINCT Secao FROM tVeiculoConfig) AS s
  WHERE livre.grava AND (livre.tudo OR fPodeGravar(s.Secao, 'P'))
UNION ALL
SELECT 'perfis', NULL FROM livre
  WHERE livre.grava AND pg_catalog.has_table_privilege('tPadrao'::regclass, 'INSERT')
    AND pg_catalog.has_table_privilege('tPadrao'::regclass, 'DELETE') AND (livre.tudo OR fPodeGravar(0, 'F'))
UNION ALL
SELECT 'frota', NULL FROM livre
  WHERE livre.grava AND (livre.tudo OR pg_catalog.pg_has_role(current_user, 'tarvik_frota', 'USAGE'))
UNION ALL
SELECT 'restauracao', NULL FROM livre
  WHERE livre.grava AND (livre.tudo OR pg_catalog.pg_has_role(current_user, 'tarvik_restauracao', 'USAGE'))
UNION ALL
SELECT 'admin', NULL
  WHERE pg_catalog.has_table_privilege('tPermissaoSecao'::regclass, 'INSERT')
    AND pg_catalog.has_table_privilege('tPermissaoSecao'::regclass, 'DELETE');

-- Privileges: none for PUBLIC, then each role's. The rules of
-- tDEf_VeiculoConfig run as SQL in every operator's session: only the owner
-- writes them, and nobody may create objects that a rule could call instead.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON tVeiculoConfig, tConfVeiculo, tConfigCtrl, tVeiculo, tRastreador, tPadrao, tDEf_VeiculoConfig,
              tConfHistorico, tPermissaoSecao, vDireitos
  FROM PUBLIC, tarvik_leitura, tarvik_operacao, tarvik_perfis, tarvik_frota, tarvik_restauracao, tarvik_admin;
GRANT SELECT ON tVeiculoConfig, tConfVeiculo, tConfigCtrl, tVeiculo, tRastreador, tPadrao, tDEf_VeiculoConfig,
                tConfHistorico, tPermissaoSecao, vDireitos
  TO tarvik_leitura;
-- UPDATE (Valor) only for select ... for update, which holds the rows a save reads.
GRANT INSERT, DELETE, UPDATE (Valor) ON tConfVeiculo TO tarvik_operacao, tarvik_perfis;
GRANT INSERT, DELETE ON tConfigCtrl TO tarvik_operacao, tarvik_perfis;
GRANT INSERT, UPDATE, DELETE ON tPadrao TO tarvik_perfis;
-- Not IdHistorico, UsuarioBanco nor DataHora: the database fills them.
GRANT INSERT (IdGravacao, IdLote, IdVeiculo, Status, Secao, Token, ValorAnterior, ValorNovo, Usuario, Estacao,
              Origem)
  ON tConfHistorico TO tarvik_operacao, tarvik_perfis;
GRANT INSERT, DELETE ON tPermissaoSecao TO tarvik_admin;
DO $$
BEGIN
  EXECUTE pg_catalog.format('GRANT USAGE ON SEQUENCE %s TO tarvik_operacao, tarvik_perfis',
                            pg_catalog.pg_get_serial_sequence('tconfhistorico', 'idhistorico'));
END
$$;

COMMIT;
