-- The projected due date v.data of a receivable t (collection ec): the first business day on or
-- after its due date plus the collection's float. It is read from the calendar of days off
-- (kelvo_fin.calendario_util: the company's own key first, else the national key 0) by two
-- joins that the database runs set-based and in its parallel workers; outside the calendar's
-- years the projection function works it out. The rule is that of
-- pkg_financeiro.vencimento_prorrogado.
-- The due date plus the float is worked out first, in a subquery of its own (OFFSET 0): the
-- calendar is read under the company grants' policy, and a join condition with an arithmetic
-- expression may not be checked before the policy (it is not leakproof), so the calendar would be
-- read whole for every title; a plain date compared with the key is looked up in its index.
 CROSS JOIN LATERAL (
       SELECT t.data_vencimento + CAST(COALESCE(ec.floating, 0) AS integer) AS data OFFSET 0) vb
  LEFT JOIN kelvo_fin.calendario_util cp
    ON cp.chave = t.codigo_empresa_local
   AND cp.data = vb.data
  LEFT JOIN kelvo_fin.calendario_util cn
    ON cn.chave = 0
   AND cn.data = vb.data
 CROSS JOIN LATERAL (
       SELECT CASE WHEN t.data_vencimento + CAST(COALESCE(ec.floating, 0) AS integer)
                            BETWEEN date '2000-01-01' AND date '2099-12-31'
                   THEN COALESCE(cp.data_util, cn.data_util,
                                 t.data_vencimento + CAST(COALESCE(ec.floating, 0) AS integer))
                   ELSE pkg_financeiro.vencimento_prorrogado(
                            t.codigo_empresa_local,
                            t.data_vencimento + CAST(COALESCE(ec.floating, 0) AS integer))
              END AS data) v
