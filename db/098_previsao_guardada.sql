-- Stored forecasts: a synthetic cash-flow run kept exactly as it was issued, its criteria in a
-- header and its lines (the "VENCIDOS" line, one per day and column, the "A VENCER" line) below
-- it, for comparing later with what was realized. Written in one transaction by the report
-- (cashflow/PrevisaoGuardada); never changed afterwards: the users insert and read only, and a
-- trigger refuses every change and removal, the owner's too, except the removal of the demo's
-- own forecasts by kelvo_demo.remover. A forecast is read in full or not at all: its header and
-- lines only by a user whose granted companies cover every company it covers. Applied after the
-- grants and policies of the other tables (this script grants its own) and before the owner's
-- routines are taken back from the users (099). Every statement can be applied again.

CREATE TABLE IF NOT EXISTS kelvo_fin.previsao_fluxo (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    -- free text, as typed (a name is data: bound, never SQL text or a file name); two users may
    -- store the same name
    nome varchar(100) NOT NULL CHECK (btrim(nome) <> ''),
    usuario name NOT NULL DEFAULT session_user,
    criado_em timestamptz NOT NULL DEFAULT now(),
    -- the writing transaction: its lines are written in it and in no other
    transacao xid8 NOT NULL DEFAULT pg_current_xact_id(),
    -- the criteria of the run
    empresa_local integer NOT NULL,       -- 0: every local company
    empresas_informadas text NOT NULL,    -- the companies memo as typed ('' none chosen)
    empresas integer[] NOT NULL CHECK (cardinality(empresas) > 0),  -- the companies covered
    data_base date NOT NULL,
    data_inicial date NOT NULL,
    data_final date NOT NULL CHECK (data_final >= data_inicial),
    saldo_inicial numeric(15,2) NOT NULL,
    inclui_vencidos boolean NOT NULL,
    previsao_compras boolean NOT NULL,
    previsao_gado boolean NOT NULL,
    previsao_comissao boolean NOT NULL,
    previsao_frete boolean NOT NULL
);

-- The forecasts of a name, newest first (the look-up of a name and the picker's list).
CREATE INDEX IF NOT EXISTS previsao_fluxo_nome_idx
    ON kelvo_fin.previsao_fluxo (nome, criado_em DESC, id DESC);

CREATE TABLE IF NOT EXISTS kelvo_fin.previsao_fluxo_linha (
    id_previsao bigint NOT NULL REFERENCES kelvo_fin.previsao_fluxo (id) ON DELETE CASCADE,
    ordem smallint NOT NULL CHECK (ordem IN (1, 2, 3)),  -- 1 VENCIDOS, 2 a day, 3 A VENCER
    data date,
    coluna varchar(12) NOT NULL
        CHECK (coluna IN ('RECEBER', 'PAGAR', 'PECUARISTA', 'COMISSÕES', 'FRETE', 'PENDENTE')),
    valor numeric(15,2) NOT NULL,
    CHECK ((ordem = 2) = (data IS NOT NULL)),
    CONSTRAINT previsao_fluxo_linha_chave UNIQUE NULLS NOT DISTINCT (id_previsao, ordem, data, coluna)
);

-- Fills in who wrote the header, when and in which transaction, whatever the writer sent.
CREATE OR REPLACE FUNCTION kelvo_fin.previsao_fluxo_grava()
RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    NEW.usuario := session_user;
    NEW.criado_em := now();
    NEW.transacao := pg_current_xact_id();
    RETURN NEW;
END
$$;

-- A line goes in with its header, in the header's transaction; lines added to a forecast
-- stored before would change it.
CREATE OR REPLACE FUNCTION kelvo_fin.previsao_fluxo_linha_grava()
RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM kelvo_fin.previsao_fluxo p
                    WHERE p.id = NEW.id_previsao AND p.transacao = pg_current_xact_id()) THEN
        RAISE EXCEPTION 'Uma previsão guardada não pode ser alterada nem apagada.'
              USING ERRCODE = 'restrict_violation',
                    DETAIL = 'As linhas de uma previsão são gravadas com ela, na mesma transação.';
    END IF;
    RETURN NEW;
END
$$;

-- Nothing stored changes. The one exception: the demo's removal (kelvo_demo.remover) deletes
-- the forecasts the demo stored, with the transaction's setting kelvo_demo.removendo on; the
-- setting counts only for a removal by a role the row-level security does not hold (the owner,
-- a superuser), which could drop this trigger anyway; the users have no right to delete.
CREATE OR REPLACE FUNCTION kelvo_fin.previsao_fluxo_imutavel()
RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_OP = 'DELETE' AND current_setting('kelvo_demo.removendo', true) = 'on'
       AND NOT row_security_active(TG_RELID) THEN
        RETURN OLD;
    END IF;
    RAISE EXCEPTION 'Uma previsão guardada não pode ser alterada nem apagada.'
          USING ERRCODE = 'restrict_violation',
                DETAIL = format('Tabela %s.%s.', TG_TABLE_SCHEMA, TG_TABLE_NAME);
END
$$;

CREATE OR REPLACE TRIGGER previsao_grava BEFORE INSERT ON kelvo_fin.previsao_fluxo
    FOR EACH ROW EXECUTE FUNCTION kelvo_fin.previsao_fluxo_grava();
CREATE OR REPLACE TRIGGER previsao_linha_grava BEFORE INSERT ON kelvo_fin.previsao_fluxo_linha
    FOR EACH ROW EXECUTE FUNCTION kelvo_fin.previsao_fluxo_linha_grava();
CREATE OR REPLACE TRIGGER previsao_imutavel BEFORE UPDATE OR DELETE ON kelvo_fin.previsao_fluxo
    FOR EACH ROW EXECUTE FUNCTION kelvo_fin.previsao_fluxo_imutavel();
CREATE OR REPLACE TRIGGER previsao_imutavel BEFORE UPDATE OR DELETE ON kelvo_fin.previsao_fluxo_linha
    FOR EACH ROW EXECUTE FUNCTION kelvo_fin.previsao_fluxo_imutavel();
CREATE OR REPLACE TRIGGER previsao_imutavel_esvazia BEFORE TRUNCATE ON kelvo_fin.previsao_fluxo
    FOR EACH STATEMENT EXECUTE FUNCTION kelvo_fin.previsao_fluxo_imutavel();
CREATE OR REPLACE TRIGGER previsao_imutavel_esvazia BEFORE TRUNCATE ON kelvo_fin.previsao_fluxo_linha
    FOR EACH STATEMENT EXECUTE FUNCTION kelvo_fin.previsao_fluxo_imutavel();

-- Read in full or not at all: a header, and its lines with it, only when the reader's granted
-- companies cover every company of the forecast; written only by a user granted them all.
ALTER TABLE kelvo_fin.previsao_fluxo ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS empresas_concedidas ON kelvo_fin.previsao_fluxo;
CREATE POLICY empresas_concedidas ON kelvo_fin.previsao_fluxo FOR SELECT
    USING (empresas <@ CAST((SELECT kelvo.empresas_concedidas()) AS integer[]));
DROP POLICY IF EXISTS grava ON kelvo_fin.previsao_fluxo;
CREATE POLICY grava ON kelvo_fin.previsao_fluxo FOR INSERT
    WITH CHECK (usuario = session_user
                AND empresas <@ CAST((SELECT kelvo.empresas_concedidas()) AS integer[]));
ALTER TABLE kelvo_fin.previsao_fluxo_linha ENABLE ROW LEVEL SECURITY;
-- the header under its own policy
DROP POLICY IF EXISTS empresas_concedidas ON kelvo_fin.previsao_fluxo_linha;
CREATE POLICY empresas_concedidas ON kelvo_fin.previsao_fluxo_linha FOR SELECT
    USING (EXISTS (SELECT 1 FROM kelvo_fin.previsao_fluxo p WHERE p.id = id_previsao));
DROP POLICY IF EXISTS grava ON kelvo_fin.previsao_fluxo_linha;
CREATE POLICY grava ON kelvo_fin.previsao_fluxo_linha FOR INSERT
    WITH CHECK (EXISTS (SELECT 1 FROM kelvo_fin.previsao_fluxo p WHERE p.id = id_previsao));

-- The forecasts of a name that the session's user may not read, with the companies he is not
-- granted: what the report needs to refuse one by name rather than say there is none. Nothing
-- else of them.
CREATE OR REPLACE FUNCTION kelvo_fin.previsao_fluxo_empresas_faltantes(p_nome text)
RETURNS TABLE (id bigint, usuario name, criado_em timestamptz, faltantes integer[])
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT p.id, p.usuario, p.criado_em,
           ARRAY(SELECT e FROM unnest(p.empresas) e
                  WHERE NOT e = ANY (kelvo.empresas_concedidas()) ORDER BY e)
      FROM kelvo_fin.previsao_fluxo p
     WHERE p.nome = p_nome AND NOT kelvo.le_todas_empresas()
       AND NOT p.empresas <@ kelvo.empresas_concedidas()
$$;

-- The users read and store; nothing else (the identity needs no right of its own).
REVOKE ALL ON kelvo_fin.previsao_fluxo, kelvo_fin.previsao_fluxo_linha FROM PUBLIC, kelvo_user;
GRANT SELECT, INSERT ON kelvo_fin.previsao_fluxo, kelvo_fin.previsao_fluxo_linha TO kelvo_user;
REVOKE EXECUTE ON FUNCTION kelvo_fin.previsao_fluxo_grava(), kelvo_fin.previsao_fluxo_linha_grava(),
                           kelvo_fin.previsao_fluxo_imutavel()
  FROM PUBLIC;
