-- Rights of the suite's users (members of kelvo_user): they read every table and view the reports
-- read and write only the per-connection scratch rows (hand-off rows, IN lists, recorded
-- inconsistencies). Applied last so that it covers every object of the scripts before it.

DO $$
DECLARE
    s text;
BEGIN
    FOREACH s IN ARRAY ARRAY['kelvo', 'kelvo_fin', 'kelvo_fis', 'kelvo_ger', 'kelvo_mat', 'kelvo_pdv',
                             'kelvo_pec', 'kelvo_ven', 'pkg_kelvo', 'pkg_erro',
                             'pkg_inconsistencia_contabil', 'pkg_financeiro', 'pkg_titulo_receber',
                             'pkg_titulo_pagar', 'pkg_cheque_pre', 'pkg_saldo_representante',
                             'pkg_saldo_entidade', 'pkg_fechamento_comissao_frete', 'pkg_fornecedor']
    LOOP
        IF EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = s) THEN
            EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM PUBLIC', s);
            EXECUTE format('GRANT USAGE ON SCHEMA %I TO kelvo_user', s);
            EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO kelvo_user', s);
            EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO kelvo_user', s);
        END IF;
    END LOOP;
END
$$;

-- The base tables behind the per-connection views, the connections' keys, the grant table and
-- the pending inconsistencies stay with the owner; users reach them through the views and
-- routines only.
REVOKE ALL ON kelvo.kelvo_session_dados, kelvo.clausula_in_dados,
              kelvo_fis.inconsistencia_contabilizacao_dados, kelvo_fis.inconsistencia_pendente,
              kelvo.usuario_empresa, kelvo.sessao_conexao
  FROM kelvo_user, PUBLIC;
-- The connection's key may be read (currval: the rows written take it), never drawn.
REVOKE ALL ON SEQUENCE kelvo.sessao_seq FROM kelvo_user, PUBLIC;
GRANT SELECT ON SEQUENCE kelvo.sessao_seq TO kelvo_user;

GRANT SELECT, INSERT, DELETE ON kelvo.kelvo_session, kelvo.clausula_in TO kelvo_user;
GRANT SELECT, DELETE ON kelvo_fis.inconsistencia_contabilizacao TO kelvo_user;

-- Routines that act with the owner's rights are for the suite's users only.
-- The business-day calendar is rebuilt by the holidays' trigger only.
REVOKE EXECUTE ON FUNCTION pkg_financeiro.refaz_calendario_util(),
                           pkg_financeiro.calendario_util_feriado()
  FROM PUBLIC, kelvo_user;

REVOKE EXECUTE ON FUNCTION kelvo.limpa_sessoes_encerradas(), kelvo.registra_sessao(),
                           pkg_inconsistencia_contabil.grava_inconsistencia(),
                           pkg_inconsistencia_contabil.zera_inconsistencia()
  FROM PUBLIC, kelvo_user;
GRANT EXECUTE ON FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia(),
                          pkg_inconsistencia_contabil.zera_inconsistencia()
  TO kelvo_user;
