-- The realized cash flow's totals by kind of money over the period (realizado_linhas), one row per
-- kind in this order, also a kind with nothing (0):
--   classe  RECEBIMENTO, CHEQUE_RECEBIDO, PAGAMENTO, CAMBIO, CHEQUE_EMITIDO, MOVIMENTO
--   valor   net, signed (money in positive); the rows sum to the period's saldo_dia of Q_Realizado
WITH contas AS (
--#include realizado_contas
), linhas AS (
--#include realizado_linhas
)
SELECT /*PRG #8142 */
       c.classe,
       COALESCE(SUM(l.valor), 0) AS valor
  FROM (VALUES (1, 'RECEBIMENTO'), (2, 'CHEQUE_RECEBIDO'), (3, 'PAGAMENTO'), (4, 'CAMBIO'),
               (5, 'CHEQUE_EMITIDO'), (6, 'MOVIMENTO')) c (ordem, classe)
  LEFT JOIN linhas l ON l.classe = c.classe
 GROUP BY c.ordem, c.classe
 ORDER BY c.ordem
