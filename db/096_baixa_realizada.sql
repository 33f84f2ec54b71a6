-- What the realized cash flow reads of every settlement, kept with the settlements so that a
-- period's money is read from the settlements' date index alone, without visiting a title:
--   baixa_titulo_receber.codigo_empresa_local, .id_cupom_recebimento, .id_cartao_tarifa: the
--     title's local company and card receipt, and the receipt's card tariff, copied on every
--     insert and change of the settlement's title, and passed on when the title's or the
--     receipt's change;
--   baixa_cheque_pre.codigo_empresa_local: the cheque's local company, in the same way;
--   baixa_titulo_pagar_parte: each payable settlement split over its title's cost rows, one row
--     per cost row (the parts of a settlement sum to it to the cent), with the settlement's date
--     and company, the title's local company, the cost row's budget item and whether the title
--     has an exchange contract; rewritten whenever the settlement, the title's cost rows or
--     exchange contracts or the title's local company change.
-- The writers of every program keep them through the triggers below, in their own transaction,
-- with the owner's rights. A writer of a payable's settlements or cost rows locks the titles
-- (FOR NO KEY UPDATE, in the order of their keys, as the settled amount's triggers do) before
-- it splits them again, so that a settlement and a change of its cost rows written at once are
-- split by the later of the two with both in sight. kelvo_fin.verifica_baixa_realizada() lists
-- every settlement whose kept columns or parts differ from what they are computed to be ("fluxo
-- db verificar"); this script fills them for existing rows and mends any difference each time it
-- is applied.

ALTER TABLE kelvo_fin.baixa_titulo_receber ADD COLUMN IF NOT EXISTS codigo_empresa_local integer;
ALTER TABLE kelvo_fin.baixa_titulo_receber ADD COLUMN IF NOT EXISTS id_cupom_recebimento integer;
ALTER TABLE kelvo_fin.baixa_titulo_receber ADD COLUMN IF NOT EXISTS id_cartao_tarifa integer;
ALTER TABLE kelvo_fin.baixa_cheque_pre ADD COLUMN IF NOT EXISTS codigo_empresa_local integer;
COMMENT ON COLUMN kelvo_fin.baixa_titulo_receber.codigo_empresa_local IS
    'the title''s local company, kept by triggers';
COMMENT ON COLUMN kelvo_fin.baixa_titulo_receber.id_cupom_recebimento IS
    'the title''s card receipt, kept by triggers';
COMMENT ON COLUMN kelvo_fin.baixa_titulo_receber.id_cartao_tarifa IS
    'the card tariff of the title''s card receipt, kept by triggers';
COMMENT ON COLUMN kelvo_fin.baixa_cheque_pre.codigo_empresa_local IS
    'the cheque''s local company, kept by triggers';

-- The settlement's copy, read from its document under a key-share lock, which waits for a
-- change of the document's columns that is not committed yet and then reads the new ones.
CREATE OR REPLACE FUNCTION kelvo_fin.documento_baixa_titulo_receber()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    SELECT t.codigo_empresa_local, t.id_cupom_recebimento
      INTO NEW.codigo_empresa_local, NEW.id_cupom_recebimento
      FROM kelvo_fin.titulo_receber t
     WHERE t.sequencial_titulo_receber = NEW.sequencial_titulo_receber
       FOR KEY SHARE OF t;
    SELECT c.id_cartao_tarifa INTO NEW.id_cartao_tarifa
      FROM kelvo_pdv.cupom_recebimento c
     WHERE c.id_cupom_recebimento = NEW.id_cupom_recebimento
       FOR KEY SHARE OF c;
    RETURN NEW;
END
$$;
CREATE OR REPLACE FUNCTION kelvo_fin.documento_baixa_cheque_pre()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    SELECT c.codigo_empresa_local INTO NEW.codigo_empresa_local
      FROM kelvo_fin.cheque_pre c
     WHERE c.sequencial_cheque_pre = NEW.sequencial_cheque_pre
       FOR KEY SHARE OF c;
    RETURN NEW;
END
$$;
CREATE OR REPLACE TRIGGER copia_documento
    BEFORE INSERT OR UPDATE OF sequencial_titulo_receber, codigo_empresa_local, id_cupom_recebimento,
                               id_cartao_tarifa
    ON kelvo_fin.baixa_titulo_receber
    FOR EACH ROW EXECUTE FUNCTION kelvo_fin.documento_baixa_titulo_receber();
CREATE OR REPLACE TRIGGER copia_documento
    BEFORE INSERT OR UPDATE OF sequencial_cheque_pre, codigo_empresa_local
    ON kelvo_fin.baixa_cheque_pre
    FOR EACH ROW EXECUTE FUNCTION kelvo_fin.documento_baixa_cheque_pre();

-- A document whose copied columns change: before, its row is locked in the strongest mode, which
-- waits for the settlements being written under key-share locks and makes the later ones wait
-- for the change; after, the change is passed on to its settlements.
CREATE OR REPLACE FUNCTION kelvo_fin.trava_documento_baixa()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_TABLE_NAME = 'titulo_receber' THEN
        PERFORM 1 FROM kelvo_fin.titulo_receber
         WHERE sequencial_titulo_receber = OLD.sequencial_titulo_receber FOR UPDATE;
    ELSIF TG_TABLE_NAME = 'cupom_recebimento' THEN
        PERFORM 1 FROM kelvo_pdv.cupom_recebimento
         WHERE id_cupom_recebimento = OLD.id_cupom_recebimento FOR UPDATE;
    ELSE
        PERFORM 1 FROM kelvo_fin.cheque_pre
         WHERE sequencial_cheque_pre = OLD.sequencial_cheque_pre FOR UPDATE;
    END IF;
    RETURN NEW;
END
$$;
CREATE OR REPLACE FUNCTION kelvo_fin.repassa_documento_baixa()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_TABLE_NAME = 'titulo_receber' THEN
        UPDATE kelvo_fin.baixa_titulo_receber
           SET codigo_empresa_local = NEW.codigo_empresa_local,
               id_cupom_recebimento = NEW.id_cupom_recebimento
         WHERE sequencial_titulo_receber = NEW.sequencial_titulo_receber
           AND (codigo_empresa_local IS DISTINCT FROM NEW.codigo_empresa_local
                OR id_cupom_recebimento IS DISTINCT FROM NEW.id_cupom_recebimento);
    ELSIF TG_TABLE_NAME = 'cupom_recebimento' THEN
        UPDATE kelvo_fin.baixa_titulo_receber SET id_cartao_tarifa = NEW.id_cartao_tarifa
         WHERE id_cupom_recebimento = NEW.id_cupom_recebimento
           AND id_cartao_tarifa IS DISTINCT FROM NEW.id_cartao_tarifa;
    ELSE
        UPDATE kelvo_fin.baixa_cheque_pre SET codigo_empresa_local = NEW.codigo_empresa_local
         WHERE sequencial_cheque_pre = NEW.sequencial_cheque_pre
           AND codigo_empresa_local IS DISTINCT FROM NEW.codigo_empresa_local;
    END IF;
    RETURN NULL;
END
$$;
DO $do$
DECLARE
    -- the documents and their columns that their settlements copy
    d text[];
    mudou text;
BEGIN
    FOREACH d SLICE 1 IN ARRAY ARRAY[
        ['kelvo_fin.titulo_receber', 'codigo_empresa_local,id_cupom_recebimento'],
        ['kelvo_fin.cheque_pre', 'codigo_empresa_local'],
        ['kelvo_pdv.cupom_recebimento', 'id_cartao_tarifa']] LOOP
        SELECT string_agg(format('OLD.%1$I IS DISTINCT FROM NEW.%1$I', c), ' OR ') INTO mudou
          FROM unnest(string_to_array(d[2], ',')) c;
        EXECUTE format('CREATE OR REPLACE TRIGGER trava_documento_baixa BEFORE UPDATE OF %s ON %s'
                       ' FOR EACH ROW WHEN (%s)'
                       ' EXECUTE FUNCTION kelvo_fin.trava_documento_baixa()', d[2], d[1], mudou);
        EXECUTE format('CREATE OR REPLACE TRIGGER repassa_documento_baixa AFTER UPDATE OF %s ON %s'
                       ' FOR EACH ROW WHEN (%s)'
                       ' EXECUTE FUNCTION kelvo_fin.repassa_documento_baixa()', d[2], d[1], mudou);
    END LOOP;
END
$do$;
-- the settlements of a card receipt, for its change of tariff
CREATE INDEX IF NOT EXISTS baixa_titulo_receber_cupom_idx
    ON kelvo_fin.baixa_titulo_receber (id_cupom_recebimento)
    WHERE id_cupom_recebimento IS NOT NULL;

-- The parts of the payables' settlements. A settlement of a title without cost rows is one part
-- (sequencial_custo_titulo_pagar 0, no budget item).
CREATE TABLE IF NOT EXISTS kelvo_fin.baixa_titulo_pagar_parte (
    sequencial_baixa_titulo_pagar integer NOT NULL,
    sequencial_custo_titulo_pagar integer NOT NULL,
    sequencial_titulo_pagar integer NOT NULL,
    data_baixa date NOT NULL,
    codigo_empresa integer,
    codigo_empresa_local integer,
    codigo_empenho integer,
    cambio boolean NOT NULL,
    valor numeric(15, 2) NOT NULL,
    PRIMARY KEY (sequencial_baixa_titulo_pagar, sequencial_custo_titulo_pagar)
);
COMMENT ON TABLE kelvo_fin.baixa_titulo_pagar_parte IS
    'the payables'' settlements split over their titles'' cost rows, kept by triggers';
-- A period's parts in the order the realized cash flow sums them (by day, company, local
-- company, item and kind), read from the index alone and summed without a hash.
CREATE INDEX IF NOT EXISTS baixa_titulo_pagar_parte_data_idx
    ON kelvo_fin.baixa_titulo_pagar_parte
       (data_baixa, codigo_empresa, codigo_empresa_local, codigo_empenho, cambio)
    INCLUDE (valor);
CREATE INDEX IF NOT EXISTS baixa_titulo_pagar_parte_titulo_idx
    ON kelvo_fin.baixa_titulo_pagar_parte (sequencial_titulo_pagar);

-- The parts computed from the settlements, the titles and the cost rows as they stand, of the
-- titles listed (every title with NULL): the settlement split in proportion to the rows' values,
-- each part rounded to the cent and the last row with a value (the highest key) taking the
-- remainder, so that the parts sum to the settlement and a row without value gets nothing, not
-- the cent the rounding left over; equally when no row has a value (the last row takes the
-- remainder then).
CREATE OR REPLACE FUNCTION kelvo_fin.partes_baixa_pagar(p_titulos integer[])
RETURNS SETOF kelvo_fin.baixa_titulo_pagar_parte
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    -- planned for the titles given (a few, or all those a load wrote: a hashed list then)
    RETURN QUERY EXECUTE format($q$
    SELECT s.baixa, s.custo, s.titulo, s.data_baixa, s.codigo_empresa, s.codigo_empresa_local,
           s.codigo_empenho,
           EXISTS (SELECT 1 FROM kelvo_fin.contrato_cambio o
                    WHERE o.sequencial_titulo_pagar = s.titulo),
           CAST(CASE WHEN s.ultima = 1
                     THEN s.baixa_valor - (SUM(s.parte) OVER (PARTITION BY s.baixa) - s.parte)
                     ELSE s.parte END AS numeric(15, 2))
      FROM (SELECT r.*,
                   ROUND(r.baixa_valor * CASE WHEN r.peso_total = 0 THEN 1 ELSE r.peso END
                         / CASE WHEN r.peso_total = 0 THEN r.partes ELSE r.peso_total END, 2)
                       AS parte
              FROM (SELECT b.sequencial_baixa_titulo_pagar AS baixa,
                           COALESCE(c.sequencial_custo_titulo_pagar, 0) AS custo,
                           t.sequencial_titulo_pagar AS titulo,
                           b.data_baixa,
                           b.codigo_empresa,
                           t.codigo_empresa_local,
                           c.codigo_empenho,
                           b.valor AS baixa_valor,
                           COALESCE(c.valor, 0) AS peso,
                           SUM(COALESCE(c.valor, 0)) OVER w AS peso_total,
                           COUNT(*) OVER w AS partes,
                           ROW_NUMBER() OVER (PARTITION BY b.sequencial_baixa_titulo_pagar
                                              ORDER BY COALESCE(c.valor, 0) <> 0 DESC,
                                                       c.sequencial_custo_titulo_pagar DESC)
                               AS ultima
                      FROM kelvo_fin.baixa_titulo_pagar b
                      JOIN kelvo_fin.titulo_pagar t
                        ON t.sequencial_titulo_pagar = b.sequencial_titulo_pagar
                      LEFT JOIN kelvo_fin.custo_titulo_pagar c
                        ON c.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                     WHERE %s
                    WINDOW w AS (PARTITION BY b.sequencial_baixa_titulo_pagar)) r) s
    $q$, CASE WHEN p_titulos IS NULL THEN 'true' ELSE 'b.sequencial_titulo_pagar IN (SELECT unnest($1))' END)
    USING p_titulos;
END
$$;
REVOKE EXECUTE ON FUNCTION kelvo_fin.partes_baixa_pagar(integer[]) FROM PUBLIC;

-- Splits again every settlement of the titles listed, after locking them.
CREATE OR REPLACE FUNCTION kelvo_fin.reparte_baixas_pagar(p_titulos integer[])
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF p_titulos IS NULL OR cardinality(p_titulos) = 0 THEN
        RETURN;
    END IF;
    PERFORM count(*) FROM (SELECT 1 FROM kelvo_fin.titulo_pagar t
                            WHERE t.sequencial_titulo_pagar = ANY (p_titulos)
                            ORDER BY t.sequencial_titulo_pagar FOR NO KEY UPDATE OF t) l;
    DELETE FROM kelvo_fin.baixa_titulo_pagar_parte
     WHERE sequencial_titulo_pagar = ANY (p_titulos);
    INSERT INTO kelvo_fin.baixa_titulo_pagar_parte SELECT * FROM kelvo_fin.partes_baixa_pagar(p_titulos);
END
$$;
REVOKE EXECUTE ON FUNCTION kelvo_fin.reparte_baixas_pagar(integer[]) FROM PUBLIC;

-- Statement triggers of the settlements, the cost rows and the exchange contracts: the titles
-- whose rows changed (old and new) are split again, a title whose cost rows change even before it has a settlement (it is
-- locked all the same, so that a first settlement written meanwhile waits and then sees them).
-- A settlement changed in none of the columns its parts take (its bank movement, say) is left.
CREATE OR REPLACE FUNCTION kelvo_fin.mantem_partes_baixa_pagar()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    titulos integer[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        IF TG_TABLE_NAME = 'baixa_titulo_pagar' THEN
            TRUNCATE kelvo_fin.baixa_titulo_pagar_parte;
        ELSE
            PERFORM kelvo_fin.reparte_baixas_pagar(
                ARRAY(SELECT DISTINCT p.sequencial_titulo_pagar
                        FROM kelvo_fin.baixa_titulo_pagar_parte p
                       WHERE CASE TG_TABLE_NAME WHEN 'custo_titulo_pagar'
                                  THEN p.sequencial_custo_titulo_pagar <> 0
                                  ELSE p.cambio END));
        END IF;
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        titulos := ARRAY(SELECT DISTINCT n.sequencial_titulo_pagar FROM novas n);
    ELSIF TG_OP = 'DELETE' THEN
        titulos := ARRAY(SELECT DISTINCT o.sequencial_titulo_pagar FROM antigas o);
    ELSIF TG_TABLE_NAME = 'baixa_titulo_pagar' THEN
        SELECT array_agg(DISTINCT x.titulo) INTO titulos
          FROM novas n
          JOIN antigas o ON o.sequencial_baixa_titulo_pagar = n.sequencial_baixa_titulo_pagar
         CROSS JOIN LATERAL (VALUES (n.sequencial_titulo_pagar), (o.sequencial_titulo_pagar)) x (titulo)
         WHERE (n.sequencial_titulo_pagar, n.data_baixa, n.valor, n.codigo_empresa)
               IS DISTINCT FROM (o.sequencial_titulo_pagar, o.data_baixa, o.valor, o.codigo_empresa);
    ELSE
        titulos := ARRAY(SELECT n.sequencial_titulo_pagar FROM novas n
                         UNION SELECT o.sequencial_titulo_pagar FROM antigas o);
    END IF;
    -- an exchange contract of an export invoice names no payable
    titulos := array_remove(titulos, NULL);
    PERFORM kelvo_fin.reparte_baixas_pagar(titulos);
    RETURN NULL;
END
$$;
REVOKE EXECUTE ON FUNCTION kelvo_fin.mantem_partes_baixa_pagar() FROM PUBLIC;

-- A title's local company passed on to its parts (the change holds the title's row, for which a
-- writer of its settlements or cost rows waits before it splits them).
CREATE OR REPLACE FUNCTION kelvo_fin.repassa_local_partes_baixa()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    UPDATE kelvo_fin.baixa_titulo_pagar_parte SET codigo_empresa_local = NEW.codigo_empresa_local
     WHERE sequencial_titulo_pagar = NEW.sequencial_titulo_pagar;
    RETURN NULL;
END
$$;
REVOKE EXECUTE ON FUNCTION kelvo_fin.repassa_local_partes_baixa() FROM PUBLIC;
CREATE OR REPLACE TRIGGER repassa_local_partes_baixa
    AFTER UPDATE OF codigo_empresa_local ON kelvo_fin.titulo_pagar
    FOR EACH ROW WHEN (OLD.codigo_empresa_local IS DISTINCT FROM NEW.codigo_empresa_local)
    EXECUTE FUNCTION kelvo_fin.repassa_local_partes_baixa();

DO $do$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['kelvo_fin.baixa_titulo_pagar', 'kelvo_fin.custo_titulo_pagar',
                             'kelvo_fin.contrato_cambio'] LOOP
        EXECUTE format('CREATE OR REPLACE TRIGGER partes_baixa_insere AFTER INSERT ON %s'
                       ' REFERENCING NEW TABLE AS novas FOR EACH STATEMENT'
                       ' EXECUTE FUNCTION kelvo_fin.mantem_partes_baixa_pagar()', t);
        EXECUTE format('CREATE OR REPLACE TRIGGER partes_baixa_altera AFTER UPDATE ON %s'
                       ' REFERENCING OLD TABLE AS antigas NEW TABLE AS novas FOR EACH STATEMENT'
                       ' EXECUTE FUNCTION kelvo_fin.mantem_partes_baixa_pagar()', t);
        EXECUTE format('CREATE OR REPLACE TRIGGER partes_baixa_remove AFTER DELETE ON %s'
                       ' REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT'
                       ' EXECUTE FUNCTION kelvo_fin.mantem_partes_baixa_pagar()', t);
        EXECUTE format('CREATE OR REPLACE TRIGGER partes_baixa_esvazia AFTER TRUNCATE ON %s'
                       ' FOR EACH STATEMENT'
                       ' EXECUTE FUNCTION kelvo_fin.mantem_partes_baixa_pagar()', t);
    END LOOP;
END
$do$;

-- Read by the users under the grants' policy; written by the triggers alone.
ALTER TABLE kelvo_fin.baixa_titulo_pagar_parte ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS empresas_concedidas ON kelvo_fin.baixa_titulo_pagar_parte;
CREATE POLICY empresas_concedidas ON kelvo_fin.baixa_titulo_pagar_parte FOR SELECT
    USING (codigo_empresa = ANY (CAST((SELECT kelvo.empresas_concedidas()) AS integer[])));
REVOKE ALL ON kelvo_fin.baixa_titulo_pagar_parte FROM PUBLIC;
GRANT SELECT ON kelvo_fin.baixa_titulo_pagar_parte TO kelvo_user;

-- The receivables with their card receipt's tariff: what their settlements copy (the owner's
-- view, read by the check and the fill below; the users read the tables under their grants).
CREATE OR REPLACE VIEW kelvo_fin.titulo_receber_cartao WITH (security_invoker = true) AS
SELECT t.sequencial_titulo_receber, t.codigo_empresa, t.codigo_empresa_local,
       t.id_cupom_recebimento, c.id_cartao_tarifa
  FROM kelvo_fin.titulo_receber t
  LEFT JOIN kelvo_pdv.cupom_recebimento c ON c.id_cupom_recebimento = t.id_cupom_recebimento;

-- Every settlement whose kept columns or parts differ from what they are computed to be (of the
-- user's granted companies, for a user that does not read them all): the table, the settlement,
-- what is kept and what is computed, as text.
CREATE OR REPLACE FUNCTION kelvo_fin.verifica_baixa_realizada()
RETURNS TABLE (tabela text, baixa integer, mantido text, calculado text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT 'baixa_titulo_receber', b.sequencial_baixa_titulo_receber,
           concat_ws('/', b.codigo_empresa_local, b.id_cupom_recebimento, b.id_cartao_tarifa),
           concat_ws('/', t.codigo_empresa_local, t.id_cupom_recebimento, t.id_cartao_tarifa)
      FROM kelvo_fin.baixa_titulo_receber b
      JOIN kelvo_fin.titulo_receber_cartao t
        ON t.sequencial_titulo_receber = b.sequencial_titulo_receber
     WHERE (b.codigo_empresa_local IS DISTINCT FROM t.codigo_empresa_local
            OR b.id_cupom_recebimento IS DISTINCT FROM t.id_cupom_recebimento
            OR b.id_cartao_tarifa IS DISTINCT FROM t.id_cartao_tarifa)
       AND (kelvo.le_todas_empresas() OR t.codigo_empresa = ANY (kelvo.empresas_concedidas()))
    UNION ALL
    SELECT 'baixa_cheque_pre', b.sequencial_baixa_cheque_pre, b.codigo_empresa_local::text,
           c.codigo_empresa_local::text
      FROM kelvo_fin.baixa_cheque_pre b
      JOIN kelvo_fin.cheque_pre c ON c.sequencial_cheque_pre = b.sequencial_cheque_pre
     WHERE b.codigo_empresa_local IS DISTINCT FROM c.codigo_empresa_local
       AND (kelvo.le_todas_empresas() OR c.codigo_empresa = ANY (kelvo.empresas_concedidas()))
    UNION ALL
    -- the parts kept and the parts computed, each settlement's as one text per side
    SELECT 'baixa_titulo_pagar_parte', d.baixa, d.mantido, d.calculado
      FROM (SELECT x.sequencial_baixa_titulo_pagar AS baixa,
                   COALESCE(MIN(x.codigo_empresa) FILTER (WHERE x.mantida),
                            MIN(x.codigo_empresa)) AS empresa,
                   string_agg(x.texto, ' ' ORDER BY x.sequencial_custo_titulo_pagar)
                       FILTER (WHERE x.mantida) AS mantido,
                   string_agg(x.texto, ' ' ORDER BY x.sequencial_custo_titulo_pagar)
                       FILTER (WHERE NOT x.mantida) AS calculado
              FROM (SELECT p.mantida, p.sequencial_baixa_titulo_pagar,
                           p.sequencial_custo_titulo_pagar, p.codigo_empresa,
                           concat_ws('/', p.sequencial_custo_titulo_pagar,
                                     p.sequencial_titulo_pagar, p.data_baixa, p.codigo_empresa,
                                     p.codigo_empresa_local, p.codigo_empenho, p.cambio,
                                     p.valor) AS texto
                      FROM (SELECT true AS mantida, k.* FROM kelvo_fin.baixa_titulo_pagar_parte k
                            UNION ALL
                            SELECT false, c.* FROM kelvo_fin.partes_baixa_pagar(NULL) c) p) x
             GROUP BY x.sequencial_baixa_titulo_pagar) d
     WHERE d.mantido IS DISTINCT FROM d.calculado
       AND (kelvo.le_todas_empresas() OR d.empresa = ANY (kelvo.empresas_concedidas()))
     ORDER BY 1, 2
$$;
REVOKE EXECUTE ON FUNCTION kelvo_fin.verifica_baixa_realizada() FROM PUBLIC;

-- Fill and mend: no settlement, cost row or title may change meanwhile. The copies are written
-- where they differ; the parts of every settlement are computed once and only the settlements
-- whose parts differ are written again.
LOCK TABLE kelvo_fin.baixa_titulo_receber, kelvo_fin.baixa_cheque_pre,
           kelvo_fin.baixa_titulo_pagar, kelvo_fin.custo_titulo_pagar IN SHARE MODE;
-- The copies are written without the settlements' row triggers of a change (the copy itself, the
-- grants' check, the settled amount's), which would redo per row what the statement does; the
-- first fill of years of settlements writes every row. Writers wait for the lock above, and see
-- the triggers as they were when this transaction ends.
DO $fill$
DECLARE
    copias constant text[] := ARRAY[
        -- the settlements, their documents, the settlement b that differs from its document t,
        -- and the copy
        ['kelvo_fin.baixa_titulo_receber', 'kelvo_fin.titulo_receber_cartao',
         't.sequencial_titulo_receber = b.sequencial_titulo_receber'
         ' AND (b.codigo_empresa_local IS DISTINCT FROM t.codigo_empresa_local'
         ' OR b.id_cupom_recebimento IS DISTINCT FROM t.id_cupom_recebimento'
         ' OR b.id_cartao_tarifa IS DISTINCT FROM t.id_cartao_tarifa)',
         'codigo_empresa_local = t.codigo_empresa_local, id_cupom_recebimento = t.id_cupom_recebimento,'
         ' id_cartao_tarifa = t.id_cartao_tarifa'],
        ['kelvo_fin.baixa_cheque_pre', 'kelvo_fin.cheque_pre',
         't.sequencial_cheque_pre = b.sequencial_cheque_pre'
         ' AND b.codigo_empresa_local IS DISTINCT FROM t.codigo_empresa_local',
         'codigo_empresa_local = t.codigo_empresa_local']];
    c text[];
    gatilhos text[];
    g text;
    difere boolean;
BEGIN
    FOREACH c SLICE 1 IN ARRAY copias LOOP
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s b JOIN %s t ON %s)', c[1], c[2], c[3])
           INTO difere;
        CONTINUE WHEN NOT difere;
        gatilhos := ARRAY(SELECT tgname FROM pg_trigger
                           WHERE tgrelid = c[1]::regclass AND tgenabled <> 'D'
                             AND tgname IN ('copia_documento', 'empresa_permitida',
                                            'valor_baixado_altera'));
        FOREACH g IN ARRAY gatilhos LOOP
            EXECUTE format('ALTER TABLE %s DISABLE TRIGGER %I', c[1], g);
        END LOOP;
        EXECUTE format('UPDATE %s b SET %s FROM %s t WHERE %s', c[1], c[4], c[2], c[3]);
        FOREACH g IN ARRAY gatilhos LOOP
            EXECUTE format('ALTER TABLE %s ENABLE TRIGGER %I', c[1], g);
        END LOOP;
    END LOOP;
END
$fill$;
CREATE TEMPORARY TABLE partes_difere ON COMMIT DROP AS
SELECT DISTINCT COALESCE(m.sequencial_titulo_pagar, c.sequencial_titulo_pagar) AS titulo
  FROM kelvo_fin.baixa_titulo_pagar_parte m
  FULL JOIN kelvo_fin.partes_baixa_pagar(NULL) c
    ON c.sequencial_baixa_titulo_pagar = m.sequencial_baixa_titulo_pagar
   AND c.sequencial_custo_titulo_pagar = m.sequencial_custo_titulo_pagar
 WHERE (m.*) IS DISTINCT FROM (c.*);
DELETE FROM kelvo_fin.baixa_titulo_pagar_parte p
 USING partes_difere d WHERE p.sequencial_titulo_pagar = d.titulo;
INSERT INTO kelvo_fin.baixa_titulo_pagar_parte
SELECT * FROM kelvo_fin.partes_baixa_pagar(ARRAY(SELECT titulo FROM partes_difere));
DROP TABLE partes_difere;
ANALYZE kelvo_fin.baixa_titulo_pagar_parte;

-- The bank movements of an account by their date, and those cleared by the day they cleared:
-- the realized cash flow reads a period of them.
CREATE INDEX IF NOT EXISTS movimento_bancario_conta_data_idx
    ON kelvo_fin.movimento_bancario (sequencial_conta_corrente, data);
CREATE INDEX IF NOT EXISTS movimento_bancario_conta_conciliacao_idx
    ON kelvo_fin.movimento_bancario (sequencial_conta_corrente, data_conciliacao)
    WHERE situacao = 'C';
