-- Sales and logistics: load lists, sales orders with their export containers, sales invoices and
-- the entities' current accounts (freight and commission). Foreign keys are in 070_chaves.sql.

-- Load lists; codigo_modalidade_frete 0: freight paid by the company (issuer).
CREATE TABLE IF NOT EXISTS kelvo_ven.romaneio (
    sequencial_romaneio integer PRIMARY KEY,
    codigo_empresa integer NOT NULL,
    sequencial_transportadora integer,
    codigo_modalidade_frete smallint NOT NULL DEFAULT 0,
    data date NOT NULL
);

CREATE TABLE IF NOT EXISTS kelvo_ven.pedido (
    sequencial_pedido integer PRIMARY KEY,
    codigo_empresa integer NOT NULL,
    codigo_cliente integer NOT NULL,
    numero_pedido integer NOT NULL,
    data_pedido date NOT NULL,
    sequencial_romaneio integer,
    codigo_representante integer,
    valor_total numeric(15, 2) NOT NULL DEFAULT 0,
    valor_frete_pagar numeric(15, 2)
);

-- Export containers of an order; id_invoice: the commercial invoice the container ships under.
CREATE TABLE IF NOT EXISTS kelvo_ven.container (
    id_container integer PRIMARY KEY,
    sequencial_pedido integer NOT NULL,
    id_invoice integer NOT NULL,
    numero_container varchar(20) NOT NULL
);

-- Sales invoices; situacao I issued, C cancelled, D denied.
CREATE TABLE IF NOT EXISTS kelvo_mat.nota_saida (
    sequencial_nota_saida integer PRIMARY KEY,
    codigo_empresa integer NOT NULL,
    sequencial_pedido integer,
    numero_nota integer NOT NULL,
    data_emissao date NOT NULL,
    situacao char(1) NOT NULL DEFAULT 'I',
    valor_total numeric(15, 2) NOT NULL DEFAULT 0
);

-- Current account of an entity per company. tipo FG freight, CG commission; positive entries are
-- owed to the entity, negative ones paid. origem E: entered by hand; id_historico_comissao_entidade
-- marks the entries of a closed calculation; sequencial_titulo_pagar the payable that paid it.
CREATE TABLE IF NOT EXISTS kelvo_ven.conta_corrente_entidade (
    id_conta_corrente_entidade integer PRIMARY KEY,
    id_entidade integer NOT NULL,
    codigo_empresa integer NOT NULL,
    tipo char(2) NOT NULL,
    data date NOT NULL,
    valor numeric(15, 2) NOT NULL,
    origem char(1) NOT NULL DEFAULT 'C',
    id_historico_comissao_entidade integer,
    sequencial_titulo_pagar integer,
    historico varchar(200)
);
