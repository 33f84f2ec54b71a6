-- The suite's stored routines. A package of the suite is a schema of its own.
--
-- Called by the cash-flow statements (src/cashflow/*.sql):
--   pkg_financeiro.vencimento_prorrogado      a date outside the calendar's years (dia_util)
--   pkg_titulo_receber.vencimento_minimo, pkg_titulo_receber.vencimento_maximo
--                                             the bounds of the receivables' raw due dates
--   pkg_fornecedor.descricao_fornecedor       the payee's name of a payable
-- and, within this file, the calendar of days off kept from the holidays
-- (pkg_financeiro.vencimento_prorrogado_dia_a_dia, refaz_calendario_util and the trigger
-- calendario_util_feriado).
--
-- The suite's API, kept for its other programs (the cash-flow statements no longer call them,
-- they read the same figures by joins within the statement, each text named here):
--   pkg_titulo_receber.valor_aberto, pkg_titulo_pagar.valor_atualizado, kelvo_fin.valor_aberto,
--   pkg_cheque_pre.valor_aberto       the open values (abertos_na_data_base and the kept
--                                     valor_baixado of the titles and cheques)
--   kelvo_fin.saldo_anterior, kelvo_fin.total_pagar_eletronico
--                                     the account balances and payment batches (Q_Saldo_Inicial)
--   kelvo_fin.valor_indice            the index factor at a date (indice_na_data)
--   pkg_saldo_representante.saldo_anterior, pkg_saldo_entidade.saldo_anterior
--                                     the balances of representatives and entities (the balance
--                                     forecasts, previsao_saldo_entidade)
--   pkg_fechamento_comissao_frete.retorna_data_fechamento
--                                     the closing calendar (fechamento_comissao_frete)
--
-- Every routine returns null for a null key or date (they are strict), so that a statement drops
-- the row rather than failing. Codes are taken as numeric, so integer, numeric and untyped
-- arguments fit; inside they are compared as bigint, so that the indexes on the integer keys are
-- used.

CREATE SCHEMA IF NOT EXISTS pkg_financeiro;
CREATE SCHEMA IF NOT EXISTS pkg_titulo_receber;
CREATE SCHEMA IF NOT EXISTS pkg_titulo_pagar;
CREATE SCHEMA IF NOT EXISTS pkg_cheque_pre;
CREATE SCHEMA IF NOT EXISTS pkg_saldo_representante;
CREATE SCHEMA IF NOT EXISTS pkg_saldo_entidade;
CREATE SCHEMA IF NOT EXISTS pkg_fechamento_comissao_frete;
CREATE SCHEMA IF NOT EXISTS pkg_fornecedor;

-- The first day on or after p_data that is neither Saturday nor Sunday nor a holiday, national
-- (no company, or company 0) or of the company.
-- The statements call it several times per row over large tables, so it is a lookup in a
-- calendar of the days that are not business days (kelvo_fin.calendario_util), kept by a trigger
-- on the holidays: key 0 holds the weekends and national holidays, and every company with
-- holidays of its own has a key of its own holding those days as well. A day without a row is a
-- business day. Dates outside the calendar's years are worked out day by day.

CREATE TABLE IF NOT EXISTS kelvo_fin.calendario_util (
    chave bigint NOT NULL,      -- 0: national; else a company with holidays of its own
    data date NOT NULL,         -- a day that is not a business day
    data_util date NOT NULL,    -- the first business day after it
    PRIMARY KEY (chave, data)
);

-- The longest carry of each key of the calendar (its longest run of days off), kept with it: the
-- statements bound the raw due dates by it, and reading it here costs a row per key instead of
-- the whole calendar under the grants' policy.
CREATE TABLE IF NOT EXISTS kelvo_fin.calendario_util_maior_prorrogacao (
    chave bigint PRIMARY KEY,
    dias integer NOT NULL
);

-- Day by day, for the dates the calendar does not cover.
CREATE OR REPLACE FUNCTION pkg_financeiro.vencimento_prorrogado_dia_a_dia(p_empresa numeric,
                                                                         p_data date)
RETURNS date LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    d date := p_data;
    empresa bigint := CAST(coalesce(round(p_empresa), 0) AS bigint);
BEGIN
    IF d IS NULL OR NOT isfinite(d) THEN
        RETURN d;
    END IF;
    LOOP
        IF extract(isodow FROM d) >= 6 THEN
            d := d + 1;
        ELSIF EXISTS (SELECT 1 FROM kelvo_fin.feriado f
                       WHERE f.data = d AND coalesce(f.codigo_empresa, 0) IN (0, empresa)) THEN
            d := d + 1;
        ELSE
            RETURN d;
        END IF;
    END LOOP;
END
$$;

CREATE OR REPLACE FUNCTION pkg_financeiro.vencimento_prorrogado(p_empresa numeric, p_data date)
RETURNS date LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE
               WHEN p_data BETWEEN date '2000-01-01' AND date '2099-12-31' THEN
                   coalesce((SELECT c.data_util FROM kelvo_fin.calendario_util c
                              WHERE c.chave IN (0, CAST(coalesce(round(p_empresa), 0) AS bigint))
                                AND c.data = p_data
                              ORDER BY c.chave DESC
                              LIMIT 1),
                            p_data)
               ELSE pkg_financeiro.vencimento_prorrogado_dia_a_dia(p_empresa, p_data)
           END
$$;

-- Rebuilds the calendar from the holidays (about 10 000 rows per key).
CREATE OR REPLACE FUNCTION pkg_financeiro.refaz_calendario_util()
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    DELETE FROM kelvo_fin.calendario_util;
    INSERT INTO kelvo_fin.calendario_util (chave, data, data_util)
    SELECT k.chave, d.dia, d.data_util
      FROM (SELECT 0 AS chave
            UNION
            SELECT f.codigo_empresa FROM kelvo_fin.feriado f WHERE f.codigo_empresa <> 0) k
     CROSS JOIN LATERAL (
           SELECT x.dia, x.util,
                  min(CASE WHEN x.util THEN x.dia END)
                      OVER (ORDER BY x.dia DESC ROWS UNBOUNDED PRECEDING) AS data_util
             FROM (SELECT CAST(g.dia AS date) AS dia,
                          extract(isodow FROM g.dia) < 6
                          AND NOT EXISTS (SELECT 1 FROM kelvo_fin.feriado f
                                           WHERE f.data = CAST(g.dia AS date)
                                             AND coalesce(f.codigo_empresa, 0) IN (0, k.chave))
                              AS util
                     FROM generate_series(date '2000-01-01', date '2100-01-31', interval '1 day')
                          g(dia)) x) d
     WHERE NOT d.util AND d.dia <= date '2099-12-31' AND d.data_util IS NOT NULL;
    DELETE FROM kelvo_fin.calendario_util_maior_prorrogacao;
    INSERT INTO kelvo_fin.calendario_util_maior_prorrogacao (chave, dias)
    SELECT c.chave, max(c.data_util - c.data) FROM kelvo_fin.calendario_util c GROUP BY c.chave;
$$;

CREATE OR REPLACE FUNCTION pkg_financeiro.calendario_util_feriado()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM pkg_financeiro.refaz_calendario_util();
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS calendario_util_feriado ON kelvo_fin.feriado;
CREATE TRIGGER calendario_util_feriado
    AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON kelvo_fin.feriado
    FOR EACH STATEMENT EXECUTE FUNCTION pkg_financeiro.calendario_util_feriado();

SELECT pkg_financeiro.refaz_calendario_util();

-- Bounds of the raw due date of a receivable whose projected date (the due date plus the
-- collection's float, carried past weekends and holidays) can fall on or after / on or before
-- p_data: they let the statements skip by the due date's index the titles that can never
-- qualify, before working out their projection. The carry is never longer than the calendar's
-- longest run of days off; outside the calendar's years there is no lower bound.
CREATE OR REPLACE FUNCTION pkg_titulo_receber.vencimento_minimo(p_data date)
RETURNS date LANGUAGE sql STABLE PARALLEL SAFE AS $$
    -- a bound that falls on or before the calendar's first day could be reached by a carry that
    -- started before the calendar: no bound then
    SELECT CASE WHEN p_data <= date '2099-12-31' AND b.limite > date '2000-01-01' THEN b.limite
                ELSE date '-infinity' END
      FROM (SELECT p_data
                   - coalesce((SELECT max(c.dias)
                                 FROM kelvo_fin.calendario_util_maior_prorrogacao c), 0)
                   - greatest(coalesce((SELECT max(ec.floating) FROM kelvo_fin.especie_cobranca ec),
                                       0), 0) AS limite) b
$$;

CREATE OR REPLACE FUNCTION pkg_titulo_receber.vencimento_maximo(p_data date)
RETURNS date LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT p_data
           - least(coalesce((SELECT min(ec.floating) FROM kelvo_fin.especie_cobranca ec), 0), 0)
$$;

-- Open value of a receivable as of a date: its value minus the settlements up to that date.
CREATE OR REPLACE FUNCTION pkg_titulo_receber.valor_aberto(p_titulo numeric, p_data date)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT greatest(t.valor - coalesce((SELECT sum(b.valor) FROM kelvo_fin.baixa_titulo_receber b
                                         WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber
                                           AND b.data_baixa <= p_data), 0), 0)
      FROM kelvo_fin.titulo_receber t
     WHERE t.sequencial_titulo_receber = CAST(p_titulo AS bigint) AND p_titulo = trunc(p_titulo)
$$;

-- Updated value of a payable as of a date: value minus settlements up to the date, plus
-- surcharge, minus discount.
CREATE OR REPLACE FUNCTION pkg_titulo_pagar.valor_atualizado(p_titulo numeric, p_data date)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT greatest(t.valor - coalesce((SELECT sum(b.valor) FROM kelvo_fin.baixa_titulo_pagar b
                                         WHERE b.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                           AND b.data_baixa <= p_data), 0)
                    + coalesce(t.valor_acrescimo, 0) - coalesce(t.valor_desconto, 0), 0)
      FROM kelvo_fin.titulo_pagar t
     WHERE t.sequencial_titulo_pagar = CAST(p_titulo AS bigint) AND p_titulo = trunc(p_titulo)
$$;

-- Open value of a payable now: its value minus all its settlements.
CREATE OR REPLACE FUNCTION kelvo_fin.valor_aberto(p_titulo numeric)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT greatest(t.valor - coalesce((SELECT sum(b.valor) FROM kelvo_fin.baixa_titulo_pagar b
                                         WHERE b.sequencial_titulo_pagar = t.sequencial_titulo_pagar), 0), 0)
      FROM kelvo_fin.titulo_pagar t
     WHERE t.sequencial_titulo_pagar = CAST(p_titulo AS bigint) AND p_titulo = trunc(p_titulo)
$$;

CREATE OR REPLACE FUNCTION pkg_cheque_pre.valor_aberto(p_cheque numeric, p_data date)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT greatest(c.valor - coalesce((SELECT sum(b.valor) FROM kelvo_fin.baixa_cheque_pre b
                                         WHERE b.sequencial_cheque_pre = c.sequencial_cheque_pre
                                           AND b.data_baixa <= p_data), 0), 0)
      FROM kelvo_fin.cheque_pre c
     WHERE c.sequencial_cheque_pre = CAST(p_cheque AS bigint) AND p_cheque = trunc(p_cheque)
$$;

-- Balance of a bank account before a date: its opening amount plus credits minus debits of the
-- daily balances dated before the date.
CREATE OR REPLACE FUNCTION kelvo_fin.saldo_anterior(p_conta numeric, p_data date)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT c.saldo_inicial
           + coalesce((SELECT sum(s.valor_credito - s.valor_debito) FROM kelvo_fin.saldo_conta s
                        WHERE s.sequencial_conta_corrente = c.sequencial_conta_corrente
                          AND s.data < p_data), 0)
      FROM kelvo_fin.conta_corrente c
     WHERE c.sequencial_conta_corrente = CAST(p_conta AS bigint) AND p_conta = trunc(p_conta)
$$;

-- Factor from an index (currency) to the local currency at a date: 1 for no index or the local
-- currency, else the latest quotation on or before the date; null when there is none.
CREATE OR REPLACE FUNCTION kelvo_fin.valor_indice(p_indice numeric, p_data date)
RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE
               WHEN p_indice IS NULL THEN 1
               WHEN EXISTS (SELECT 1 FROM kelvo_fin.indice i
                             WHERE i.codigo_indice = CAST(p_indice AS bigint) AND i.moeda_local = 1) THEN 1
               ELSE (SELECT q.valor FROM kelvo_fin.cotacao_indice q
                      WHERE q.codigo_indice = CAST(p_indice AS bigint) AND p_indice = trunc(p_indice)
                        AND q.data <= p_data
                      ORDER BY q.data DESC LIMIT 1)
           END
$$;

CREATE OR REPLACE FUNCTION kelvo_fin.total_pagar_eletronico(p_pagamento numeric)
RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(sum(i.valor), 0) FROM kelvo_fin.item_pagamento_eletronico i
     WHERE i.sequencial_pagamento = CAST(p_pagamento AS bigint) AND p_pagamento = trunc(p_pagamento)
$$;

-- Commission balance of a sales representative in a company up to a date (entries are signed).
CREATE OR REPLACE FUNCTION pkg_saldo_representante.saldo_anterior(p_representante numeric,
                                                                  p_data date, p_empresa numeric)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT coalesce(sum(a.valor), 0) FROM kelvo_fin.conta_corrente_agente a
     WHERE a.codigo_representante = CAST(p_representante AS bigint)
       AND a.codigo_empresa = CAST(p_empresa AS bigint)
       AND a.data <= p_data
$$;

-- Balance of an entity's current account of one kind (FG freight, CG commission) in a company up
-- to a date.
CREATE OR REPLACE FUNCTION pkg_saldo_entidade.saldo_anterior(p_entidade numeric, p_data date,
                                                             p_empresa numeric, p_tipo text)
RETURNS numeric LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
    SELECT coalesce(sum(c.valor), 0) FROM kelvo_ven.conta_corrente_entidade c
     WHERE c.id_entidade = CAST(p_entidade AS bigint) AND c.codigo_empresa = CAST(p_empresa AS bigint)
       AND c.tipo = p_tipo AND c.data <= p_data
$$;

-- Closing calendar of freight and commission: "SALDO" gives the latest closing date on or
-- before p_data (the closing day is clamped to the month's last day), "DATA" that closing date
-- plus the days to payment. Null when the company has no calendar of the kind, or for another
-- selector. An entity's own calendar takes precedence over the company's.
CREATE OR REPLACE FUNCTION pkg_fechamento_comissao_frete.retorna_data_fechamento(
    p_empresa numeric, p_entidade numeric, p_tipo text, p_data date, p_seletor text)
RETURNS date LANGUAGE sql STABLE PARALLEL SAFE AS $$
    WITH cal AS (
        SELECT f.dia_fechamento, f.dias_pagamento
          FROM kelvo_fin.fechamento_comissao_frete f
         WHERE f.codigo_empresa = CAST(p_empresa AS bigint) AND f.tipo = upper(p_tipo)
           AND (f.id_entidade IS NULL OR f.id_entidade = CAST(p_entidade AS bigint))
         ORDER BY f.id_entidade IS NULL
         LIMIT 1
    ), meses AS (
        -- closing dates of the date's month and of the month before, clamped to each month's end
        SELECT cal.dias_pagamento,
               least(m + (cal.dia_fechamento - 1),
                     CAST(m + interval '1 month' - interval '1 day' AS date)) AS fechamento
          FROM cal,
               LATERAL (VALUES (CAST(date_trunc('month', p_data) AS date)),
                               (CAST(date_trunc('month', p_data) - interval '1 month' AS date))) v(m)
    )
    SELECT CASE upper(btrim(p_seletor))
               WHEN 'SALDO' THEN max(fechamento)
               WHEN 'DATA' THEN max(fechamento) + max(dias_pagamento)
           END
      FROM meses
     WHERE fechamento <= p_data
$$;

-- Description of a supplier: "R" its company name; "F" its trade name, else its company name.
CREATE OR REPLACE FUNCTION pkg_fornecedor.descricao_fornecedor(p_fornecedor numeric, p_modo text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN upper(p_modo) = 'F' THEN coalesce(nullif(btrim(f.nome_fantasia), ''), f.razao_social)
                ELSE f.razao_social END
      FROM kelvo_mat.fornecedor f
     WHERE f.codigo_fornecedor = CAST(p_fornecedor AS bigint) AND p_fornecedor = trunc(p_fornecedor)
$$;
