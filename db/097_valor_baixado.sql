-- The settled amount of every receivable and payable title and of every post-dated cheque
-- received, kept with it: valor_baixado is the sum of all its settlements, whatever their date,
-- kept by statement triggers on the settlement tables in the writer's own transaction. The open
-- value of a title at a date is then its value less valor_baixado plus the settlements dated
-- after that date, a short range of the settlements' date index, instead of a sum over every
-- settlement of every title.
--
-- Concurrent writers: the triggers lock the titles they change (FOR NO KEY UPDATE) in the order
-- of their keys and add the change to the row as it stands when the lock is granted, so two
-- transactions settling the same title both count (under repeatable read the second fails with
-- a serialization error, as any update would). kelvo_fin.verifica_valor_baixado() recomputes the
-- totals from the settlements and lists every title whose kept total differs ("fluxo db
-- verificar"); this script fills the column for existing rows and mends any difference each time
-- it is applied.

ALTER TABLE kelvo_fin.titulo_receber
    ADD COLUMN IF NOT EXISTS valor_baixado numeric(17, 2) NOT NULL DEFAULT 0;
ALTER TABLE kelvo_fin.titulo_pagar
    ADD COLUMN IF NOT EXISTS valor_baixado numeric(17, 2) NOT NULL DEFAULT 0;
ALTER TABLE kelvo_fin.cheque_pre
    ADD COLUMN IF NOT EXISTS valor_baixado numeric(17, 2) NOT NULL DEFAULT 0;
COMMENT ON COLUMN kelvo_fin.titulo_receber.valor_baixado IS
    'sum of the title''s settlements (baixa_titulo_receber), kept by triggers';
COMMENT ON COLUMN kelvo_fin.titulo_pagar.valor_baixado IS
    'sum of the title''s settlements (baixa_titulo_pagar), kept by triggers';
COMMENT ON COLUMN kelvo_fin.cheque_pre.valor_baixado IS
    'sum of the cheque''s settlements (baixa_cheque_pre), kept by triggers';

-- Arguments: the titles' table and the key column that the settlement and the title share.
CREATE OR REPLACE FUNCTION kelvo_fin.mantem_valor_baixado()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    titulos constant text := TG_ARGV[0];
    chave constant text := TG_ARGV[1];
    mudancas text;
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        EXECUTE format('UPDATE %s SET valor_baixado = 0 WHERE valor_baixado <> 0', titulos);
        RETURN NULL;
    END IF;
    -- the change of each title's total: the new rows add, the old rows take away
    mudancas := CASE TG_OP
        WHEN 'INSERT' THEN format('SELECT %I AS chave, valor FROM novas', chave)
        WHEN 'DELETE' THEN format('SELECT %I AS chave, -valor AS valor FROM antigas', chave)
        ELSE format('SELECT %1$I AS chave, valor FROM novas'
                    ' UNION ALL SELECT %1$I, -valor FROM antigas', chave)
    END;
    mudancas := format('SELECT chave, sum(valor) AS valor FROM (%s) m'
                       ' GROUP BY chave HAVING sum(valor) <> 0', mudancas);
    -- locked in the order of the keys, so that writers of several titles do not deadlock; in the
    -- mode the update itself takes (no key changes), which waits for the other writers of the
    -- title but not for the key-share locks that the settlements' foreign key holds on it, so
    -- two writers of one title queue instead of deadlocking
    EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM %1$s t WHERE t.%2$I IN'
                   ' (SELECT chave FROM (%3$s) v) ORDER BY t.%2$I FOR NO KEY UPDATE OF t) l',
                   titulos, chave, mudancas);
    EXECUTE format('UPDATE %1$s t SET valor_baixado = t.valor_baixado + v.valor FROM (%3$s) v'
                   ' WHERE t.%2$I = v.chave', titulos, chave, mudancas);
    RETURN NULL;
END
$$;
REVOKE EXECUTE ON FUNCTION kelvo_fin.mantem_valor_baixado() FROM PUBLIC;

DO $do$
DECLARE
    b text[];
BEGIN
    FOREACH b SLICE 1 IN ARRAY ARRAY[
        ['kelvo_fin.baixa_titulo_receber', 'kelvo_fin.titulo_receber', 'sequencial_titulo_receber'],
        ['kelvo_fin.baixa_titulo_pagar', 'kelvo_fin.titulo_pagar', 'sequencial_titulo_pagar'],
        ['kelvo_fin.baixa_cheque_pre', 'kelvo_fin.cheque_pre', 'sequencial_cheque_pre']]
    LOOP
        EXECUTE format('CREATE OR REPLACE TRIGGER valor_baixado_insere AFTER INSERT ON %s'
                       ' REFERENCING NEW TABLE AS novas FOR EACH STATEMENT'
                       ' EXECUTE FUNCTION kelvo_fin.mantem_valor_baixado(%L, %L)', b[1], b[2], b[3]);
        EXECUTE format('CREATE OR REPLACE TRIGGER valor_baixado_altera AFTER UPDATE ON %s'
                       ' REFERENCING OLD TABLE AS antigas NEW TABLE AS novas FOR EACH STATEMENT'
                       ' EXECUTE FUNCTION kelvo_fin.mantem_valor_baixado(%L, %L)', b[1], b[2], b[3]);
        EXECUTE format('CREATE OR REPLACE TRIGGER valor_baixado_remove AFTER DELETE ON %s'
                       ' REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT'
                       ' EXECUTE FUNCTION kelvo_fin.mantem_valor_baixado(%L, %L)', b[1], b[2], b[3]);
        EXECUTE format('CREATE OR REPLACE TRIGGER valor_baixado_esvazia AFTER TRUNCATE ON %s'
                       ' FOR EACH STATEMENT'
                       ' EXECUTE FUNCTION kelvo_fin.mantem_valor_baixado(%L, %L)', b[1], b[2], b[3]);
    END LOOP;
END
$do$;

-- The settlements after a date, read by the statements to go back from the kept total to the
-- settled amount at their base date (the company for the grants' check from the index entry),
-- and the settlements of a period, read by the realized cash flow (with the local company and
-- card tariff kept with them, db/096_baixa_realizada.sql) and summed in the order of the index
-- by day, company, local company and card tariff.
DROP INDEX IF EXISTS kelvo_fin.baixa_titulo_receber_data_idx;
CREATE INDEX IF NOT EXISTS baixa_titulo_receber_data_local_idx
    ON kelvo_fin.baixa_titulo_receber (data_baixa, codigo_empresa, codigo_empresa_local,
                                       id_cartao_tarifa)
    INCLUDE (sequencial_titulo_receber, valor);
CREATE INDEX IF NOT EXISTS baixa_titulo_pagar_data_idx
    ON kelvo_fin.baixa_titulo_pagar (data_baixa)
    INCLUDE (sequencial_titulo_pagar, valor, codigo_empresa);
DROP INDEX IF EXISTS kelvo_fin.baixa_cheque_pre_data_idx;
CREATE INDEX IF NOT EXISTS baixa_cheque_pre_data_local_idx
    ON kelvo_fin.baixa_cheque_pre (data_baixa, codigo_empresa, codigo_empresa_local)
    INCLUDE (sequencial_cheque_pre, valor);

-- Every title whose kept total differs from the sum of its settlements (of the user's granted
-- companies, for a user that does not read them all).
CREATE OR REPLACE FUNCTION kelvo_fin.verifica_valor_baixado()
RETURNS TABLE (tabela text, titulo integer, mantido numeric, calculado numeric)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT 'titulo_receber', t.sequencial_titulo_receber, t.valor_baixado, COALESCE(s.valor, 0)
      FROM kelvo_fin.titulo_receber t
      LEFT JOIN (SELECT b.sequencial_titulo_receber, sum(b.valor) AS valor
                   FROM kelvo_fin.baixa_titulo_receber b
                  GROUP BY b.sequencial_titulo_receber) s
        ON s.sequencial_titulo_receber = t.sequencial_titulo_receber
     WHERE t.valor_baixado <> COALESCE(s.valor, 0)
       AND (kelvo.le_todas_empresas() OR t.codigo_empresa = ANY (kelvo.empresas_concedidas()))
    UNION ALL
    SELECT 'titulo_pagar', t.sequencial_titulo_pagar, t.valor_baixado, COALESCE(s.valor, 0)
      FROM kelvo_fin.titulo_pagar t
      LEFT JOIN (SELECT b.sequencial_titulo_pagar, sum(b.valor) AS valor
                   FROM kelvo_fin.baixa_titulo_pagar b
                  GROUP BY b.sequencial_titulo_pagar) s
        ON s.sequencial_titulo_pagar = t.sequencial_titulo_pagar
     WHERE t.valor_baixado <> COALESCE(s.valor, 0)
       AND (kelvo.le_todas_empresas() OR t.codigo_empresa = ANY (kelvo.empresas_concedidas()))
    UNION ALL
    SELECT 'cheque_pre', t.sequencial_cheque_pre, t.valor_baixado, COALESCE(s.valor, 0)
      FROM kelvo_fin.cheque_pre t
      LEFT JOIN (SELECT b.sequencial_cheque_pre, sum(b.valor) AS valor
                   FROM kelvo_fin.baixa_cheque_pre b
                  GROUP BY b.sequencial_cheque_pre) s
        ON s.sequencial_cheque_pre = t.sequencial_cheque_pre
     WHERE t.valor_baixado <> COALESCE(s.valor, 0)
       AND (kelvo.le_todas_empresas() OR t.codigo_empresa = ANY (kelvo.empresas_concedidas()))
     ORDER BY 1, 2
$$;
REVOKE EXECUTE ON FUNCTION kelvo_fin.verifica_valor_baixado() FROM PUBLIC;

-- Fill and mend: no settlement may change while the totals are recomputed and written. The
-- totals are recomputed once (every settlement of every year read a single time; usually nothing
-- differs) and only the titles that differ are written.
LOCK TABLE kelvo_fin.baixa_titulo_receber, kelvo_fin.baixa_titulo_pagar, kelvo_fin.baixa_cheque_pre
    IN SHARE MODE;
CREATE TEMPORARY TABLE valor_baixado_difere ON COMMIT DROP AS
SELECT * FROM kelvo_fin.verifica_valor_baixado();
UPDATE kelvo_fin.titulo_receber t SET valor_baixado = v.calculado
  FROM valor_baixado_difere v
 WHERE v.tabela = 'titulo_receber' AND t.sequencial_titulo_receber = v.titulo;
UPDATE kelvo_fin.titulo_pagar t SET valor_baixado = v.calculado
  FROM valor_baixado_difere v
 WHERE v.tabela = 'titulo_pagar' AND t.sequencial_titulo_pagar = v.titulo;
UPDATE kelvo_fin.cheque_pre t SET valor_baixado = v.calculado
  FROM valor_baixado_difere v
 WHERE v.tabela = 'cheque_pre' AND t.sequencial_cheque_pre = v.titulo;
DROP TABLE valor_baixado_difere;

-- Whether a title is open now: its kept settled amount short of its value (a payable's value with
-- surcharge and discount). A title open at a base date is open now or has settlements after
-- that date, so the statements read those two short lists instead of every title ever written:
-- the partial indexes below, and the settlements' date index. A generated column rather than
-- the comparison itself, because a user's statement under the grants' policies may use an index
-- whose condition is a plain column, while the comparison of two amounts must wait for the
-- policy (it is not leakproof), and because its statistics tell the planner how few are open.
ALTER TABLE kelvo_fin.titulo_receber
    ADD COLUMN IF NOT EXISTS aberto boolean GENERATED ALWAYS AS (valor_baixado < valor) STORED;
ALTER TABLE kelvo_fin.titulo_pagar
    ADD COLUMN IF NOT EXISTS aberto boolean GENERATED ALWAYS AS
        (valor_baixado < valor + COALESCE(valor_acrescimo, 0) - COALESCE(valor_desconto, 0)) STORED;
CREATE INDEX IF NOT EXISTS titulo_receber_aberto_idx
    ON kelvo_fin.titulo_receber (sequencial_titulo_receber) INCLUDE (codigo_empresa) WHERE aberto;
CREATE INDEX IF NOT EXISTS titulo_pagar_aberto_idx
    ON kelvo_fin.titulo_pagar (sequencial_titulo_pagar) INCLUDE (codigo_empresa) WHERE aberto;
ALTER TABLE kelvo_fin.cheque_pre
    ADD COLUMN IF NOT EXISTS aberto boolean GENERATED ALWAYS AS (valor_baixado < valor) STORED;
CREATE INDEX IF NOT EXISTS cheque_pre_aberto_idx
    ON kelvo_fin.cheque_pre (sequencial_cheque_pre) INCLUDE (codigo_empresa) WHERE aberto;
