-- Rights on the sources of the Excel reports (086_webadmin_reports.sql): the three administration
-- logins read them, bounded to the session's emitents by the views beneath them; the web services
-- never call them. Runs after 095_web_logins.sql, which hands every other routine to the services.
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

DO $$
DECLARE
  schema_name text := current_schema();
  report_routines text[] := ARRAY[
    'jvr_utils__get_count_web_clients_visits', 'jvr_utils__get_count_visits_by_emitent',
    'jvr_utils__get_emitent_value'];
  login text;
  r record;
BEGIN
  FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname = schema_name AND p.proname = ANY (report_routines) LOOP
    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', r.sig);
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_web_exch') THEN
      EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM jvr_web_exch', r.sig);
    END IF;
    FOREACH login IN ARRAY ARRAY['jvr_user', 'jvr_operator', 'wge_sfehxqn'] LOOP
      IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = login) THEN
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', r.sig, login);
      END IF;
    END LOOP;
  END LOOP;
  FOREACH login IN ARRAY ARRAY['jvr_user', 'jvr_operator', 'wge_sfehxqn'] LOOP
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = login) THEN
      EXECUTE format('GRANT SELECT ON v_jvr_logins TO %I', login);
    END IF;
  END LOOP;
END
$$;
