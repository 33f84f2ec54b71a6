-- The issued cheques of the accounts (the CTE contas) that the realized cash flow counts when
-- they clear (a debit of a kind cleared later, carried by no settlement), as mb with the
-- account's factor k.fator; the statement adds its conditions after them.
  FROM contas k
  JOIN kelvo_fin.movimento_bancario mb ON mb.sequencial_conta_corrente = k.sequencial_conta_corrente
  JOIN kelvo_fin.especie_movimento e
    ON e.codigo_especie_movimento = mb.codigo_especie_movimento
   AND e.tipo = 'D'
   AND e.compensacao = 1
 WHERE true
--#include realizado_sem_baixa mb=mb
