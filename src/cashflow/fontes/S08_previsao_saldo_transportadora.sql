-- Freight forecast: every carrier's freight balance in every company, up to the cut-off of the
-- company's purchase-freight closing calendar, due on the calendar's payment date.
SELECT /*PRG #8142*/
--#if analitico resumo
       '05' AS tipo_lancamento,
--#endif
       pkg_financeiro.vencimento_prorrogado(e.codigo_empresa, f.data_pagamento) AS data,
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
       pkg_saldo_entidade.saldo_anterior(tr.id_entidade, f.data_saldo, e.codigo_empresa, 'FG')
           AS valor,
       'PR' AS tipo_data
--#if analitico resumo
       , e.codigo_empresa AS codigo_empresa
--#endif
  FROM kelvo_ven.transportadora tr
 CROSS JOIN kelvo_fis.empresa e
--#if resumo
  LEFT JOIN kelvo_fis.conta_contabil cc ON cc.codigo_conta_contabil = tr.codigo_conta_contabil
--#endif
 CROSS JOIN LATERAL (
       SELECT pkg_fechamento_comissao_frete.retorna_data_fechamento(
                  e.codigo_empresa, tr.id_entidade, 'FC', CAST(:data_base AS date), 'DATA')
                  AS data_pagamento,
              pkg_fechamento_comissao_frete.retorna_data_fechamento(
                  e.codigo_empresa, tr.id_entidade, 'FC', CAST(:data_base AS date), 'SALDO')
                  AS data_saldo) f
 WHERE CAST(:previsao_frete AS varchar) = 'S'
   AND (e.codigo_empresa = CAST(:empresa_local AS integer)
        OR (CAST(:empresa_local AS integer) = 0 AND e.codigo_empresa IS NOT NULL))
   AND e.codigo_empresa IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
