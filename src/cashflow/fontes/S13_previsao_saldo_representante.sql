-- Commission forecast: every sales representative's commission balance in every company, up to
-- the cut-off of the company's sales-commission closing calendar.
SELECT /*PRG #8142*/
--#if analitico resumo
       '04' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       'PREVISAO' AS documento,
       rp.razao_social AS nome_entidade,
--#endif
       'D' AS tipo,
       -11 AS codigo_empenho,
--#if resumo
       cc.conta AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       -- the representative's commission balance up to the cut-off
       CASE WHEN rp.codigo_representante IS NOT NULL AND f.data_saldo IS NOT NULL THEN
           COALESCE((SELECT SUM(c.valor) FROM kelvo_fin.conta_corrente_agente c
                      WHERE c.codigo_representante = rp.codigo_representante
                        AND c.codigo_empresa = e.codigo_empresa
                        AND c.data <= f.data_saldo), 0) END AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , e.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_fin.representante rp
 CROSS JOIN kelvo_fis.empresa e
--#if resumo
  LEFT JOIN kelvo_fis.conta_contabil cc ON cc.codigo_conta_contabil = rp.codigo_conta_contabil
--#endif
--#include fechamento_comissao_frete empresa=e.codigo_empresa entidade=rp.id_entidade tipo=CV nome=f
 -- the payment date carried past the days off of the company
 CROSS JOIN LATERAL (SELECT f.data_pagamento AS data OFFSET 0) vb
--#include dia_util chave=e.codigo_empresa
 WHERE CAST(:previsao_comissao AS varchar) = 'S'
--#include filtro_empresa_local local=e.codigo_empresa
--#include filtro_empresas empresa=e.codigo_empresa
