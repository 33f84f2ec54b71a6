-- Commission forecast: every livestock agent's commission balance in every company, up to the
-- cut-off of the company's purchase-commission closing calendar.
SELECT /*PRG #8142*/
--#if analitico resumo
       '04' AS tipo_lancamento,
--#endif
       pkg_financeiro.vencimento_prorrogado(e.codigo_empresa, f.data_pagamento) AS data,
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
       pkg_saldo_entidade.saldo_anterior(a.id_entidade, f.data_saldo, e.codigo_empresa, 'CG')
           AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , e.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_pec.assessor_pecuario a
 CROSS JOIN kelvo_fis.empresa e
--#if analitico resumo
  JOIN kelvo_ven.entidade en ON en.id_entidade = a.id_entidade
--#endif
 CROSS JOIN LATERAL (
       SELECT pkg_fechamento_comissao_frete.retorna_data_fechamento(
                  e.codigo_empresa, a.id_entidade, 'CC', CAST(:data_base AS date), 'DATA')
                  AS data_pagamento,
              pkg_fechamento_comissao_frete.retorna_data_fechamento(
                  e.codigo_empresa, a.id_entidade, 'CC', CAST(:data_base AS date), 'SALDO')
                  AS data_saldo) f
 WHERE CAST(:previsao_comissao AS varchar) = 'S'
   AND (e.codigo_empresa = CAST(:empresa_local AS integer)
        OR (CAST(:empresa_local AS integer) = 0 AND e.codigo_empresa IS NOT NULL))
   AND e.codigo_empresa IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
