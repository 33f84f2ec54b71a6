-- The report's columns: every movement line goes to one of them by its kind (tipo), its approval
-- (situacao_aprovacao) and its budget item (codigo_empenho):
--   RECEBER     money coming in                                   "Contas Receber", "Receber"
--   PAGAR       money going out, approved, of any other item      "Contas Pagar", "Pagar"
--   PECUARISTA  money going out, approved, code -9 (cattle)       "Pecuarista"
--   COMISSÕES   money going out, approved, code -11 (commission)  "Comissões"
--   FRETE       money going out, approved, code -10 (freight)     "Fretes"
--   PENDENTE    money going out, not approved                     "Ag. Aprovação"
-- Approved is situacao_aprovacao 'A', and every other value is pending: the sources give 'A' for
-- what counts in the balance and 'N' for a payable still pending approval (a title not approved
-- while the company's setting keeps such titles apart, colunas_titulo_pagar).
-- The codes below zero are the cash flow's own, no budget items of the chart: -9, -10 and -11
-- have the columns above; -1 (material purchase forecast), -2 (post-dated cheque issued) and -5
-- (post-dated cheque received) count as ordinary items.
--
-- +linha: the column cf.coluna of the movement line m, joined after it.
-- +somas: the amount columns of a statement, summed by column over the lines m with cf: the
--   receipts, the approved payments (the synthetic form: all of them, valor_despesa_bruta; the
--   other forms: those of an ordinary item, valor_despesa), cattle, commission, freight and,
--   but in the summaries, the payments pending approval.
-- +empenho: the code of a payable's cost row c by its budget item m's cash-flow column: P cattle,
--   O commission, F freight, else the cost row's own budget item.
--#if linha
 -- the report column of the line
 CROSS JOIN LATERAL (
       SELECT CASE m.tipo
                   WHEN 'R' THEN 'RECEBER'
                   WHEN 'D' THEN
                        CASE WHEN m.situacao_aprovacao = 'A' THEN
                                  CASE m.codigo_empenho WHEN -9 THEN 'PECUARISTA'
                                                            WHEN -11 THEN 'COMISSÕES'
                                                            WHEN -10 THEN 'FRETE'
                                                            ELSE 'PAGAR' END
                             ELSE 'PENDENTE' END
              END AS coluna) cf
--#endif
--#if somas
       SUM(CASE WHEN cf.coluna = 'RECEBER' THEN m.valor ELSE 0 END) AS valor_receita,
--#if sintetico
       SUM(CASE WHEN cf.coluna IN ('PAGAR', 'PECUARISTA', 'COMISSÕES', 'FRETE')
                THEN m.valor ELSE 0 END) AS valor_despesa_bruta,
--#else
       SUM(CASE WHEN cf.coluna = 'PAGAR' THEN m.valor ELSE 0 END) AS valor_despesa,
--#endif
       SUM(CASE WHEN cf.coluna = 'PECUARISTA' THEN m.valor ELSE 0 END) AS valor_pecuarista,
       SUM(CASE WHEN cf.coluna = 'COMISSÕES' THEN m.valor ELSE 0 END) AS valor_comissao,
       SUM(CASE WHEN cf.coluna = 'FRETE' THEN m.valor ELSE 0 END) AS valor_frete
--#if !resumo
       , SUM(CASE WHEN cf.coluna = 'PENDENTE' THEN m.valor ELSE 0 END) AS valor_despesa_pendente
--#endif
--#endif
--#if empenho
              CASE COALESCE(m.coluna_fluxo_caixa, 'X')
                   WHEN 'P' THEN -9
                   WHEN 'O' THEN -11
                   WHEN 'F' THEN -10
                   ELSE c.codigo_empenho END AS codigo_empenho,
--#endif
