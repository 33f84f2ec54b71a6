       -- the chosen companies, ascending, separated by commas; a list longer than 100
       -- characters is cut after the last whole code that fits and ends with ",..."
       CASE WHEN CAST(:filtrarEmpresa AS integer) = 0 THEN '< Todas >'
            ELSE (SELECT CASE WHEN LENGTH(l.lista) <= 100 THEN l.lista
                              ELSE SUBSTRING(LEFT(l.lista, 97) FROM '^(.*),') || ',...' END
                    FROM (SELECT STRING_AGG(CAST(ci.numero AS varchar), ',' ORDER BY ci.numero)
                                     AS lista
                            FROM kelvo.clausula_in ci
                           WHERE ci.chave = 2) l)
       END AS p_empresa,
