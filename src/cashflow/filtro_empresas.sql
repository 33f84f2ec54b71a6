-- The company filters of a source on its company column {{empresa}}: the chosen companies (the
-- IN-list rows of key 2, when the report is filtered by company) and the companies the user may
-- work with.
   AND (CAST(:filtrarEmpresa AS integer) = 0
        OR (CAST(:filtrarEmpresa AS integer) = 1
            AND {{empresa}} IN (SELECT ci.numero FROM kelvo.clausula_in ci WHERE ci.chave = 2)))
   AND {{empresa}} IN (SELECT ep.codigo_empresa FROM kelvo.empresas_permitidas ep)
