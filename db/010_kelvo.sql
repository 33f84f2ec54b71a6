-- Core of the suite: companies, company grants, the session's current company, the per-connection
-- scratch tables (hand-off rows, IN lists, accounting inconsistencies), system parameters and the
-- translation of database errors. Every statement can be applied again without harm.

-- The role every ordinary user of the suite is granted.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kelvo_user') THEN
        CREATE ROLE kelvo_user NOLOGIN;
    END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS pkg_kelvo;
CREATE SCHEMA IF NOT EXISTS pkg_erro;
CREATE SCHEMA IF NOT EXISTS pkg_inconsistencia_contabil;

-- Companies and branches ---------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS kelvo_fis.empresa (
    codigo_empresa integer PRIMARY KEY,
    razao_social varchar(100) NOT NULL,
    nome_fantasia varchar(60),
    cnpj varchar(18),
    cidade varchar(60),
    uf char(2),
    ativo smallint NOT NULL DEFAULT 1
);

-- A branch (coligada = 0) or an associated company (coligada = 1) of a company.
CREATE TABLE IF NOT EXISTS kelvo_fis.filial (
    codigo_empresa integer NOT NULL REFERENCES kelvo_fis.empresa,
    codigo_empresa_filial integer NOT NULL REFERENCES kelvo_fis.empresa (codigo_empresa),
    coligada smallint NOT NULL DEFAULT 0 CHECK (coligada IN (0, 1)),
    PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);
CREATE INDEX IF NOT EXISTS filial_filial_idx ON kelvo_fis.filial (codigo_empresa_filial);

-- Financial parameters per company.
CREATE TABLE IF NOT EXISTS kelvo_fin.parametros (
    codigo_empresa integer PRIMARY KEY REFERENCES kelvo_fis.empresa,
    incluir_titulo_pendente_fluxo smallint NOT NULL DEFAULT 0
        CHECK (incluir_titulo_pendente_fluxo IN (0, 1)),
    ocorrencia_adiantamento integer
);

-- System-wide parameters, by name.
CREATE TABLE IF NOT EXISTS kelvo.parametro_sistema (
    nome varchar(60) PRIMARY KEY,
    valor varchar(4000),
    descricao varchar(200)
);

-- Company grants -----------------------------------------------------------------------------

-- Which database user may work with which company.
CREATE TABLE IF NOT EXISTS kelvo.usuario_empresa (
    usuario name NOT NULL,
    codigo_empresa integer NOT NULL REFERENCES kelvo_fis.empresa ON DELETE CASCADE,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- True when the login user is a superuser. A routine rather than a look-up in the view below, so
-- that the view names tables of the suite only: db init locks every table and view of the suite
-- at its start, and locking a view locks the tables it reads.
CREATE OR REPLACE FUNCTION kelvo.sessao_de_superusuario()
RETURNS boolean LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN EXISTS (SELECT 1 FROM pg_catalog.pg_roles r
                    WHERE r.rolname = session_user AND r.rolsuper);
END
$$;

-- The companies the session's user may work with. A superuser (the administrator who sets the
-- database up, e.g. postgres) sees every company without grant rows; everybody else sees exactly
-- the companies granted to the login user (session_user, so SET ROLE does not widen the list).
CREATE OR REPLACE VIEW kelvo.empresas_permitidas WITH (security_barrier) AS
SELECT e.codigo_empresa
  FROM kelvo_fis.empresa e
 WHERE EXISTS (SELECT 1 FROM kelvo.usuario_empresa u
                WHERE u.codigo_empresa = e.codigo_empresa AND u.usuario = session_user)
    OR (SELECT kelvo.sessao_de_superusuario());

-- 1 when the session's user may work with the company, else 0.
CREATE OR REPLACE FUNCTION kelvo.permissao_empresa(p_empresa numeric)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_empresa = trunc(p_empresa)
                     AND EXISTS (SELECT 1 FROM kelvo.empresas_permitidas
                                  WHERE codigo_empresa = CAST(p_empresa AS bigint)) THEN 1 ELSE 0 END
$$;

-- The session's current company: a session setting, honoured only while the company is still
-- permitted; null when none was set.
CREATE OR REPLACE FUNCTION pkg_kelvo.get_empresa()
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT e
      FROM (SELECT CAST(nullif(current_setting('kelvo.empresa', true), '') AS integer) AS e) s
     WHERE kelvo.permissao_empresa(e) = 1
$$;

CREATE OR REPLACE FUNCTION pkg_kelvo.set_empresa(p_empresa numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF p_empresa IS NULL OR p_empresa <> trunc(p_empresa) THEN
        RAISE EXCEPTION 'Empresa inválida: %', coalesce(p_empresa::text, 'nula')
            USING ERRCODE = '22023';
    END IF;
    IF kelvo.permissao_empresa(p_empresa) <> 1 THEN
        RAISE EXCEPTION 'Usuário % não tem permissão para a empresa %', session_user, p_empresa
            USING ERRCODE = '42501';
    END IF;
    PERFORM set_config('kelvo.empresa', p_empresa::integer::text, false);
END
$$;

-- Language and formats of the session: dates read as day/month/year, shown as ISO.
CREATE OR REPLACE FUNCTION kelvo.set_nls_parameters()
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
    PERFORM set_config('intervalstyle', 'postgres', false);
    PERFORM set_config('extra_float_digits', '1', false);
END
$$;

CREATE OR REPLACE FUNCTION kelvo.visualiza_fornecedor_favorecid()
RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce((SELECT CASE WHEN valor ~ '^\s*-?\d+\s*$' THEN CAST(trim(valor) AS integer)
                                 ELSE 0 END
                       FROM kelvo.parametro_sistema
                      WHERE nome = 'VISUALIZA_FORNECEDOR_FAVORECID'), 0)
$$;

-- Per-connection scratch tables --------------------------------------------------------------
-- The hand-off rows, the IN lists and the recorded accounting inconsistencies belong to the
-- connection that wrote them. Each lives in a base table whose column "sessao" holds the key of
-- the writing connection; users reach it only through a view of the name the suite expects,
-- which shows, updates and deletes the rows of the current connection only.
--
-- The key of a connection is a number drawn from kelvo.sessao_seq when it first writes such
-- rows. The server keeps the number drawn for that connection alone (currval), so no client can
-- choose or change it, whatever its role, and the key never comes back for another connection.
-- Each key is registered with the backend that drew it (process id, database, login role, all
-- readable by any role). When a connection registers, the keys of backends that have certainly
-- ended (no backend with that process id in that database under that role) are removed with
-- their rows, through the tables' index on the key. A key whose backend may still be alive is
-- never touched.

-- Databases made before the numbered keys keyed the rows by "pid@start" text: those scratch
-- rows are dropped and the columns take the new key.
DO $$
DECLARE
    t text;
BEGIN
    IF EXISTS (SELECT 1 FROM pg_proc
                WHERE oid = to_regprocedure('kelvo.chave_sessao()') AND prorettype = 'text'::regtype)
    THEN
        DROP FUNCTION IF EXISTS kelvo.limpa_sessoes_encerradas() CASCADE;
        DROP FUNCTION kelvo.chave_sessao() CASCADE;
        FOREACH t IN ARRAY ARRAY['kelvo.kelvo_session_dados', 'kelvo.clausula_in_dados',
                                 'kelvo_fis.inconsistencia_contabilizacao_dados'] LOOP
            IF to_regclass(t) IS NOT NULL THEN
                EXECUTE format('TRUNCATE %s', t);
                EXECUTE format('ALTER TABLE %s ALTER COLUMN sessao TYPE bigint USING NULL', t);
            END IF;
        END LOOP;
    END IF;
END
$$;

CREATE SEQUENCE IF NOT EXISTS kelvo.sessao_seq AS bigint;

-- The keys drawn and the backend that drew each.
CREATE TABLE IF NOT EXISTS kelvo.sessao_conexao (
    chave bigint PRIMARY KEY,
    pid integer NOT NULL,
    banco oid NOT NULL,
    usuario oid,
    registrada timestamptz NOT NULL DEFAULT now()
);

-- The current connection's key; null while it has written no scratch rows.
CREATE OR REPLACE FUNCTION kelvo.chave_sessao()
RETURNS bigint LANGUAGE plpgsql STABLE PARALLEL RESTRICTED SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN currval('kelvo.sessao_seq');
EXCEPTION WHEN object_not_in_prerequisite_state THEN
    RETURN NULL;
END
$$;

-- Removes the keys of ended backends and their rows. Keys another transaction is removing are
-- skipped, so a cleaning never waits for another.
CREATE OR REPLACE FUNCTION kelvo.limpa_sessoes_encerradas()
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    candidatas bigint[];
    encerradas bigint[];
BEGIN
    -- The list of backends is read fresh, after the registrations it is compared with: a key
    -- registered since an earlier read in this transaction is never taken for an ended one.
    PERFORM pg_stat_clear_snapshot();
    SELECT array_agg(s.chave) INTO candidatas
      FROM kelvo.sessao_conexao s
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(NULL) a
                        WHERE a.pid = s.pid AND a.datid = s.banco
                          AND (s.usuario IS NULL OR a.usesysid = s.usuario));
    IF candidatas IS NULL THEN
        RETURN;
    END IF;
    WITH apagadas AS (
        DELETE FROM kelvo.sessao_conexao s
         WHERE s.chave IN (SELECT c.chave FROM kelvo.sessao_conexao c
                            WHERE c.chave = ANY (candidatas)
                              FOR UPDATE SKIP LOCKED)
        RETURNING s.chave)
    SELECT array_agg(chave) INTO encerradas FROM apagadas;
    IF encerradas IS NULL THEN
        RETURN;
    END IF;
    DELETE FROM kelvo.kelvo_session_dados WHERE sessao = ANY (encerradas);
    DELETE FROM kelvo.clausula_in_dados WHERE sessao = ANY (encerradas);
    DELETE FROM kelvo_fis.inconsistencia_contabilizacao_dados WHERE sessao = ANY (encerradas);
END
$$;

-- Before every write of scratch rows (once per statement): on the connection's first write,
-- draws its key, registers it and clears the keys of ended connections; later writes only check
-- that the key is registered (a rolled-back first write leaves the key drawn but not
-- registered). The rows then take the key drawn (currval) as their column's default.
CREATE OR REPLACE FUNCTION kelvo.registra_sessao()
RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    k bigint := kelvo.chave_sessao();
BEGIN
    IF k IS NOT NULL AND EXISTS (SELECT 1 FROM kelvo.sessao_conexao WHERE chave = k) THEN
        RETURN NULL;
    END IF;
    IF k IS NULL THEN
        k := nextval('kelvo.sessao_seq');
    END IF;
    INSERT INTO kelvo.sessao_conexao (chave, pid, banco, usuario)
    SELECT k, pg_backend_pid(), d.oid,
           (SELECT a.usesysid FROM pg_stat_get_activity(pg_backend_pid()) a)
      FROM pg_catalog.pg_database d
     WHERE d.datname = current_database();
    PERFORM kelvo.limpa_sessoes_encerradas();
    RETURN NULL;
END
$$;

CREATE TABLE IF NOT EXISTS kelvo.kelvo_session_dados (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    sessao bigint NOT NULL DEFAULT currval('kelvo.sessao_seq'),
    name varchar(100),
    c_value varchar(4000),
    n_value numeric
);
ALTER TABLE kelvo.kelvo_session_dados ALTER COLUMN sessao SET DEFAULT currval('kelvo.sessao_seq');
CREATE INDEX IF NOT EXISTS kelvo_session_dados_sessao_idx
    ON kelvo.kelvo_session_dados (sessao, n_value);

-- A session that may not write (a hot standby, a read-only login) carries the same rows in
-- session settings instead: kelvo.sessao for the hand-off rows, kelvo.clausula_in for the IN
-- lists, each a JSON array of objects with the view's columns. The views read both, so every
-- statement reads its list in one place whichever way it came; writes through the views reach
-- the tables only (rules below), and on a writable session the settings stay empty.
-- The rows a session keeps in one of those settings, as a JSON array (empty when unset).
CREATE OR REPLACE FUNCTION kelvo.lista_sessao(p_configuracao text)
RETURNS jsonb LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CAST(COALESCE(NULLIF(current_setting(p_configuracao, true), ''), '[]') AS jsonb)
$$;

CREATE OR REPLACE VIEW kelvo.kelvo_session WITH (security_barrier) AS
SELECT name, c_value, n_value FROM kelvo.kelvo_session_dados WHERE sessao = kelvo.chave_sessao()
UNION ALL
SELECT CAST(e ->> 'name' AS varchar(100)), CAST(e ->> 'c_value' AS varchar(4000)),
       CAST(e ->> 'n_value' AS numeric)
  FROM jsonb_array_elements(kelvo.lista_sessao('kelvo.sessao')) e;

CREATE OR REPLACE RULE kelvo_session_insere AS ON INSERT TO kelvo.kelvo_session DO INSTEAD
INSERT INTO kelvo.kelvo_session_dados (name, c_value, n_value)
VALUES (NEW.name, NEW.c_value, NEW.n_value);

CREATE OR REPLACE RULE kelvo_session_apaga AS ON DELETE TO kelvo.kelvo_session DO INSTEAD
DELETE FROM kelvo.kelvo_session_dados d
 WHERE d.sessao = kelvo.chave_sessao()
   AND d.name IS NOT DISTINCT FROM OLD.name
   AND d.c_value IS NOT DISTINCT FROM OLD.c_value
   AND d.n_value IS NOT DISTINCT FROM OLD.n_value;

CREATE TABLE IF NOT EXISTS kelvo.clausula_in_dados (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    sessao bigint NOT NULL DEFAULT currval('kelvo.sessao_seq'),
    chave integer NOT NULL,
    numero numeric,
    data date,
    caracter varchar(4000)
);
ALTER TABLE kelvo.clausula_in_dados ALTER COLUMN sessao SET DEFAULT currval('kelvo.sessao_seq');
CREATE INDEX IF NOT EXISTS clausula_in_dados_sessao_idx
    ON kelvo.clausula_in_dados (sessao, chave);

CREATE OR REPLACE VIEW kelvo.clausula_in WITH (security_barrier) AS
SELECT chave, numero, data, caracter FROM kelvo.clausula_in_dados
 WHERE sessao = kelvo.chave_sessao()
UNION ALL
SELECT CAST(e ->> 'chave' AS integer), CAST(e ->> 'numero' AS numeric), CAST(e ->> 'data' AS date),
       CAST(e ->> 'caracter' AS varchar(4000))
  FROM jsonb_array_elements(kelvo.lista_sessao('kelvo.clausula_in')) e;

CREATE OR REPLACE RULE clausula_in_insere AS ON INSERT TO kelvo.clausula_in DO INSTEAD
INSERT INTO kelvo.clausula_in_dados (chave, numero, data, caracter)
VALUES (NEW.chave, NEW.numero, NEW.data, NEW.caracter);

CREATE OR REPLACE RULE clausula_in_apaga AS ON DELETE TO kelvo.clausula_in DO INSTEAD
DELETE FROM kelvo.clausula_in_dados d
 WHERE d.sessao = kelvo.chave_sessao()
   AND d.chave = OLD.chave
   AND d.numero IS NOT DISTINCT FROM OLD.numero
   AND d.data IS NOT DISTINCT FROM OLD.data
   AND d.caracter IS NOT DISTINCT FROM OLD.caracter;

-- Accounting inconsistencies found by the on-line accounting checks, waiting to be shown.
CREATE TABLE IF NOT EXISTS kelvo_fis.inconsistencia_pendente (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    codigo_empresa integer NOT NULL REFERENCES kelvo_fis.empresa,
    data date NOT NULL DEFAULT current_date,
    chave varchar(40),
    especie varchar(60),
    documento varchar(60),
    descricao_erro varchar(4000)
);
CREATE INDEX IF NOT EXISTS inconsistencia_pendente_empresa_idx
    ON kelvo_fis.inconsistencia_pendente (codigo_empresa);

CREATE TABLE IF NOT EXISTS kelvo_fis.inconsistencia_contabilizacao_dados (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    sessao bigint NOT NULL DEFAULT currval('kelvo.sessao_seq'),
    codigo_empresa integer,
    data date,
    chave varchar(40),
    especie varchar(60),
    documento varchar(60),
    descricao_erro varchar(4000)
);
ALTER TABLE kelvo_fis.inconsistencia_contabilizacao_dados
    ALTER COLUMN sessao SET DEFAULT currval('kelvo.sessao_seq');
CREATE INDEX IF NOT EXISTS inconsistencia_contabilizacao_dados_sessao_idx
    ON kelvo_fis.inconsistencia_contabilizacao_dados (sessao);

CREATE OR REPLACE VIEW kelvo_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
  FROM kelvo_fis.inconsistencia_contabilizacao_dados
 WHERE sessao = kelvo.chave_sessao();

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['kelvo.kelvo_session_dados', 'kelvo.clausula_in_dados',
                             'kelvo_fis.inconsistencia_contabilizacao_dados'] LOOP
        EXECUTE format('CREATE OR REPLACE TRIGGER registra_sessao BEFORE INSERT ON %s'
                       ' FOR EACH STATEMENT EXECUTE FUNCTION kelvo.registra_sessao()', t);
    END LOOP;
END
$$;

-- Records the pending inconsistencies of the current company (of every permitted company when
-- the session has none) for this connection.
CREATE OR REPLACE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia()
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    INSERT INTO kelvo_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
      FROM kelvo_fis.inconsistencia_pendente p
     WHERE p.codigo_empresa IN (SELECT codigo_empresa FROM kelvo.empresas_permitidas)
       AND (pkg_kelvo.get_empresa() IS NULL OR p.codigo_empresa = pkg_kelvo.get_empresa())
     ORDER BY p.id;
$$;

-- Clears the pending inconsistencies that grava_inconsistencia would record.
CREATE OR REPLACE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia()
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    DELETE FROM kelvo_fis.inconsistencia_pendente p
     WHERE p.codigo_empresa IN (SELECT codigo_empresa FROM kelvo.empresas_permitidas)
       AND (pkg_kelvo.get_empresa() IS NULL OR p.codigo_empresa = pkg_kelvo.get_empresa());
$$;

-- Error messages -----------------------------------------------------------------------------

-- Messages shown to the user for raw database errors. padrao is a case-insensitive regular
-- expression tried against the raw text in ascending prioridade; the message may quote the
-- pattern's capture groups as \1 to \9.
CREATE TABLE IF NOT EXISTS kelvo.mensagem_erro (
    id_mensagem_erro integer PRIMARY KEY,
    prioridade integer NOT NULL,
    padrao varchar(400) NOT NULL,
    mensagem varchar(1000) NOT NULL
);

INSERT INTO kelvo.mensagem_erro (id_mensagem_erro, prioridade, padrao, mensagem) VALUES
 (1, 10, 'duplicate key value violates unique constraint "([^"]*)"|viola a restrição de unicidade "([^"]*)"|\m23505\M',
  'Registro duplicado: já existe um registro com estes dados (restrição \1\2).'),
 (2, 20, 'update or delete on table "([^"]*)" violates foreign key constraint|atualização ou exclusão em tabela "([^"]*)" viola restrição de chave estrangeira',
  'O registro não pode ser alterado nem excluído porque outros registros dependem dele (\1\2).'),
 (3, 21, 'violates foreign key constraint "([^"]*)"|viola restrição de chave estrangeira "([^"]*)"|\m23503\M',
  'Registro relacionado não encontrado: a informação indicada não existe no cadastro (restrição \1\2).'),
 (4, 30, 'violates check constraint "([^"]*)"|viola a restrição de verificação "([^"]*)"|\m23514\M',
  'Valor não permitido: os dados não atendem à regra \1\2.'),
 (5, 40, 'null value in column "([^"]*)"|valor nulo na coluna "([^"]*)"|\m23502\M',
  'Campo obrigatório não preenchido: \1\2.'),
 (6, 50, 'permission denied|permissão negada|must be owner|deve ser o dono|não tem permissão para a empresa|\m42501\M',
  'Acesso negado: o usuário não tem permissão para esta operação.'),
 (7, 60, 'server closed the connection|no connection to the server|connection to server .* failed|terminating connection|could not connect|could not receive data from server|lost synchronization|conexão com servidor|servidor fechou a conexão|terminando conexão|\m57P01\M|\m08\d{3}\M',
  'A conexão com o banco de dados foi perdida. Verifique a rede e entre novamente no sistema.'),
 (8, 70, 'canceling statement due to statement timeout|cancelando comando devido ao tempo de espera|\m57014\M',
  'A operação excedeu o tempo limite e foi cancelada. Refine os filtros e tente novamente.'),
 (9, 80, 'division by zero|divisão por zero|\m22012\M',
  'Divisão por zero: verifique os valores informados.'),
 (10, 90, 'invalid input syntax for type ([a-z ]+)|sintaxe de entrada é inválida para tipo ([a-z ]+)|invalid input syntax|\m22P02\M|date/time field value out of range|\m22008\M',
  'Valor informado em formato inválido (\1\2).'),
 (11, 65, 'canceling statement due to user request|cancelando comando devido a pedido do usuário',
  'A operação foi cancelada pelo usuário.'),
 (12, 100, 'deadlock detected|impasse detectado|\m40P01\M',
  'Conflito com outra operação em andamento. Tente novamente.'),
 (13, 110, 'could not obtain lock|não pôde obter bloqueio|\m55P03\M',
  'O registro está em uso por outro usuário. Tente novamente em instantes.')
ON CONFLICT (id_mensagem_erro) DO NOTHING;

-- The message for a raw error text: the first matching message of kelvo.mensagem_erro, else the
-- raw text without the driver's prefixes (severity words, "QPSQL:" remarks, trailing blanks).
CREATE OR REPLACE FUNCTION pkg_erro.mensagem_erro(p_texto text)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    m record;
    grupos text[];
    resultado text;
BEGIN
    IF p_texto IS NULL OR btrim(p_texto) = '' THEN
        RETURN coalesce(p_texto, '');
    END IF;
    FOR m IN SELECT padrao, mensagem FROM kelvo.mensagem_erro ORDER BY prioridade, id_mensagem_erro
    LOOP
        grupos := regexp_match(p_texto, m.padrao, 'i');
        IF grupos IS NOT NULL THEN
            resultado := m.mensagem;
            FOR i IN 1..9 LOOP
                resultado := replace(resultado, '\' || i,
                                     coalesce(CASE WHEN i <= cardinality(grupos) THEN grupos[i] END, ''));
            END LOOP;
            -- A quoted group that matched nothing leaves "()" or "( )" behind.
            resultado := regexp_replace(resultado, '\s*\(\s*(restrição\s*)?\)', '', 'g');
            RETURN resultado;
        END IF;
    END LOOP;
    resultado := regexp_replace(p_texto, '^\s*(ERRO|ERROR|FATAL|PANIC|ERR)\s*:\s*', '', 'i');
    resultado := regexp_replace(resultado, '\s*QPSQL:.*$', '', 'is');
    resultado := regexp_replace(resultado, '\s*\(?PSQL\)?\s*$', '', 'i');
    RETURN btrim(resultado);
END
$$;
