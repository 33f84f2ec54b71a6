-- The business day v.data of a date vb.data for the calendar of days off of {{chave}} (a company,
-- or none: the national calendar): the first business day on or after it, read from
-- kelvo_fin.calendario_util (the company's own key first, else the national key 0) by two joins
-- that the database runs set-based and in its parallel workers instead of a call per row; outside
-- the calendar's years pkg_financeiro.vencimento_prorrogado works it out, whose rule this is.
-- The source works vb.data out first, in a subquery of its own (OFFSET 0): the calendar is read
-- under the company grants' policy, and a join condition with an arithmetic expression may not be
-- checked before the policy (it is not leakproof), so the calendar would be read whole for every
-- row; a plain date compared with the key is looked up in its index.
  LEFT JOIN kelvo_fin.calendario_util cp
    ON cp.chave = {{chave}}
   AND cp.data = vb.data
  LEFT JOIN kelvo_fin.calendario_util cn
    ON cn.chave = 0
   AND cn.data = vb.data
 CROSS JOIN LATERAL (
       SELECT CASE WHEN vb.data BETWEEN date '2000-01-01' AND date '2099-12-31'
                   THEN COALESCE(cp.data_util, cn.data_util, vb.data)
                   ELSE pkg_financeiro.vencimento_prorrogado({{chave}}, vb.data)
              END AS data) v
