-- A bank movement {{mb}} that no settlement carries (of a receivable, a payable or a received
-- cheque): the movements that carry one are counted through their settlements.
   AND NOT EXISTS (SELECT 1 FROM kelvo_fin.baixa_titulo_receber br
                    WHERE br.sequencial_movimento_bancario = {{mb}}.sequencial_movimento_bancario)
   AND NOT EXISTS (SELECT 1 FROM kelvo_fin.baixa_titulo_pagar bp
                    WHERE bp.sequencial_movimento_bancario = {{mb}}.sequencial_movimento_bancario)
   AND NOT EXISTS (SELECT 1 FROM kelvo_fin.baixa_cheque_pre bc
                    WHERE bc.sequencial_movimento_bancario = {{mb}}.sequencial_movimento_bancario)
