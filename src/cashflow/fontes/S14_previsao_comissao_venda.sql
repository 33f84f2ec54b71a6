-- Commission forecast: closed sales commission of the period (representatives' current-account
-- entries of a commission calculation) that no invoiced entry invoice carries yet.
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
       ca.valor AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , e.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_fin.conta_corrente_agente ca
  JOIN kelvo_fin.representante rp ON rp.codigo_representante = ca.codigo_representante
  JOIN kelvo_fis.empresa e ON e.codigo_empresa = ca.codigo_empresa
--#if resumo
  LEFT JOIN kelvo_fis.conta_contabil cc ON cc.codigo_conta_contabil = rp.codigo_conta_contabil
--#endif
--#include fechamento_comissao_frete empresa=e.codigo_empresa entidade=rp.id_entidade tipo=CV nome=f
 -- the payment date carried past the days off of the company
 CROSS JOIN LATERAL (SELECT f.data_pagamento AS data OFFSET 0) vb
--#include dia_util chave=e.codigo_empresa
 WHERE CAST(:previsao_comissao AS varchar) = 'S'
--#include filtro_empresa empresa=e.codigo_empresa local=e.codigo_empresa
   AND ca.id_historico_calculo_comissao IS NOT NULL
   AND ca.data BETWEEN CAST(:data_inicial AS date) AND CAST(:data_final AS date)
   AND NOT EXISTS (
       SELECT 1
         FROM kelvo_mat.nota_entrada ne
        WHERE ne.id_conta_corrente_agente = ca.id_conta_corrente_agente
--#include nota_faturada
       )
