-- The documents that can be open at the base date, with the sum of their settlements dated after
-- it (bx: {{chave}}, valor): those open now (the generated column aberto, read through its
-- partial index) and those settled after the base date (the settlements' date index). A document
-- closed before the base date is never read, however many years of them the company keeps.
-- Used as the first FROM item of a source over {{documentos}}, settled in {{baixas}}.
       (SELECT o.{{chave}}, SUM(o.valor) AS valor
          FROM (SELECT a.{{chave}}, 0 AS valor
                  FROM {{documentos}} a
                 WHERE a.aberto
                UNION ALL
                SELECT b.{{chave}}, b.valor
                  FROM {{baixas}} b
                 WHERE b.data_baixa > CAST(:data_base AS date)) o
         GROUP BY o.{{chave}}) bx
