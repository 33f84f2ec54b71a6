-- Freight forecast: every carrier's freight balance in every company, up to the cut-off of the
-- company's purchase-freight closing calendar, due on the calendar's payment date.
SELECT /*PRG #8142*/
--#if analitico resumo
       '05' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       'PREVISAO' AS documento,
       tr.razao_social AS nome_entidade,
--#endif
       'D' AS tipo,
       -10 AS codigo_empenho,
--#if resumo
       cc.conta AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       -- the carrier's freight balance up to the cut-off
       CASE WHEN tr.id_entidade IS NOT NULL AND f.data_saldo IS NOT NULL THEN
           COALESCE((SELECT SUM(c.valor) FROM kelvo_ven.conta_corrente_entidade c
                      WHERE c.id_entidade = tr.id_entidade AND c.codigo_empresa = e.codigo_empresa
                        AND c.tipo = 'FG' AND c.data <= f.data_saldo), 0) END AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , e.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_ven.transportadora tr
 CROSS JOIN kelvo_fis.empresa e
--#if resumo
  LEFT JOIN kelvo_fis.conta_contabil cc ON cc.codigo_conta_contabil = tr.codigo_conta_contabil
--#endif
--#include fechamento_comissao_frete empresa=e.codigo_empresa entidade=tr.id_entidade tipo=FC nome=f
 -- the payment date carried past the days off of the company
 CROSS JOIN LATERAL (SELECT f.data_pagamento AS data OFFSET 0) vb
--#include dia_util chave=e.codigo_empresa
 WHERE CAST(:previsao_frete AS varchar) = 'S'
--#include filtro_empresa_local local=e.codigo_empresa
--#include filtro_empresas empresa=e.codigo_empresa
