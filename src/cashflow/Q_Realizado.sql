-- The realized cash flow: what came in and went out on each day of the period [data_inicial,
-- data_final] (every day, also those with nothing), each piece of money once (realizado_linhas):
--   data              the day
--   valor_receita     RECEBER: receivables and received cheques settled, card receipts
--   valor_despesa     PAGAR: payables of ordinary items settled and issued cheques cleared
--   valor_pecuarista  PECUARISTA, valor_comissao COMISSÕES, valor_frete FRETE: payables settled
--                     by their cost rows' items
--   valor_outros      OUTROS: the other bank movements of the accounts, net (credit +, debit -)
--     (the receipts and payments as positive amounts, as the forecast shows them)
--   saldo_dia         the day's net: valor_receita - the four payments + valor_outros
--   saldo_anterior    the running balance before the day: on the first day the opening, the
--                     accounts' balance at the period's start (their opening amount and daily
--                     balances before it, at the factor of the period's start) plus their issued
--                     cheques booked before it and not cleared by then (counted when they clear)
--   saldo_final       saldo_anterior + saldo_dia
--   valor_contas      the accounts' own net of the day (saldo_conta: credits - debits)
--   valor_cheques_compensar  the issued cheques as the accounts book them but the realized does
--                     not: less those booked on the day and not cleared by the period's end, plus
--                     those cleared on the day that were booked before the period
-- Over the period, valor_contas - saldo_dia - valor_cheques_compensar is what does not reconcile
-- (money settled outside the accounts, daily balances that disagree with the movements).
WITH contas AS (
--#include realizado_contas
), linhas AS (
--#include realizado_linhas
), dias AS (
       SELECT l.data,
              SUM(CASE WHEN l.coluna = 'RECEBER' THEN l.valor ELSE 0 END) AS valor_receita,
              -SUM(CASE WHEN l.coluna = 'PAGAR' THEN l.valor ELSE 0 END) AS valor_despesa,
              -SUM(CASE WHEN l.coluna = 'PECUARISTA' THEN l.valor ELSE 0 END) AS valor_pecuarista,
              -SUM(CASE WHEN l.coluna = 'COMISSÕES' THEN l.valor ELSE 0 END) AS valor_comissao,
              -SUM(CASE WHEN l.coluna = 'FRETE' THEN l.valor ELSE 0 END) AS valor_frete,
              SUM(CASE WHEN l.coluna = 'OUTROS' THEN l.valor ELSE 0 END) AS valor_outros,
              SUM(l.valor) AS saldo_dia
         FROM linhas l
        GROUP BY l.data
), abertura AS MATERIALIZED (
       -- (once: the running balances of every day read it twice)
       SELECT COALESCE((SELECT SUM((k.saldo_inicial
                                    + COALESCE((SELECT SUM(s.valor_credito - s.valor_debito)
                                                  FROM kelvo_fin.saldo_conta s
                                                 WHERE s.sequencial_conta_corrente
                                                       = k.sequencial_conta_corrente
                                                   AND s.data < CAST(:data_inicial AS date)), 0))
                                   * k.fator)
                          FROM contas k), 0)
              + COALESCE((SELECT SUM(mb.valor * k.fator)
--#include realizado_cheques
                             AND mb.data < CAST(:data_inicial AS date)
                             AND NOT (mb.situacao = 'C'
                                      AND mb.data_conciliacao < CAST(:data_inicial AS date))), 0)
              AS saldo
), contas_dia AS (
       SELECT s.data, SUM((s.valor_credito - s.valor_debito) * k.fator) AS valor
         FROM contas k
         JOIN kelvo_fin.saldo_conta s ON s.sequencial_conta_corrente = k.sequencial_conta_corrente
        WHERE s.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
        GROUP BY s.data
), cheques_dia AS (
       SELECT q.data, SUM(q.valor) AS valor
         FROM (SELECT mb.data, -mb.valor * k.fator AS valor
--#include realizado_cheques
                  AND mb.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
                  AND NOT (mb.situacao = 'C'
                           AND mb.data_conciliacao <= CAST(:data_final AS date))
               UNION ALL
               SELECT mb.data_conciliacao, mb.valor * k.fator
--#include realizado_cheques
                  AND mb.situacao = 'C'
                  AND mb.data_conciliacao BETWEEN CAST(:data_inicial AS date)
                                              AND CAST(:data_final AS date)
                  AND mb.data < CAST(:data_inicial AS date)) q
        GROUP BY q.data
)
SELECT /*PRG #8142 */
       d.data,
       COALESCE(x.valor_receita, 0) AS valor_receita,
       COALESCE(x.valor_despesa, 0) AS valor_despesa,
       COALESCE(x.valor_pecuarista, 0) AS valor_pecuarista,
       COALESCE(x.valor_comissao, 0) AS valor_comissao,
       COALESCE(x.valor_frete, 0) AS valor_frete,
       COALESCE(x.valor_outros, 0) AS valor_outros,
       COALESCE(x.saldo_dia, 0) AS saldo_dia,
       a.saldo + SUM(COALESCE(x.saldo_dia, 0)) OVER (ORDER BY d.data)
               - COALESCE(x.saldo_dia, 0) AS saldo_anterior,
       a.saldo + SUM(COALESCE(x.saldo_dia, 0)) OVER (ORDER BY d.data) AS saldo_final,
       COALESCE(k.valor, 0) AS valor_contas,
       COALESCE(q.valor, 0) AS valor_cheques_compensar
  FROM (SELECT CAST(g AS date) AS data
          FROM generate_series(CAST(:data_inicial AS date), CAST(:data_final AS date),
                               interval '1 day') g) d
 CROSS JOIN abertura a
  LEFT JOIN dias x ON x.data = d.data
  LEFT JOIN contas_dia k ON k.data = d.data
  LEFT JOIN cheques_dia q ON q.data = d.data
 ORDER BY d.data
