-- The grouping of the payable sources: one line per document and budget item.
--#if analitico resumo
 GROUP BY x.situacao_titulo, x.coluna, x.data, x.numero_titulo, x.razao_social,
          x.codigo_empenho, x.codigo_favorecido, x.codigo_empresa
--#if resumo
          , x.empenho_custo
--#endif
--#endif
