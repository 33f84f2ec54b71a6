-- The documents {{doc}} (of {{documentos}}, settled in {{baixas}}, key {{chave}}) that can be open
-- at the base date: those open now (the generated column aberto, with its partial index) and
-- those settled after the base date (the settlements' date index). A document closed before the
-- base date is never read, however many years of them the company keeps, and the source stays
-- a plain scan of its documents, so the database may as well start from a short range of due
-- dates. Two parts:
--   - without words, right after "FROM {{documentos}} {{doc}}": bx.valor, the sum of the
--     document's settlements dated after the base date (null when there is none);
--   - with the word +condicao, among the source's conditions: the document can be open.
--#if !condicao
  LEFT JOIN (SELECT b.{{chave}}, SUM(b.valor) AS valor
               FROM {{baixas}} b
              WHERE b.data_baixa > CAST(:data_base AS date)
              GROUP BY b.{{chave}}) bx ON bx.{{chave}} = {{doc}}.{{chave}}
--#else
   AND ({{doc}}.aberto
        OR {{doc}}.{{chave}} = ANY (ARRAY(SELECT b.{{chave}}
                                             FROM {{baixas}} b
                                            WHERE b.data_baixa > CAST(:data_base AS date))))
--#endif
