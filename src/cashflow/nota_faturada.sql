          -- the entry invoice ne has produced a payable: one that points to it without
          -- installments, or an installment of it that points to an existing payable (one
          -- EXISTS over both, looked up invoice by invoice through the keys' indexes)
          AND EXISTS (SELECT 1
                        FROM kelvo_fin.titulo_pagar tp
                       WHERE tp.sequencial_nota_entrada = ne.sequencial_nota_entrada
                         AND NOT EXISTS (SELECT 1 FROM kelvo_mat.vencimentos_nota vn
                                          WHERE vn.sequencial_titulo_pagar = tp.sequencial_titulo_pagar)
                      UNION ALL
                      SELECT 1
                        FROM kelvo_mat.vencimentos_nota vn
                        JOIN kelvo_fin.titulo_pagar tp
                          ON tp.sequencial_titulo_pagar = vn.sequencial_titulo_pagar
                       WHERE vn.sequencial_nota_entrada = ne.sequencial_nota_entrada)
