-- The card tariff ct of the receivable t's card receipt, the receipt's coupon looked up receipt
-- by receipt (a subquery of its own, OFFSET 0), so the receipts are read by their due date (the
-- partial index of the titles with a coupon) rather than all of them, of every year, in the
-- coupons' order for a merge.
 CROSS JOIN LATERAL (SELECT c.id_cartao_tarifa
                       FROM kelvo_pdv.cupom_recebimento c
                      WHERE c.id_cupom_recebimento = t.id_cupom_recebimento
                     OFFSET 0) cr
  JOIN kelvo_pdv.cartao_tarifa ct ON ct.id_cartao_tarifa = cr.id_cartao_tarifa
