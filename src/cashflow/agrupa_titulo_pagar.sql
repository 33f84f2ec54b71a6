-- The grouping of the payable sources: one line per document and budget item. Rows of no
-- value (a title settled by the base date, a cost row of no share) are left out before it: a
-- line is only reported with a value above zero, and they add nothing to one.
--#if analitico resumo
 WHERE x.valor <> 0
 GROUP BY x.situacao_titulo, x.coluna, x.data, x.numero_titulo, x.razao_social,
          x.codigo_empenho, x.codigo_favorecido, x.codigo_empresa
--#if resumo
          , x.empenho_custo
--#endif
--#endif
