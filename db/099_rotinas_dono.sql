-- Routines that act with the owner's rights (SECURITY DEFINER) run for the owner alone, whatever
-- the scripts before granted (a schema-wide grant to the users on a second run included); the
-- users get, by name, only those they need. Applied after every script that creates routines.

DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure
               FROM pg_catalog.pg_proc p
               JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
              WHERE p.prosecdef
                AND (n.nspname LIKE 'kelvo%' OR n.nspname LIKE 'pkg\_%')
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC, kelvo_user', f);
    END LOOP;
END
$$;

-- The connection's key (read by the views of its scratch rows), the granted companies (read by
-- the policies), the accounting inconsistencies of the current company and the checks of
-- "fluxo db verificar" (each user's granted companies only), and the companies of a stored
-- forecast that the user is not granted (to refuse it by name).
GRANT EXECUTE ON FUNCTION kelvo.chave_sessao(), kelvo.empresas_concedidas(),
                          kelvo.empresas_plano_concedidas(), kelvo.le_todas_empresas(),
                          pkg_inconsistencia_contabil.grava_inconsistencia(),
                          pkg_inconsistencia_contabil.zera_inconsistencia(),
                          kelvo_fin.verifica_valor_baixado(), kelvo.verifica_empresa_documento(),
                          kelvo_fin.verifica_baixa_realizada(),
                          kelvo_fin.previsao_fluxo_empresas_faltantes(text)
  TO kelvo_user;
