-- The filters every receivable source applies: the collection and budget item count in the cash
-- flow, not an advance, issued by the base date, projected date v.data inside the statement's
-- dates (with the raw due date bounded too, so the index skips what can never qualify), and the
-- chosen, permitted and local companies. Used after the FROM of a source over titulo_receber t.
 WHERE COALESCE(ca.deduz_fluxo_caixa, 1) = 1
   AND m.fluxo_caixa = 1
   AND t.origem IS DISTINCT FROM 'A'
   AND t.data_emissao <= CAST(:data_base AS date)
--#if Q_Resumo
   AND v.data = CAST(:data AS date)
   AND t.data_vencimento BETWEEN (SELECT pkg_titulo_receber.vencimento_minimo(CAST(:data AS date)))
                             AND (SELECT pkg_titulo_receber.vencimento_maximo(CAST(:data AS date)))
--#else
   AND (CAST(:inclui_vencidos AS numeric) = 1
        OR (CAST(:inclui_vencidos AS numeric) = 0 AND v.data >= CAST(:data_inicial AS date)
            AND t.data_vencimento
                >= (SELECT pkg_titulo_receber.vencimento_minimo(CAST(:data_inicial AS date)))))
--#endif
--#if Q_RelatorioAnalitico Q_ResumoFinal Q_ResumoDias
--#if !detalhe
   AND v.data <= CAST(:data_final AS date)
   -- the upper bound as a one-element list: the bounds' values are unknown when the statement is
   -- planned, and a lower and an upper bound on the same column would be taken for a range of a
   -- few rows (a two-hundredth of the titles), planning nested loops for the tens of thousands
   -- of titles the period holds; written so, each bound counts as a third, as in the synthetic
   -- statement, and the index still reads the range
   AND t.data_vencimento
       <= ANY (ARRAY[(SELECT pkg_titulo_receber.vencimento_maximo(CAST(:data_final AS date)))])
--#endif
--#endif
--#include filtro_empresa empresa=t.codigo_empresa local=t.codigo_empresa_local
