-- The realized cash flow's pieces of money in the period [data_inicial, data_final]: one row per
-- piece counted, each once, in one column. Columns:
--   data    the day the money moved
--   coluna  RECEBER, PAGAR, PECUARISTA, COMISSÕES, FRETE (the forecast's columns) or OUTROS
--   classe  RECEBIMENTO, PAGAMENTO, CAMBIO, CHEQUE_RECEBIDO, CHEQUE_EMITIDO or MOVIMENTO
--   valor   signed: money in positive, money out negative
-- Sources:
--   receivable settlements on their date (RECEBER, RECEBIMENTO); those of a card receipt settled
--     at issue on the receipt's projected day instead, as the forecast projects it (the day the
--     card company pays: due date plus the collection's float, next business day);
--   payable settlements on their date, split over the title's cost rows in proportion to the
--     rows' values (each part rounded to the cent, the last row taking the remainder, so the
--     parts sum to the settlement; rows without value share equally when no row has one; a title
--     without cost rows gives one part), in the cost row's item's column (cattle, commission,
--     freight, else PAGAR), as PAGAMENTO, or CAMBIO when the title has an exchange contract;
--   received post-dated cheque settlements on their date (RECEBER, CHEQUE_RECEBIDO);
--   bank movements of the accounts (realizado_contas, the CTE contas) that no settlement carries:
--     an issued cheque (a debit of a kind cleared later) on the day it cleared, not before (PAGAR,
--     CHEQUE_EMITIDO), any other movement on its date (OUTROS, MOVIMENTO).
-- A movement that carries a settlement is not counted: its settlements are. A settlement counts by
-- its own date and amount, whatever became of its title; the title is joined for its company and
-- local company (the forecast's company filters) and the cost rows only split it. A document with
-- no local company belongs to its own company here: its money went through that company's
-- accounts, and the forecast's rule (such a document is in no local company) would leave it out
-- of every realized column while the accounts' own totals hold it.
SELECT b.data_baixa AS data,
       'RECEBER' AS coluna,
       'RECEBIMENTO' AS classe,
       b.valor AS valor
  FROM kelvo_fin.baixa_titulo_receber b
  JOIN kelvo_fin.titulo_receber t ON t.sequencial_titulo_receber = b.sequencial_titulo_receber
 CROSS JOIN LATERAL (SELECT COALESCE(t.codigo_empresa_local, t.codigo_empresa) AS codigo) el
 WHERE b.data_baixa BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   AND NOT EXISTS (SELECT 1
                     FROM kelvo_pdv.cupom_recebimento cr
                     JOIN kelvo_pdv.cartao_tarifa ct ON ct.id_cartao_tarifa = cr.id_cartao_tarifa
                    WHERE cr.id_cupom_recebimento = t.id_cupom_recebimento
                      AND ct.data_liquidacao_titulo = 'E')
--#include filtro_empresa empresa=t.codigo_empresa local=el.codigo
UNION ALL
-- card receipts settled at issue: each settlement on the receipt's projected day
SELECT v.data, 'RECEBER', 'RECEBIMENTO', b.valor
  FROM kelvo_fin.titulo_receber t
 CROSS JOIN LATERAL (SELECT c.id_cartao_tarifa
                       FROM kelvo_pdv.cupom_recebimento c
                      WHERE c.id_cupom_recebimento = t.id_cupom_recebimento
                     OFFSET 0) cr
  JOIN kelvo_pdv.cartao_tarifa ct ON ct.id_cartao_tarifa = cr.id_cartao_tarifa
  LEFT JOIN kelvo_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca
--#include vencimento_titulo_receber
  JOIN kelvo_fin.baixa_titulo_receber b ON b.sequencial_titulo_receber = t.sequencial_titulo_receber
 CROSS JOIN LATERAL (SELECT COALESCE(t.codigo_empresa_local, t.codigo_empresa) AS codigo) el
 WHERE t.id_cupom_recebimento IS NOT NULL
   AND ct.data_liquidacao_titulo = 'E'
   AND v.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   -- the raw due date bounded too, so the receipts of other years are skipped by the index
   AND t.data_vencimento
       BETWEEN (SELECT pkg_titulo_receber.vencimento_minimo(CAST(:data_inicial AS date)))
           AND (SELECT pkg_titulo_receber.vencimento_maximo(CAST(:data_final AS date)))
--#include filtro_empresa empresa=t.codigo_empresa local=el.codigo
UNION ALL
-- payable settlements over the title's cost rows
SELECT m.data, cf.coluna, m.classe, -m.valor
  FROM (
       SELECT p.data,
              p.classe,
              'D' AS tipo,
              'A' AS situacao_aprovacao,
              p.codigo_empenho,
              CASE WHEN p.ultima = 1
                   THEN p.baixa - (SUM(p.parte) OVER (PARTITION BY p.baixa_id) - p.parte)
                   ELSE p.parte END AS valor
         FROM (
              SELECT s.baixa_id, s.data, s.classe, s.codigo_empenho, s.baixa, s.ultima,
                     ROUND(s.baixa
                           * CASE WHEN s.peso_total = 0 THEN 1 ELSE s.peso END
                           / CASE WHEN s.peso_total = 0 THEN s.partes ELSE s.peso_total END,
                           2) AS parte
                FROM (
                     SELECT b.sequencial_baixa_titulo_pagar AS baixa_id,
                            b.data_baixa AS data,
                            b.valor AS baixa,
                            CASE WHEN EXISTS (SELECT 1 FROM kelvo_fin.contrato_cambio o
                                               WHERE o.sequencial_titulo_pagar
                                                     = t.sequencial_titulo_pagar)
                                 THEN 'CAMBIO' ELSE 'PAGAMENTO' END AS classe,
--#include coluna_fluxo +empenho
                            COALESCE(c.valor, 0) AS peso,
                            SUM(COALESCE(c.valor, 0)) OVER w AS peso_total,
                            COUNT(*) OVER w AS partes,
                            ROW_NUMBER() OVER (PARTITION BY b.sequencial_baixa_titulo_pagar
                                               ORDER BY c.sequencial_custo_titulo_pagar DESC)
                                AS ultima
                       FROM kelvo_fin.baixa_titulo_pagar b
                       JOIN kelvo_fin.titulo_pagar t
                         ON t.sequencial_titulo_pagar = b.sequencial_titulo_pagar
                       LEFT JOIN kelvo_fin.custo_titulo_pagar c
                         ON c.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                       LEFT JOIN kelvo_ger.empenho m ON m.codigo_empenho = c.codigo_empenho
                      CROSS JOIN LATERAL (SELECT COALESCE(t.codigo_empresa_local,
                                                          t.codigo_empresa) AS codigo) el
                      WHERE b.data_baixa BETWEEN CAST(:data_inicial AS date)
                                             AND CAST(:data_final AS date)
--#include filtro_empresa empresa=t.codigo_empresa local=el.codigo
                     WINDOW w AS (PARTITION BY b.sequencial_baixa_titulo_pagar)
                     ) s
              ) p
       ) m
--#include coluna_fluxo +linha
UNION ALL
SELECT b.data_baixa, 'RECEBER', 'CHEQUE_RECEBIDO', b.valor
  FROM kelvo_fin.baixa_cheque_pre b
  JOIN kelvo_fin.cheque_pre ch ON ch.sequencial_cheque_pre = b.sequencial_cheque_pre
 CROSS JOIN LATERAL (SELECT COALESCE(ch.codigo_empresa_local, ch.codigo_empresa) AS codigo) el
 WHERE b.data_baixa BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
--#include filtro_empresa empresa=ch.codigo_empresa local=el.codigo
UNION ALL
-- bank movements that no settlement carries
SELECT CASE WHEN x.cheque THEN mb.data_conciliacao ELSE mb.data END,
       CASE WHEN x.cheque THEN 'PAGAR' ELSE 'OUTROS' END,
       CASE WHEN x.cheque THEN 'CHEQUE_EMITIDO' ELSE 'MOVIMENTO' END,
       CASE WHEN e.tipo = 'C' THEN mb.valor ELSE -mb.valor END * k.fator
  FROM contas k
  JOIN kelvo_fin.movimento_bancario mb ON mb.sequencial_conta_corrente = k.sequencial_conta_corrente
  JOIN kelvo_fin.especie_movimento e ON e.codigo_especie_movimento = mb.codigo_especie_movimento
 CROSS JOIN LATERAL (SELECT e.tipo = 'D' AND e.compensacao = 1 AS cheque) x
 WHERE CASE WHEN x.cheque
            THEN mb.situacao = 'C'
                 AND mb.data_conciliacao BETWEEN CAST(:data_inicial AS date)
                                             AND CAST(:data_final AS date)
            ELSE mb.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date) END
--#include realizado_sem_baixa mb=mb
