-- The realized cash flow's money in the period [data_inicial, data_final], each piece counted
-- once, in one column: one row per source, day, column and kind (a source's settlements summed
-- by day and by company before the company filters, which then weigh a few sums). Columns:
--   data    the day the money moved
--   coluna  RECEBER, PAGAR, PECUARISTA, COMISSÕES, FRETE (the forecast's columns) or OUTROS
--   classe  RECEBIMENTO, PAGAMENTO, CAMBIO, CHEQUE_RECEBIDO, CHEQUE_EMITIDO or MOVIMENTO
--   valor   signed: money in positive, money out negative
-- Sources:
--   receivable settlements on their date (RECEBER, RECEBIMENTO); those of a card receipt settled
--     at issue on the receipt's projected day instead, as the forecast projects it (the day the
--     card company pays: due date plus the collection's float, next business day);
--   payable settlements on their date, split over the title's cost rows in proportion to the
--     rows' values (each part rounded to the cent, the last row with a value taking the
--     remainder, so the parts sum to the settlement; rows share equally when none has a value;
--     a title without cost rows gives one part: the parts kept with the settlements,
--     baixa_titulo_pagar_parte), in the cost row's item's column (cattle, commission, freight,
--     else PAGAR), as PAGAMENTO, or CAMBIO when the title has an exchange contract;
--   received post-dated cheque settlements on their date (RECEBER, CHEQUE_RECEBIDO);
--   bank movements of the accounts (realizado_contas, the CTE contas) that no settlement carries:
--     an issued cheque (a debit of a kind cleared later) on the day it cleared, not before (PAGAR,
--     CHEQUE_EMITIDO), any other movement on its date (OUTROS, MOVIMENTO).
-- A movement that carries a settlement is not counted: its settlements are. A settlement counts by
-- its own date and amount, whatever became of its title; its company and its title's local
-- company (the forecast's company filters; kept with the settlement, as the card tariff of the
-- title's card receipt) and the cost rows only split it. A document with
-- no local company belongs to its own company here: its money went through that company's
-- accounts, and the forecast's rule (such a document is in no local company) would leave it out
-- of every realized column while the accounts' own totals hold it.
SELECT s.data,
       'RECEBER' AS coluna,
       'RECEBIMENTO' AS classe,
       s.valor
  FROM (SELECT b.data_baixa AS data,
               b.codigo_empresa,
               b.codigo_empresa_local,
               b.id_cartao_tarifa,
               SUM(b.valor) AS valor
          FROM kelvo_fin.baixa_titulo_receber b
         WHERE b.data_baixa BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
         GROUP BY 1, 2, 3, 4
        OFFSET 0) s
  -- the card receipts' tariffs: one settled at issue counts on its projected day (below)
  LEFT JOIN kelvo_pdv.cartao_tarifa ct ON ct.id_cartao_tarifa = s.id_cartao_tarifa
 CROSS JOIN LATERAL (SELECT COALESCE(s.codigo_empresa_local, s.codigo_empresa) AS codigo) el
 WHERE ct.data_liquidacao_titulo IS DISTINCT FROM 'E'
--#include filtro_empresa empresa=s.codigo_empresa local=el.codigo
UNION ALL
-- card receipts settled at issue: each settlement on the receipt's projected day
SELECT v.data, 'RECEBER', 'RECEBIMENTO', b.valor
  FROM kelvo_fin.titulo_receber t
--#include tarifa_cupom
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
-- payable settlements by the parts kept over the title's cost rows
SELECT m.data, cf.coluna, m.classe, -m.valor
  FROM (
       SELECT p.data,
              CASE WHEN p.cambio THEN 'CAMBIO' ELSE 'PAGAMENTO' END AS classe,
              'D' AS tipo,
              'A' AS situacao_aprovacao,
--#include coluna_fluxo +empenho
              p.valor
         FROM (SELECT p.data_baixa AS data,
                      p.codigo_empresa,
                      p.codigo_empresa_local,
                      p.codigo_empenho,
                      p.cambio,
                      SUM(p.valor) AS valor
                 FROM kelvo_fin.baixa_titulo_pagar_parte p
                WHERE p.data_baixa BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
                GROUP BY 1, 2, 3, 4, 5
               OFFSET 0) p
         LEFT JOIN kelvo_ger.empenho m ON m.codigo_empenho = p.codigo_empenho
         -- the cost row's item (none for a title without cost rows)
        CROSS JOIN LATERAL (SELECT p.codigo_empenho) c
        CROSS JOIN LATERAL (SELECT COALESCE(p.codigo_empresa_local, p.codigo_empresa) AS codigo) el
        WHERE true
--#include filtro_empresa empresa=p.codigo_empresa local=el.codigo
       ) m
--#include coluna_fluxo +linha
UNION ALL
SELECT s.data, 'RECEBER', 'CHEQUE_RECEBIDO', s.valor
  FROM (SELECT b.data_baixa AS data,
               b.codigo_empresa,
               b.codigo_empresa_local,
               SUM(b.valor) AS valor
          FROM kelvo_fin.baixa_cheque_pre b
         WHERE b.data_baixa BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
         GROUP BY 1, 2, 3
        OFFSET 0) s
 CROSS JOIN LATERAL (SELECT COALESCE(s.codigo_empresa_local, s.codigo_empresa) AS codigo) el
 WHERE true
--#include filtro_empresa empresa=s.codigo_empresa local=el.codigo
UNION ALL
-- bank movements that no settlement carries: the issued cheques cleared in the period
SELECT mb.data_conciliacao, 'PAGAR', 'CHEQUE_EMITIDO', -mb.valor * k.fator
--#include realizado_cheques
   AND mb.situacao = 'C'
   AND mb.data_conciliacao BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
UNION ALL
-- and the other movements of the period
SELECT mb.data, 'OUTROS', 'MOVIMENTO',
       CASE WHEN e.tipo = 'C' THEN mb.valor ELSE -mb.valor END * k.fator
  FROM contas k
  JOIN kelvo_fin.movimento_bancario mb ON mb.sequencial_conta_corrente = k.sequencial_conta_corrente
  JOIN kelvo_fin.especie_movimento e ON e.codigo_especie_movimento = mb.codigo_especie_movimento
 WHERE mb.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   AND NOT COALESCE(e.tipo = 'D' AND e.compensacao = 1, false)
--#include realizado_sem_baixa mb=mb
