-- The company filters of a source, as conditions after its WHERE, on the columns it names:
--   empresa=  the document's company: one of the chosen companies when the report is filtered
--             by company (filtrarEmpresa 1: the IN-list rows of key 2), and one the user may work
--             with (kelvo.empresas_permitidas);
--   local=    the local company: the chosen one, or with empresa_local 0 (all) any row whose local
--             company is filled. +todas_locais: a source the local company does not restrict,
--             which names none.
   AND (CAST(:filtrarEmpresa AS integer) = 0
        OR (CAST(:filtrarEmpresa AS integer) = 1
            AND {{empresa}} IN (SELECT ci.numero FROM kelvo.clausula_in ci WHERE ci.chave = 2)))
   AND {{empresa}} IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
--#if !todas_locais
   AND ({{local}} = CAST(:empresa_local AS integer)
        OR (CAST(:empresa_local AS integer) = 0 AND {{local}} IS NOT NULL))
--#endif
