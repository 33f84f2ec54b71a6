-- Company grants enforced by the database. An ordinary user (member of kelvo_user) reads and
-- writes the rows of the companies granted to him only (kelvo.empresas_permitidas), whatever
-- statement he runs: row-level security policies on every business table that carries a company,
-- and on the tables whose rows belong to a document of such a table (settlements, cost rows,
-- items, movements), which carry their document's company in a column of their own kept by
-- triggers. A row written with a company not granted is refused with an error naming the company;
-- a row of such a company is invisible, so an update or delete of it changes no row (PostgreSQL's
-- rule for rows a policy hides). The owner of the tables and superusers read and write every row,
-- as PostgreSQL does for them; the suite's routines that act with the owner's rights check the
-- grants themselves. Applied after the grants; every statement can be applied again without harm.

-- The companies granted to the session's user (the login user, as kelvo.empresas_permitidas),
-- straight from the grants, and the companies whose chart of accounts one of them keeps its
-- books in (the company it is a branch or an associate of). The policies compare a row's
-- company with these lists through a sub-select, which the planner runs once per statement (an
-- init plan, handed to the parallel workers) and estimates as a list of values; the routines
-- keep their plans for the session, so that a statement with many tables plans and runs little
-- for its checks.
CREATE OR REPLACE FUNCTION kelvo.empresas_concedidas()
RETURNS integer[] LANGUAGE plpgsql STABLE PARALLEL SAFE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN ARRAY(SELECT u.codigo_empresa FROM kelvo.usuario_empresa u
                  WHERE u.usuario = session_user);
END
$$;

-- Refuses a row written with a company that the writing user is not granted, naming the company
-- and the user (the policies would refuse it too, without naming them). Only where the policies
-- apply to the writer: the owner, superusers and the owner's routines write any company.
CREATE OR REPLACE FUNCTION kelvo.verifica_empresa_permitida()
RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NEW.codigo_empresa IS NOT NULL AND row_security_active(TG_RELID)
       AND NOT NEW.codigo_empresa = ANY (kelvo.empresas_concedidas()) THEN
        RAISE EXCEPTION 'A empresa % não é permitida para o usuário %.', NEW.codigo_empresa,
                        session_user
              USING ERRCODE = 'insufficient_privilege',
                    DETAIL = format('Tabela %s.%s.', TG_TABLE_SCHEMA, TG_TABLE_NAME);
    END IF;
    RETURN NEW;
END
$$;

-- True when the session's user reads every company's rows: a superuser, a role that bypasses
-- the policies, or the owner of the tables (and its members). The routines that act with the
-- owner's rights for any user (the checks of "fluxo db verificar") show the others their
-- granted companies only.
CREATE OR REPLACE FUNCTION kelvo.le_todas_empresas()
RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                    WHERE r.rolname = session_user AND (r.rolsuper OR r.rolbypassrls))
           OR pg_catalog.pg_has_role(session_user,
                                     (SELECT c.relowner FROM pg_catalog.pg_class c
                                       WHERE c.oid = 'kelvo_fin.titulo_receber'::regclass),
                                     'MEMBER')
$$;

CREATE OR REPLACE FUNCTION kelvo.empresas_plano_concedidas()
RETURNS integer[] LANGUAGE plpgsql STABLE PARALLEL SAFE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN ARRAY(SELECT u.codigo_empresa FROM kelvo.usuario_empresa u
                  WHERE u.usuario = session_user
                 UNION
                 SELECT f.codigo_empresa FROM kelvo_fis.filial f
                   JOIN kelvo.usuario_empresa u ON u.codigo_empresa = f.codigo_empresa_filial
                  WHERE u.usuario = session_user);
END
$$;

DO $do$
DECLARE
    -- tables that carry their company in codigo_empresa
    com_empresa constant text[] := ARRAY[
        'kelvo_fis.empresa', 'kelvo_fin.parametros', 'kelvo_fin.parametro_fluxo_caixa',
        'kelvo_fin.fechamento_comissao_frete', 'kelvo_pdv.cupom_recebimento', 'kelvo_fin.bordero',
        'kelvo_fin.titulo_receber', 'kelvo_fin.titulo_pagar', 'kelvo_fin.contrato_cambio',
        'kelvo_fin.cheque_pre', 'kelvo_fin.conta_corrente', 'kelvo_fin.conta_corrente_agente',
        'kelvo_ven.romaneio', 'kelvo_ven.pedido', 'kelvo_mat.nota_saida',
        'kelvo_ven.conta_corrente_entidade', 'kelvo_mat.ordem_compra', 'kelvo_mat.nota_entrada',
        'kelvo_pec.ordem_compra_gado'];
    -- tables whose rows belong to a document of another: the table, its columns that name the
    -- document, the document's table and key. A document listed here as a table of its own
    -- comes before the tables whose rows belong to it.
    filhas constant text[] := ARRAY[
        ['kelvo_fin.baixa_titulo_receber', 'sequencial_titulo_receber', 'kelvo_fin.titulo_receber', 'sequencial_titulo_receber'],
        ['kelvo_fin.relacionamento_titulo_receber', 'sequencial_titulo_receber', 'kelvo_fin.titulo_receber', 'sequencial_titulo_receber'],
        ['kelvo_fin.custo_titulo_pagar', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar', 'sequencial_titulo_pagar'],
        ['kelvo_fin.baixa_titulo_pagar', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar', 'sequencial_titulo_pagar'],
        ['kelvo_fin.historico_ocorrencia', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar', 'sequencial_titulo_pagar'],
        ['kelvo_fin.movimento_contrato_cambio', 'id_contrato_cambio', 'kelvo_fin.contrato_cambio', 'id_contrato_cambio'],
        ['kelvo_fin.baixa_cheque_pre', 'sequencial_cheque_pre', 'kelvo_fin.cheque_pre', 'sequencial_cheque_pre'],
        ['kelvo_fin.saldo_conta', 'sequencial_conta_corrente', 'kelvo_fin.conta_corrente', 'sequencial_conta_corrente'],
        ['kelvo_fin.movimento_bancario', 'sequencial_conta_corrente', 'kelvo_fin.conta_corrente', 'sequencial_conta_corrente'],
        ['kelvo_fin.pagamento_eletronico', 'sequencial_conta_corrente', 'kelvo_fin.conta_corrente', 'sequencial_conta_corrente'],
        ['kelvo_fin.item_pagamento_eletronico', 'sequencial_pagamento', 'kelvo_fin.pagamento_eletronico', 'sequencial_pagamento'],
        ['kelvo_ven.container', 'sequencial_pedido', 'kelvo_ven.pedido', 'sequencial_pedido'],
        ['kelvo_mat.item_compra', 'ano_ordem_compra,numero_ordem_compra', 'kelvo_mat.ordem_compra', 'ano_ordem_compra,numero_ordem_compra'],
        ['kelvo_mat.pagamento_ordem', 'ano_ordem_compra,numero_ordem_compra', 'kelvo_mat.ordem_compra', 'ano_ordem_compra,numero_ordem_compra'],
        -- the payment lines of a purchase process belong to the company of its orders
        ['kelvo_mat.pagamento_compra', 'ano_processo,numero_processo,codigo_fornecedor', 'kelvo_mat.ordem_compra', 'ano_processo,numero_processo,codigo_fornecedor'],
        ['kelvo_mat.nota_entrada_documentos', 'sequencial_nota_entrada', 'kelvo_mat.nota_entrada', 'sequencial_nota_entrada'],
        ['kelvo_mat.vencimentos_nota', 'sequencial_nota_entrada', 'kelvo_mat.nota_entrada', 'sequencial_nota_entrada'],
        ['kelvo_mat.nota_entrada_ordem_compra_gado', 'sequencial_nota_entrada', 'kelvo_mat.nota_entrada', 'sequencial_nota_entrada'],
        ['kelvo_pec.item_ordem_compra_gado', 'id_ordem_compra_gado', 'kelvo_pec.ordem_compra_gado', 'id_ordem_compra_gado'],
        ['kelvo_pec.forma_pagamento_ordem_compra', 'id_ordem_compra_gado', 'kelvo_pec.ordem_compra_gado', 'id_ordem_compra_gado'],
        ['kelvo_pec.acerto', 'id_ordem_compra_gado', 'kelvo_pec.ordem_compra_gado', 'id_ordem_compra_gado'],
        ['kelvo_pec.acerto_forma_pagamento', 'id_acerto', 'kelvo_pec.acerto', 'id_acerto'],
        ['kelvo_pec.acerto_nota_fiscal', 'id_acerto', 'kelvo_pec.acerto', 'id_acerto']];
    lista constant text := 'CAST((SELECT kelvo.empresas_concedidas()) AS integer[])';
    t text;
    f text[];
    nome text;
    chave_p text;    -- the document's key, qualified by p
    chave_new text;  -- the columns that name it, taken from NEW
    chave_c text;    -- the same columns, qualified by c
    colunas text;    -- the same columns, unqualified
    repasse text;
    nova boolean;
BEGIN
    -- The company of each row of a document's table: the document's, set on every insert and on
    -- every change of the columns that name the document (or of the company itself, so that it
    -- can only be the document's), and passed on when the document changes company. The document
    -- is read under a key-share lock (the one its foreign key takes anyway), which waits for a
    -- change of the document's company that is not committed yet and then reads the new one;
    -- the change, for its part, waits for the rows being written under such locks before it
    -- passes the company on, so that a row written meanwhile cannot keep the old company.
    FOREACH f SLICE 1 IN ARRAY filhas LOOP
        nome := split_part(f[1], '.', 2);
        SELECT string_agg('p.' || k, ', '), string_agg('c.' || c, ', '),
               string_agg('NEW.' || c, ', '), string_agg(c, ', ')
          INTO chave_p, chave_c, chave_new, colunas
          FROM unnest(string_to_array(f[4], ','), string_to_array(f[2], ',')) u(k, c);
        nova := NOT EXISTS (SELECT 1 FROM pg_attribute
                             WHERE attrelid = f[1]::regclass AND attname = 'codigo_empresa'
                               AND NOT attisdropped);
        EXECUTE format('ALTER TABLE %s ADD COLUMN IF NOT EXISTS codigo_empresa integer', f[1]);
        EXECUTE format('UPDATE %s c SET codigo_empresa = p.codigo_empresa FROM %s p'
                       ' WHERE (%s) = (%s) AND c.codigo_empresa IS DISTINCT FROM p.codigo_empresa',
                       f[1], f[3], chave_p, chave_c);
        -- the planner estimates the policies from the column's statistics
        IF nova THEN
            EXECUTE format('ANALYZE %s', f[1]);
        END IF;
        EXECUTE format($f$
            CREATE OR REPLACE FUNCTION kelvo.empresa_%s()
            RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $b$
            BEGIN
                NEW.codigo_empresa := (SELECT p.codigo_empresa FROM %s p WHERE (%s) = (%s)
                                        ORDER BY p.codigo_empresa LIMIT 1 FOR KEY SHARE OF p);
                RETURN NEW;
            END
            $b$
            $f$, nome, f[3], chave_p, chave_new);
        EXECUTE format('CREATE OR REPLACE TRIGGER empresa_do_documento'
                       ' BEFORE INSERT OR UPDATE OF %s, codigo_empresa ON %s'
                       ' FOR EACH ROW EXECUTE FUNCTION kelvo.empresa_%s()', colunas, f[1], nome);
        EXECUTE format('REVOKE EXECUTE ON FUNCTION kelvo.empresa_%s() FROM PUBLIC, kelvo_user', nome);
    END LOOP;
    -- A document that changes company passes it on to its rows.
    FOR t IN SELECT DISTINCT filhas[i][3] FROM generate_subscripts(filhas, 1) i LOOP
        nome := split_part(t, '.', 2);
        -- Before the change, the document's row as it stands is locked in the strongest mode,
        -- which waits for the key-share locks of the rows being written and makes the later
        -- ones wait for the change (a change of no key column alone would let them through).
        -- The document is named by the columns its first kind of rows names it with.
        SELECT string_agg(k || ' = OLD.' || k, ' AND ') INTO chave_c
          FROM unnest(string_to_array((SELECT filhas[i][4] FROM generate_subscripts(filhas, 1) i
                                        WHERE filhas[i][3] = t ORDER BY i LIMIT 1), ',')) u(k);
        EXECUTE format($f$
            CREATE OR REPLACE FUNCTION kelvo.trava_empresa_%s()
            RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $b$
            BEGIN
                PERFORM 1 FROM %s WHERE %s FOR UPDATE;
                RETURN NEW;
            END
            $b$
            $f$, nome, t, chave_c);
        EXECUTE format('CREATE OR REPLACE TRIGGER trava_empresa BEFORE UPDATE OF codigo_empresa'
                       ' ON %s FOR EACH ROW WHEN (OLD.codigo_empresa IS DISTINCT FROM'
                       ' NEW.codigo_empresa) EXECUTE FUNCTION kelvo.trava_empresa_%s()', t, nome);
        repasse := '';
        FOREACH f SLICE 1 IN ARRAY filhas LOOP
            CONTINUE WHEN f[3] <> t;
            SELECT string_agg(c || ' = NEW.' || k, ' AND ') INTO chave_c
              FROM unnest(string_to_array(f[4], ','), string_to_array(f[2], ',')) u(k, c);
            repasse := repasse || format('UPDATE %s SET codigo_empresa = NEW.codigo_empresa'
                                         ' WHERE %s AND codigo_empresa IS DISTINCT FROM'
                                         ' NEW.codigo_empresa; ', f[1], chave_c);
        END LOOP;
        EXECUTE format($f$
            CREATE OR REPLACE FUNCTION kelvo.repassa_empresa_%s()
            RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $b$
            BEGIN
                %s
                RETURN NULL;
            END
            $b$
            $f$, nome, repasse);
        EXECUTE format('CREATE OR REPLACE TRIGGER repassa_empresa AFTER UPDATE OF codigo_empresa'
                       ' ON %s FOR EACH ROW WHEN (OLD.codigo_empresa IS DISTINCT FROM'
                       ' NEW.codigo_empresa) EXECUTE FUNCTION kelvo.repassa_empresa_%s()', t, nome);
        EXECUTE format('REVOKE EXECUTE ON FUNCTION kelvo.repassa_empresa_%s() FROM PUBLIC, kelvo_user',
                       nome);
    END LOOP;

    -- The policies, for reading and writing alike (a row written must be of a granted company
    -- too), with the trigger that names a company refused; the users may write these tables.
    FOREACH t IN ARRAY com_empresa || ARRAY(SELECT filhas[i][1] FROM generate_subscripts(filhas, 1) i)
    LOOP
        EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', t);
        EXECUTE format('DROP POLICY IF EXISTS empresas_concedidas ON %s', t);
        EXECUTE format('CREATE POLICY empresas_concedidas ON %s FOR ALL'
                       ' USING (codigo_empresa = ANY (%2$s)) WITH CHECK (codigo_empresa = ANY (%2$s))',
                       t, lista);
        -- after empresa_do_documento (triggers of one event fire in the order of their names)
        EXECUTE format('CREATE OR REPLACE TRIGGER empresa_permitida BEFORE INSERT OR UPDATE ON %s'
                       ' FOR EACH ROW EXECUTE FUNCTION kelvo.verifica_empresa_permitida()', t);
    END LOOP;
    -- A branch relation belongs to both companies; a chart of accounts also to the companies that
    -- keep their books in it. Both are written under the same rule.
    ALTER TABLE kelvo_fis.filial ENABLE ROW LEVEL SECURITY;
    EXECUTE 'DROP POLICY IF EXISTS empresas_concedidas ON kelvo_fis.filial';
    EXECUTE format('CREATE POLICY empresas_concedidas ON kelvo_fis.filial FOR ALL'
                   ' USING (codigo_empresa = ANY (%1$s) OR codigo_empresa_filial = ANY (%1$s))'
                   ' WITH CHECK (codigo_empresa = ANY (%1$s) OR codigo_empresa_filial = ANY (%1$s))',
                   lista);
    ALTER TABLE kelvo_fis.conta_contabil ENABLE ROW LEVEL SECURITY;
    DROP POLICY IF EXISTS empresas_concedidas ON kelvo_fis.conta_contabil;
    CREATE POLICY empresas_concedidas ON kelvo_fis.conta_contabil FOR ALL
        USING (codigo_empresa = ANY (CAST((SELECT kelvo.empresas_plano_concedidas()) AS integer[])))
        WITH CHECK (codigo_empresa = ANY (CAST((SELECT kelvo.empresas_plano_concedidas()) AS integer[])));
    -- Holidays and the business-day calendar: the national rows (no company, key 0) are everyone's,
    -- a company's own rows its users'. A user writes holidays of a granted company only; the
    -- calendar is the holidays' trigger's alone.
    ALTER TABLE kelvo_fin.feriado ENABLE ROW LEVEL SECURITY;
    DROP POLICY IF EXISTS empresas_concedidas ON kelvo_fin.feriado;
    EXECUTE format('CREATE POLICY empresas_concedidas ON kelvo_fin.feriado FOR ALL'
                   ' USING (COALESCE(codigo_empresa, 0) = 0 OR codigo_empresa = ANY (%1$s))'
                   ' WITH CHECK (codigo_empresa = ANY (%1$s))', lista);
    CREATE OR REPLACE TRIGGER empresa_permitida BEFORE INSERT OR UPDATE ON kelvo_fin.feriado
        FOR EACH ROW EXECUTE FUNCTION kelvo.verifica_empresa_permitida();
    ALTER TABLE kelvo_fin.calendario_util ENABLE ROW LEVEL SECURITY;
    DROP POLICY IF EXISTS empresas_concedidas ON kelvo_fin.calendario_util;
    EXECUTE format('CREATE POLICY empresas_concedidas ON kelvo_fin.calendario_util FOR SELECT'
                   ' USING (chave = 0 OR chave = ANY (%s))', lista);
    ALTER TABLE kelvo_fin.calendario_util_maior_prorrogacao ENABLE ROW LEVEL SECURITY;
    DROP POLICY IF EXISTS empresas_concedidas ON kelvo_fin.calendario_util_maior_prorrogacao;
    EXECUTE format('CREATE POLICY empresas_concedidas ON kelvo_fin.calendario_util_maior_prorrogacao'
                   ' FOR SELECT USING (chave = 0 OR chave = ANY (%s))', lista);

    -- Every row of a document's table whose company is not its document's ("fluxo db verificar").
    SELECT string_agg(format(
               'SELECT %L::text, concat_ws(''/'', %s)::text, c.codigo_empresa, p.codigo_empresa'
               ' FROM %s c LEFT JOIN LATERAL (SELECT p.codigo_empresa FROM %s p WHERE (%s) = (%s)'
               ' ORDER BY p.codigo_empresa LIMIT 1) p ON true'
               ' WHERE c.codigo_empresa IS DISTINCT FROM p.codigo_empresa'
               ' AND (kelvo.le_todas_empresas() OR c.codigo_empresa = ANY (kelvo.empresas_concedidas())'
               ' OR p.codigo_empresa = ANY (kelvo.empresas_concedidas()))',
               filhas[i][1], c.colunas, filhas[i][1], filhas[i][3], p.colunas, c.colunas),
           ' UNION ALL ' ORDER BY i)
      INTO repasse
      FROM generate_subscripts(filhas, 1) i
     CROSS JOIN LATERAL (SELECT string_agg('c.' || x, ', ') AS colunas
                           FROM unnest(string_to_array(filhas[i][2], ',')) x) c
     CROSS JOIN LATERAL (SELECT string_agg('p.' || x, ', ') AS colunas
                           FROM unnest(string_to_array(filhas[i][4], ',')) x) p;
    EXECUTE format($f$
        CREATE OR REPLACE FUNCTION kelvo.verifica_empresa_documento()
        RETURNS TABLE (tabela text, documento text, empresa integer, empresa_documento integer)
        LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $b$
            %s ORDER BY 1, 2
        $b$
        $f$, repasse);

    -- The users' right to write the tables under a policy (and to draw their keys).
    FOREACH t IN ARRAY com_empresa || ARRAY(SELECT filhas[i][1] FROM generate_subscripts(filhas, 1) i)
                       || ARRAY['kelvo_fis.filial', 'kelvo_fis.conta_contabil', 'kelvo_fin.feriado']
    LOOP
        EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %s TO kelvo_user', t);
        FOR nome IN SELECT pg_get_serial_sequence(t, a.attname) FROM pg_attribute a
                     WHERE a.attrelid = t::regclass AND a.attnum > 0 AND NOT a.attisdropped
                       AND pg_get_serial_sequence(t, a.attname) IS NOT NULL LOOP
            EXECUTE format('GRANT USAGE ON SEQUENCE %s TO kelvo_user', nome);
        END LOOP;
    END LOOP;
END
$do$;

-- The indexes that the statements read alone (index-only scans: the settlements summed per
-- title, the look-ups of cost rows, occurrences, exchange contracts, orders and containers by
-- their document) carry the row's company as well, so that the policy is checked from the index
-- entry instead of a visit to every row. They replace the indexes of the same keys without it.
DROP INDEX IF EXISTS kelvo_fin.baixa_titulo_receber_titulo_idx;
CREATE INDEX IF NOT EXISTS baixa_titulo_receber_titulo_empresa_idx
    ON kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber, data_baixa)
    INCLUDE (valor, codigo_empresa);
DROP INDEX IF EXISTS kelvo_fin.baixa_titulo_pagar_titulo_idx;
CREATE INDEX IF NOT EXISTS baixa_titulo_pagar_titulo_empresa_idx
    ON kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa)
    INCLUDE (valor, codigo_empresa);
DROP INDEX IF EXISTS kelvo_fin.baixa_cheque_pre_cheque_idx;
CREATE INDEX IF NOT EXISTS baixa_cheque_pre_cheque_empresa_idx
    ON kelvo_fin.baixa_cheque_pre (sequencial_cheque_pre, data_baixa)
    INCLUDE (valor, codigo_empresa);
DROP INDEX IF EXISTS kelvo_fin.custo_titulo_pagar_titulo_idx;
CREATE INDEX IF NOT EXISTS custo_titulo_pagar_titulo_empresa_idx
    ON kelvo_fin.custo_titulo_pagar (sequencial_titulo_pagar) INCLUDE (codigo_empresa);
DROP INDEX IF EXISTS kelvo_fin.historico_ocorrencia_titulo_idx;
CREATE INDEX IF NOT EXISTS historico_ocorrencia_titulo_empresa_idx
    ON kelvo_fin.historico_ocorrencia (sequencial_titulo_pagar, id_ocorrencia_pagar)
    INCLUDE (codigo_empresa);
DROP INDEX IF EXISTS kelvo_fin.contrato_cambio_titulo_idx;
CREATE INDEX IF NOT EXISTS contrato_cambio_titulo_empresa_idx
    ON kelvo_fin.contrato_cambio (sequencial_titulo_pagar) INCLUDE (codigo_empresa)
    WHERE sequencial_titulo_pagar IS NOT NULL;
DROP INDEX IF EXISTS kelvo_ven.container_pedido_idx;
CREATE INDEX IF NOT EXISTS container_pedido_empresa_idx
    ON kelvo_ven.container (sequencial_pedido) INCLUDE (id_invoice, codigo_empresa);
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_empresa_idx
    ON kelvo_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido)
    INCLUDE (codigo_empresa);
CREATE INDEX IF NOT EXISTS pedido_empresa_idx ON kelvo_ven.pedido (sequencial_pedido)
    INCLUDE (codigo_empresa);
