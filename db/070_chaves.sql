-- Foreign keys (added once, by name) and the indexes that the joins and filters of the cash-flow
-- statements use.

DO $$
DECLARE
    fk text[];
BEGIN
    FOREACH fk SLICE 1 IN ARRAY ARRAY[
        -- registers
        ['kelvo_ven.entidade', 'entidade_tipo_fk', 'id_tipo_entidade', 'kelvo_ven.tipo_entidade'],
        ['kelvo_fin.cliente', 'cliente_entidade_fk', 'id_entidade', 'kelvo_ven.entidade'],
        ['kelvo_mat.fornecedor', 'fornecedor_entidade_fk', 'id_entidade', 'kelvo_ven.entidade'],
        ['kelvo_ven.transportadora', 'transportadora_entidade_fk', 'id_entidade', 'kelvo_ven.entidade'],
        ['kelvo_ven.transportadora', 'transportadora_conta_fk', 'codigo_conta_contabil', 'kelvo_fis.conta_contabil'],
        ['kelvo_fin.representante', 'representante_entidade_fk', 'id_entidade', 'kelvo_ven.entidade'],
        ['kelvo_fin.representante', 'representante_conta_fk', 'codigo_conta_contabil', 'kelvo_fis.conta_contabil'],
        ['kelvo_pec.assessor_pecuario', 'assessor_entidade_fk', 'id_entidade', 'kelvo_ven.entidade'],
        ['kelvo_fis.conta_contabil', 'conta_contabil_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fis.conta_contabil', 'conta_contabil_grupo_fk', 'codigo_grupo_empenho', 'kelvo_ger.grupo_empenho'],
        ['kelvo_fin.cotacao_indice', 'cotacao_indice_indice_fk', 'codigo_indice', 'kelvo_fin.indice'],
        ['kelvo_fin.feriado', 'feriado_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.parametros', 'parametros_ocorrencia_fk', 'ocorrencia_adiantamento', 'kelvo_fin.ocorrencia_pagar'],
        ['kelvo_fin.parametro_fluxo_caixa', 'parametro_fluxo_caixa_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.fechamento_comissao_frete', 'fechamento_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.fechamento_comissao_frete', 'fechamento_entidade_fk', 'id_entidade', 'kelvo_ven.entidade'],
        ['kelvo_pdv.cupom_recebimento', 'cupom_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_pdv.cupom_recebimento', 'cupom_cartao_fk', 'id_cartao_tarifa', 'kelvo_pdv.cartao_tarifa'],
        -- receivables
        ['kelvo_fin.bordero', 'bordero_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.bordero', 'bordero_carteira_fk', 'codigo_carteira', 'kelvo_fin.carteira'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_empresa_local_fk', 'codigo_empresa_local', 'kelvo_fis.empresa'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_especie_fk', 'sequencial_especie_titulo', 'kelvo_fin.especie_titulo'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_cliente_fk', 'codigo_cliente', 'kelvo_fin.cliente'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_empenho_fk', 'codigo_empenho', 'kelvo_ger.empenho'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_bordero_fk', 'sequencial_bordero', 'kelvo_fin.bordero'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_cobranca_fk', 'id_especie_cobranca', 'kelvo_fin.especie_cobranca'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_cupom_fk', 'id_cupom_recebimento', 'kelvo_pdv.cupom_recebimento'],
        ['kelvo_fin.titulo_receber', 'titulo_receber_indice_fk', 'codigo_indice', 'kelvo_fin.indice'],
        ['kelvo_fin.baixa_titulo_receber', 'baixa_titulo_receber_titulo_fk', 'sequencial_titulo_receber', 'kelvo_fin.titulo_receber'],
        ['kelvo_fin.relacionamento_titulo_receber', 'relacionamento_titulo_fk', 'sequencial_titulo_receber', 'kelvo_fin.titulo_receber'],
        ['kelvo_fin.relacionamento_titulo_receber', 'relacionamento_pedido_fk', 'sequencial_pedido', 'kelvo_ven.pedido'],
        -- payables
        ['kelvo_fin.titulo_pagar', 'titulo_pagar_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.titulo_pagar', 'titulo_pagar_empresa_local_fk', 'codigo_empresa_local', 'kelvo_fis.empresa'],
        ['kelvo_fin.titulo_pagar', 'titulo_pagar_especie_fk', 'sequencial_especie_titulo', 'kelvo_fin.especie_titulo'],
        ['kelvo_fin.titulo_pagar', 'titulo_pagar_fornecedor_fk', 'codigo_fornecedor', 'kelvo_mat.fornecedor'],
        ['kelvo_fin.titulo_pagar', 'titulo_pagar_favorecido_fk', 'codigo_favorecido', 'kelvo_mat.fornecedor'],
        ['kelvo_fin.titulo_pagar', 'titulo_pagar_nota_fk', 'sequencial_nota_entrada', 'kelvo_mat.nota_entrada'],
        ['kelvo_fin.titulo_pagar', 'titulo_pagar_indice_fk', 'codigo_indice', 'kelvo_fin.indice'],
        ['kelvo_fin.custo_titulo_pagar', 'custo_titulo_pagar_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        ['kelvo_fin.custo_titulo_pagar', 'custo_titulo_pagar_empenho_fk', 'codigo_empenho', 'kelvo_ger.empenho'],
        ['kelvo_fin.baixa_titulo_pagar', 'baixa_titulo_pagar_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        ['kelvo_fin.historico_ocorrencia', 'historico_ocorrencia_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        ['kelvo_fin.historico_ocorrencia', 'historico_ocorrencia_ocorrencia_fk', 'id_ocorrencia_pagar', 'kelvo_fin.ocorrencia_pagar'],
        ['kelvo_fin.contrato_cambio', 'contrato_cambio_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.contrato_cambio', 'contrato_cambio_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        ['kelvo_fin.contrato_cambio', 'contrato_cambio_moeda_fk', 'moeda', 'kelvo_fin.indice'],
        ['kelvo_fin.movimento_contrato_cambio', 'movimento_contrato_cambio_contrato_fk', 'id_contrato_cambio', 'kelvo_fin.contrato_cambio'],
        -- cheques, banks
        ['kelvo_fin.cheque_pre', 'cheque_pre_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.cheque_pre', 'cheque_pre_empresa_local_fk', 'codigo_empresa_local', 'kelvo_fis.empresa'],
        ['kelvo_fin.cheque_pre', 'cheque_pre_especie_fk', 'sequencial_especie_titulo', 'kelvo_fin.especie_titulo'],
        ['kelvo_fin.cheque_pre', 'cheque_pre_cliente_fk', 'codigo_cliente', 'kelvo_fin.cliente'],
        ['kelvo_fin.cheque_pre', 'cheque_pre_empenho_fk', 'codigo_empenho', 'kelvo_ger.empenho'],
        ['kelvo_fin.baixa_cheque_pre', 'baixa_cheque_pre_cheque_fk', 'sequencial_cheque_pre', 'kelvo_fin.cheque_pre'],
        ['kelvo_fin.conta_corrente', 'conta_corrente_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.conta_corrente', 'conta_corrente_indice_fk', 'codigo_indice', 'kelvo_fin.indice'],
        ['kelvo_fin.saldo_conta', 'saldo_conta_conta_fk', 'sequencial_conta_corrente', 'kelvo_fin.conta_corrente'],
        ['kelvo_fin.movimento_bancario', 'movimento_bancario_conta_fk', 'sequencial_conta_corrente', 'kelvo_fin.conta_corrente'],
        ['kelvo_fin.movimento_bancario', 'movimento_bancario_especie_fk', 'codigo_especie_movimento', 'kelvo_fin.especie_movimento'],
        ['kelvo_fin.movimento_bancario', 'movimento_bancario_empenho_fk', 'codigo_empenho', 'kelvo_ger.empenho'],
        ['kelvo_fin.baixa_titulo_receber', 'baixa_titulo_receber_movimento_fk', 'sequencial_movimento_bancario', 'kelvo_fin.movimento_bancario'],
        ['kelvo_fin.baixa_titulo_pagar', 'baixa_titulo_pagar_movimento_fk', 'sequencial_movimento_bancario', 'kelvo_fin.movimento_bancario'],
        ['kelvo_fin.baixa_cheque_pre', 'baixa_cheque_pre_movimento_fk', 'sequencial_movimento_bancario', 'kelvo_fin.movimento_bancario'],
        ['kelvo_fin.pagamento_eletronico', 'pagamento_eletronico_conta_fk', 'sequencial_conta_corrente', 'kelvo_fin.conta_corrente'],
        ['kelvo_fin.item_pagamento_eletronico', 'item_pagamento_eletronico_pagamento_fk', 'sequencial_pagamento', 'kelvo_fin.pagamento_eletronico'],
        ['kelvo_fin.item_pagamento_eletronico', 'item_pagamento_eletronico_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        ['kelvo_fin.conta_corrente_agente', 'conta_corrente_agente_representante_fk', 'codigo_representante', 'kelvo_fin.representante'],
        ['kelvo_fin.conta_corrente_agente', 'conta_corrente_agente_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_fin.conta_corrente_agente', 'conta_corrente_agente_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        -- sales
        ['kelvo_ven.romaneio', 'romaneio_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_ven.romaneio', 'romaneio_transportadora_fk', 'sequencial_transportadora', 'kelvo_ven.transportadora'],
        ['kelvo_ven.pedido', 'pedido_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_ven.pedido', 'pedido_cliente_fk', 'codigo_cliente', 'kelvo_fin.cliente'],
        ['kelvo_ven.pedido', 'pedido_romaneio_fk', 'sequencial_romaneio', 'kelvo_ven.romaneio'],
        ['kelvo_ven.pedido', 'pedido_representante_fk', 'codigo_representante', 'kelvo_fin.representante'],
        ['kelvo_ven.container', 'container_pedido_fk', 'sequencial_pedido', 'kelvo_ven.pedido'],
        ['kelvo_mat.nota_saida', 'nota_saida_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_mat.nota_saida', 'nota_saida_pedido_fk', 'sequencial_pedido', 'kelvo_ven.pedido'],
        ['kelvo_ven.conta_corrente_entidade', 'conta_corrente_entidade_entidade_fk', 'id_entidade', 'kelvo_ven.entidade'],
        ['kelvo_ven.conta_corrente_entidade', 'conta_corrente_entidade_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_ven.conta_corrente_entidade', 'conta_corrente_entidade_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        -- purchasing
        ['kelvo_mat.ordem_compra', 'ordem_compra_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_mat.ordem_compra', 'ordem_compra_fornecedor_fk', 'codigo_fornecedor', 'kelvo_mat.fornecedor'],
        ['kelvo_mat.ordem_compra', 'ordem_compra_empenho_fk', 'codigo_empenho', 'kelvo_ger.empenho'],
        ['kelvo_mat.item_compra', 'item_compra_ordem_fk', 'ano_ordem_compra, numero_ordem_compra', 'kelvo_mat.ordem_compra'],
        ['kelvo_mat.pagamento_ordem', 'pagamento_ordem_ordem_fk', 'ano_ordem_compra, numero_ordem_compra', 'kelvo_mat.ordem_compra'],
        ['kelvo_mat.pagamento_ordem', 'pagamento_ordem_forma_fk', 'codigo_forma_pagamento', 'kelvo_mat.forma_pagamento'],
        ['kelvo_mat.pagamento_compra', 'pagamento_compra_fornecedor_fk', 'codigo_fornecedor', 'kelvo_mat.fornecedor'],
        ['kelvo_mat.pagamento_compra', 'pagamento_compra_forma_fk', 'codigo_forma_pagamento', 'kelvo_mat.forma_pagamento'],
        ['kelvo_mat.nota_entrada', 'nota_entrada_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_mat.nota_entrada', 'nota_entrada_fornecedor_fk', 'codigo_fornecedor', 'kelvo_mat.fornecedor'],
        ['kelvo_mat.nota_entrada', 'nota_entrada_cc_entidade_fk', 'id_conta_corrente_entidade', 'kelvo_ven.conta_corrente_entidade'],
        ['kelvo_mat.nota_entrada', 'nota_entrada_cc_agente_fk', 'id_conta_corrente_agente', 'kelvo_fin.conta_corrente_agente'],
        ['kelvo_mat.nota_entrada', 'nota_entrada_ordem_gado_fk', 'id_ordem_compra_animal', 'kelvo_pec.ordem_compra_gado'],
        ['kelvo_mat.nota_entrada_documentos', 'nota_entrada_documentos_nota_fk', 'sequencial_nota_entrada', 'kelvo_mat.nota_entrada'],
        ['kelvo_mat.nota_entrada_documentos', 'nota_entrada_documentos_saida_fk', 'nota_saida_relacionada', 'kelvo_mat.nota_saida'],
        ['kelvo_mat.vencimentos_nota', 'vencimentos_nota_nota_fk', 'sequencial_nota_entrada', 'kelvo_mat.nota_entrada'],
        ['kelvo_mat.vencimentos_nota', 'vencimentos_nota_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        ['kelvo_mat.nota_entrada_ordem_compra_gado', 'nota_entrada_ordem_gado_nota_fk', 'sequencial_nota_entrada', 'kelvo_mat.nota_entrada'],
        ['kelvo_mat.nota_entrada_ordem_compra_gado', 'nota_entrada_ordem_gado_ordem_fk', 'id_ordem_compra_gado', 'kelvo_pec.ordem_compra_gado'],
        -- livestock
        ['kelvo_pec.ordem_compra_gado', 'ordem_compra_gado_empresa_fk', 'codigo_empresa', 'kelvo_fis.empresa'],
        ['kelvo_pec.ordem_compra_gado', 'ordem_compra_gado_proprietario_fk', 'id_entidade_proprietario', 'kelvo_ven.entidade'],
        ['kelvo_pec.ordem_compra_gado', 'ordem_compra_gado_assessor_fk', 'id_assessor_pecuario', 'kelvo_pec.assessor_pecuario'],
        ['kelvo_pec.item_ordem_compra_gado', 'item_ordem_compra_gado_ordem_fk', 'id_ordem_compra_gado', 'kelvo_pec.ordem_compra_gado'],
        ['kelvo_pec.forma_pagamento_ordem_compra', 'forma_pagamento_ordem_ordem_fk', 'id_ordem_compra_gado', 'kelvo_pec.ordem_compra_gado'],
        ['kelvo_pec.forma_pagamento_ordem_compra', 'forma_pagamento_ordem_forma_fk', 'codigo_forma_pagamento', 'kelvo_mat.forma_pagamento'],
        ['kelvo_pec.acerto', 'acerto_ordem_fk', 'id_ordem_compra_gado', 'kelvo_pec.ordem_compra_gado'],
        ['kelvo_pec.acerto_forma_pagamento', 'acerto_forma_pagamento_acerto_fk', 'id_acerto', 'kelvo_pec.acerto'],
        ['kelvo_pec.acerto_forma_pagamento', 'acerto_forma_pagamento_titulo_fk', 'sequencial_titulo_pagar', 'kelvo_fin.titulo_pagar'],
        ['kelvo_pec.acerto_nota_fiscal', 'acerto_nota_fiscal_acerto_fk', 'id_acerto', 'kelvo_pec.acerto'],
        ['kelvo_pec.acerto_nota_fiscal', 'acerto_nota_fiscal_nota_fk', 'sequencial_nota_entrada', 'kelvo_mat.nota_entrada']
    ] LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_constraint
                        WHERE conname = fk[2] AND conrelid = fk[1]::regclass) THEN
            EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I FOREIGN KEY (%s) REFERENCES %s',
                           fk[1], fk[2], fk[3], fk[4]);
        END IF;
    END LOOP;
END
$$;

-- Indexes: foreign keys that are joined on, and the filters of the statements.
CREATE INDEX IF NOT EXISTS entidade_tipo_idx ON kelvo_ven.entidade (id_tipo_entidade);
CREATE INDEX IF NOT EXISTS transportadora_entidade_idx ON kelvo_ven.transportadora (id_entidade);
CREATE INDEX IF NOT EXISTS representante_entidade_idx ON kelvo_fin.representante (id_entidade);
CREATE INDEX IF NOT EXISTS conta_contabil_grupo_idx ON kelvo_fis.conta_contabil (codigo_grupo_empenho);
CREATE INDEX IF NOT EXISTS feriado_empresa_idx ON kelvo_fin.feriado (codigo_empresa, data);

CREATE INDEX IF NOT EXISTS titulo_receber_vencimento_idx
    ON kelvo_fin.titulo_receber (codigo_empresa, data_vencimento);
CREATE INDEX IF NOT EXISTS titulo_receber_local_idx
    ON kelvo_fin.titulo_receber (codigo_empresa_local, data_vencimento);
CREATE INDEX IF NOT EXISTS titulo_receber_cliente_idx ON kelvo_fin.titulo_receber (codigo_cliente);
CREATE INDEX IF NOT EXISTS titulo_receber_cupom_idx
    ON kelvo_fin.titulo_receber (id_cupom_recebimento) WHERE id_cupom_recebimento IS NOT NULL;
-- Card receipts are settled when issued, so no index of open titles finds them: the statements
-- read those whose card company has not paid yet by their due date, the recent days only.
CREATE INDEX IF NOT EXISTS titulo_receber_cupom_vencimento_idx
    ON kelvo_fin.titulo_receber (data_vencimento) WHERE id_cupom_recebimento IS NOT NULL;
CREATE INDEX IF NOT EXISTS titulo_receber_bordero_idx
    ON kelvo_fin.titulo_receber (sequencial_bordero) WHERE sequencial_bordero IS NOT NULL;
-- The indexes of settlements, cost rows, occurrences, exchange contracts and containers by their
-- document are made with the row-level policies (095_politicas.sql): they carry the row's company.
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_pedido_idx
    ON kelvo_fin.relacionamento_titulo_receber (sequencial_pedido);

CREATE INDEX IF NOT EXISTS titulo_pagar_vencimento_idx
    ON kelvo_fin.titulo_pagar (codigo_empresa, data_vencimento);
CREATE INDEX IF NOT EXISTS titulo_pagar_local_idx
    ON kelvo_fin.titulo_pagar (codigo_empresa_local, data_vencimento);
CREATE INDEX IF NOT EXISTS titulo_pagar_fornecedor_idx
    ON kelvo_fin.titulo_pagar (codigo_fornecedor, codigo_empresa, origem);
CREATE INDEX IF NOT EXISTS titulo_pagar_nota_idx
    ON kelvo_fin.titulo_pagar (sequencial_nota_entrada) WHERE sequencial_nota_entrada IS NOT NULL;
CREATE INDEX IF NOT EXISTS contrato_cambio_invoice_idx
    ON kelvo_fin.contrato_cambio (id_invoice) WHERE id_invoice IS NOT NULL;
CREATE INDEX IF NOT EXISTS movimento_contrato_cambio_contrato_idx
    ON kelvo_fin.movimento_contrato_cambio (id_contrato_cambio, data);
CREATE INDEX IF NOT EXISTS movimento_contrato_cambio_invoice_idx
    ON kelvo_fin.movimento_contrato_cambio (id_invoice, data);

CREATE INDEX IF NOT EXISTS cheque_pre_vencimento_idx ON kelvo_fin.cheque_pre (codigo_empresa, vencimento);
CREATE INDEX IF NOT EXISTS conta_corrente_empresa_idx ON kelvo_fin.conta_corrente (codigo_empresa);
CREATE INDEX IF NOT EXISTS movimento_bancario_conta_idx
    ON kelvo_fin.movimento_bancario (sequencial_conta_corrente, data_vencimento);
-- By kind and due date: the cheques issued that are still to clear are the few of the kind due
-- from the base date on, not every cheque the company ever wrote.
CREATE INDEX IF NOT EXISTS movimento_bancario_especie_vencimento_idx
    ON kelvo_fin.movimento_bancario (codigo_especie_movimento, data_vencimento);
DROP INDEX IF EXISTS kelvo_fin.movimento_bancario_especie_idx;
-- The settlements that a bank movement carries.
CREATE INDEX IF NOT EXISTS baixa_titulo_receber_movimento_idx ON kelvo_fin.baixa_titulo_receber
    (sequencial_movimento_bancario) WHERE sequencial_movimento_bancario IS NOT NULL;
CREATE INDEX IF NOT EXISTS baixa_titulo_pagar_movimento_idx ON kelvo_fin.baixa_titulo_pagar
    (sequencial_movimento_bancario) WHERE sequencial_movimento_bancario IS NOT NULL;
CREATE INDEX IF NOT EXISTS baixa_cheque_pre_movimento_idx ON kelvo_fin.baixa_cheque_pre
    (sequencial_movimento_bancario) WHERE sequencial_movimento_bancario IS NOT NULL;
CREATE INDEX IF NOT EXISTS pagamento_eletronico_conta_idx
    ON kelvo_fin.pagamento_eletronico (sequencial_conta_corrente, data_pagamento);
CREATE INDEX IF NOT EXISTS item_pagamento_eletronico_pagamento_idx
    ON kelvo_fin.item_pagamento_eletronico (sequencial_pagamento);
CREATE INDEX IF NOT EXISTS conta_corrente_agente_representante_idx
    ON kelvo_fin.conta_corrente_agente (codigo_representante, codigo_empresa, data);

CREATE INDEX IF NOT EXISTS pedido_romaneio_idx ON kelvo_ven.pedido (sequencial_romaneio);
CREATE INDEX IF NOT EXISTS container_invoice_idx ON kelvo_ven.container (id_invoice);
CREATE INDEX IF NOT EXISTS nota_saida_emissao_idx ON kelvo_mat.nota_saida (codigo_empresa, data_emissao);
CREATE INDEX IF NOT EXISTS nota_saida_pedido_idx ON kelvo_mat.nota_saida (sequencial_pedido);
CREATE INDEX IF NOT EXISTS conta_corrente_entidade_saldo_idx
    ON kelvo_ven.conta_corrente_entidade (id_entidade, codigo_empresa, tipo, data);
CREATE INDEX IF NOT EXISTS conta_corrente_entidade_data_idx
    ON kelvo_ven.conta_corrente_entidade (tipo, data);

CREATE INDEX IF NOT EXISTS ordem_compra_empresa_idx
    ON kelvo_mat.ordem_compra (codigo_empresa) WHERE data_baixa IS NULL;
CREATE INDEX IF NOT EXISTS ordem_compra_processo_idx
    ON kelvo_mat.ordem_compra (ano_processo, numero_processo, codigo_fornecedor);
CREATE INDEX IF NOT EXISTS nota_entrada_cc_entidade_idx
    ON kelvo_mat.nota_entrada (id_conta_corrente_entidade) WHERE id_conta_corrente_entidade IS NOT NULL;
CREATE INDEX IF NOT EXISTS nota_entrada_cc_agente_idx
    ON kelvo_mat.nota_entrada (id_conta_corrente_agente) WHERE id_conta_corrente_agente IS NOT NULL;
CREATE INDEX IF NOT EXISTS nota_entrada_ordem_gado_idx
    ON kelvo_mat.nota_entrada (id_ordem_compra_animal) WHERE id_ordem_compra_animal IS NOT NULL;
CREATE INDEX IF NOT EXISTS nota_entrada_documentos_nota_idx
    ON kelvo_mat.nota_entrada_documentos (sequencial_nota_entrada);
CREATE INDEX IF NOT EXISTS nota_entrada_documentos_saida_idx
    ON kelvo_mat.nota_entrada_documentos (nota_saida_relacionada);
CREATE INDEX IF NOT EXISTS vencimentos_nota_nota_idx ON kelvo_mat.vencimentos_nota (sequencial_nota_entrada);
CREATE INDEX IF NOT EXISTS vencimentos_nota_titulo_idx ON kelvo_mat.vencimentos_nota (sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS nota_entrada_ordem_compra_gado_ordem_idx
    ON kelvo_mat.nota_entrada_ordem_compra_gado (id_ordem_compra_gado);

CREATE INDEX IF NOT EXISTS ordem_compra_gado_empresa_idx ON kelvo_pec.ordem_compra_gado (codigo_empresa);
CREATE INDEX IF NOT EXISTS ordem_compra_gado_proprietario_idx
    ON kelvo_pec.ordem_compra_gado (id_entidade_proprietario);
CREATE INDEX IF NOT EXISTS item_ordem_compra_gado_ordem_idx
    ON kelvo_pec.item_ordem_compra_gado (id_ordem_compra_gado);
CREATE INDEX IF NOT EXISTS forma_pagamento_ordem_compra_ordem_idx
    ON kelvo_pec.forma_pagamento_ordem_compra (id_ordem_compra_gado);
CREATE INDEX IF NOT EXISTS acerto_ordem_idx ON kelvo_pec.acerto (id_ordem_compra_gado);
CREATE INDEX IF NOT EXISTS acerto_forma_pagamento_acerto_idx ON kelvo_pec.acerto_forma_pagamento (id_acerto);
CREATE INDEX IF NOT EXISTS acerto_nota_fiscal_acerto_idx ON kelvo_pec.acerto_nota_fiscal (id_acerto);
