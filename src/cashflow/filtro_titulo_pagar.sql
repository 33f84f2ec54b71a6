-- The filters every payable source applies: the cost row's budget item counts in the cash flow,
-- not refused, issued by the base date, due inside the statement's dates, and the chosen,
-- permitted and local companies. Used after the FROM of a source over titulo_pagar t and its
-- cost rows c with their budget items m.
        WHERE COALESCE(m.fluxo_caixa, 1) = 1
          AND t.situacao_aprovacao IS DISTINCT FROM 'R'
          AND t.data_emissao <= CAST(:data_base AS date)
--#if Q_Resumo
          AND t.data_vencimento = CAST(:data AS date)
--#else
          AND (CAST(:inclui_vencidos AS numeric) = 1
               OR (CAST(:inclui_vencidos AS numeric) = 0
                   AND t.data_vencimento >= CAST(:data_inicial AS date)))
--#endif
--#if Q_RelatorioAnalitico Q_ResumoFinal Q_ResumoDias
--#if !detalhe
          AND t.data_vencimento <= CAST(:data_final AS date)
--#endif
--#endif
--#include filtro_empresa empresa=t.codigo_empresa local=t.codigo_empresa_local
