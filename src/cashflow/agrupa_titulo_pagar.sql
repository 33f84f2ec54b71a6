-- The grouping of the payable sources: one line per document and budget item. Rows of no
-- value (a title settled by the base date, a cost row of no share) are left out before it: a
-- line is only reported with a value above zero, and they add nothing to one.
--#if analitico resumo
 WHERE v.valor <> 0
 GROUP BY v.situacao_titulo, v.coluna, v.data, v.numero_titulo, v.razao_social,
          v.codigo_empenho, v.codigo_favorecido, v.codigo_empresa
--#if resumo
          , v.empenho_custo
--#endif
--#endif
