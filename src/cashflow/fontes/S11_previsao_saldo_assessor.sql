-- Commission forecast: every livestock agent's commission balance in every company, up to the
-- cut-off of the company's purchase-commission closing calendar.
SELECT /*PRG #8142*/
--#if analitico resumo
       '04' AS tipo_lancamento,
--#endif
       v.data AS data,
--#if analitico resumo
       'PREVISAO' AS documento,
       en.nome AS nome_entidade,
--#endif
       'D' AS tipo,
       -11 AS codigo_empenho,
--#if resumo
       0 AS conta_contabil,
--#endif
       'A' AS situacao_aprovacao,
       -- the agent's commission balance up to the cut-off
       CASE WHEN a.id_entidade IS NOT NULL AND f.data_saldo IS NOT NULL THEN
           COALESCE((SELECT SUM(c.valor) FROM kelvo_ven.conta_corrente_entidade c
                      WHERE c.id_entidade = a.id_entidade AND c.codigo_empresa = e.codigo_empresa
                        AND c.tipo = 'CG' AND c.data <= f.data_saldo), 0) END AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , e.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_pec.assessor_pecuario a
 CROSS JOIN kelvo_fis.empresa e
--#if analitico resumo
  JOIN kelvo_ven.entidade en ON en.id_entidade = a.id_entidade
--#endif
--#include fechamento_comissao_frete empresa=e.codigo_empresa entidade=a.id_entidade tipo=CC nome=f
 -- the payment date carried past the days off of the company
 CROSS JOIN LATERAL (SELECT f.data_pagamento AS data OFFSET 0) vb
--#include dia_util chave=e.codigo_empresa
 WHERE CAST(:previsao_comissao AS varchar) = 'S'
--#include filtro_empresa_local local=e.codigo_empresa
--#include filtro_empresas empresa=e.codigo_empresa
