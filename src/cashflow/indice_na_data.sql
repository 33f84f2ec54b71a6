-- {{nome}}.valor: the factor from the index (currency) {{indice}} to the local currency on the
-- day {{data}}, as kelvo_fin.valor_indice gives it: 1 for no index or the local currency, else
-- the index's latest quotation on or before that day, null when it has none. Joined into the
-- statement (two index look-ups) instead of a call of the routine per row.
 CROSS JOIN LATERAL (
       SELECT CASE WHEN {{indice}} IS NULL THEN 1
                   ELSE (SELECT CASE WHEN ind.moeda_local = 1 THEN 1 ELSE cot.valor END
                           FROM kelvo_fin.indice ind
                           LEFT JOIN LATERAL (
                                SELECT q.valor
                                  FROM kelvo_fin.cotacao_indice q
                                 WHERE q.codigo_indice = ind.codigo_indice
                                   AND q.data <= CAST({{data}} AS date)
                                 ORDER BY q.data DESC
                                 LIMIT 1) cot ON true
                          WHERE ind.codigo_indice = {{indice}}) END AS valor) {{nome}}
