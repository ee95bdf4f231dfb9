-- Rights of the logins on the web database's exchange schema (db-install creates the roles,
-- cluster-wide, before this schema):
--   jvr_user      the administration program: reads its views, changes data only through its
--                 routines (owner's rights); of a secret parameter it learns only whether one is
--                 set (jvr_utils__config_is_set), as the other two administration logins do;
--   jvr_operator  the same without what its main window hides: the emitent settings (point
--                 visibility, discount), the portal's language, the managers, and every parameter
--                 but those jvr_utils__config_writable gives it; never the services' password;
--   wge_sfehxqn   the regional administrators: the administration program's views and routines,
--                 bounded to the emitents of the manager proven in the session (011_web_managers.sql),
--                 without the portal's language, the managers, the portal's parameters and the
--                 services' password;
--   jvr_web_exch  the web services (JVRWebInSrvc, JVRWebOutSrvc, JVRMD): read the exchange's
--                 tables, write them, and call the exchange's routines; never the parameters, the
--                 managers, the emitents' proxy password, what only the portal or the
--                 administrator writes, or the administrator's routines. They alone may take the
--                 export lock (jvr_exporter_lock_take).
-- Nobody else may call a routine (900_routine_rights.sql). The services' password routine is not
-- the owner's (scripts/db-install.sh): the loops below leave it alone.
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);
\ir ../common/routine_grants_reset.sql

-- The routines of the mail daemon that the administration program calls (invitations) run with the
-- owner's rights too, since the administration logins hold no rights on the logins' tables. A
-- regional administrator reaches through them only the logins and letters of his clients: the
-- guard below refuses the others.
CREATE OR REPLACE FUNCTION jvr_utils__guard_manager_client() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF session_user::text = 'wge_sfehxqn' THEN
    IF TG_OP <> 'INSERT' THEN
      PERFORM jvr_utils__check_client(OLD.client_web_id);
    END IF;
    IF TG_OP <> 'DELETE' THEN
      PERFORM jvr_utils__check_client(NEW.client_web_id);
    END IF;
  END IF;
  RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$;
CREATE OR REPLACE TRIGGER jvr_web_login_manager_guard BEFORE INSERT OR UPDATE OR DELETE ON jvr_web_login
  FOR EACH ROW EXECUTE FUNCTION jvr_utils__guard_manager_client();
CREATE OR REPLACE TRIGGER jvr_web_login_mail_manager_guard BEFORE INSERT OR UPDATE OR DELETE ON jvr_web_login_mail
  FOR EACH ROW EXECUTE FUNCTION jvr_utils__guard_manager_client();
CREATE OR REPLACE TRIGGER jvr_web_mail_result_manager_guard BEFORE INSERT ON jvr_web_mail_result
  FOR EACH ROW EXECUTE FUNCTION jvr_utils__guard_manager_client();

DO $$
DECLARE
  schema_name text := current_schema();
  -- Called by all three administration logins.
  admin_routines text[] := ARRAY[
    'jvr_utils__get_jvr_configs', 'jvr_utils__get_jvr_web_db_version', 'jvr_utils__set_jvr_configs',
    'jvr_utils__config_is_set', 'jvr_utils__calc_md5', 'jvr_utils__generate_new_password',
    'jvr_utils__update_pass_login', 'jvr_utils__upd_status', 'jvr_utils__upd_error_mail',
    'jvr_utils__current_manager_id', 'jvr_utils__get_selected_emitent', 'jvr_utils__get_first_emitent', 'jvr_utils__check_wge_sfehxqn_emitent',
    'jvr_utils__get_ad_presence', 'jvr_utils__trans_text', 'jvr_utils__get_web_visit_journal_comment',
    'jvr_utils__check_password_security', 'jvr_utils__unlock_login', 'jvr_utils__update_client',
    'jvr_utils__update_client_from_group', 'jvr_utils__ins_web_test_clients', 'jvr_utils__del_web_test_clients',
    'jvr_utils__create_describe', 'jvr_utils__change_describe', 'jvr_utils__delete_describe',
    'jvr_utils__dup_login', 'jvr_utils__update_login', 'jvr_utils__client_login_exists',
    'jvr_utils__createlogin', 'jvr_utils__upd_emitent_param_crypt', 'jvr_utils__upd_emitent_export_key'];
  -- What the operator's main window hides.
  not_operator text[] := ARRAY[
    'jvr_utils__change_current_lang', 'jvr_utils__set_pos_visible', 'jvr_utils__set_emitent_hide_discont',
    'jvr_utils__set_manager_password'];
  manager_routines text[] := ARRAY[
    'jvr_utils__authentication_manager', 'jvr_utils__set_pos_visible', 'jvr_utils__set_emitent_hide_discont'];
  -- Run with the owner's rights for the administration logins; the services call them too.
  definer_routines text[] := ARRAY['jvr_utils__update_pass_login', 'jvr_utils__upd_status',
                                   'jvr_utils__upd_error_mail'];
  -- The managers' passwords and counters of wrong passwords (011_web_managers.sql): the owner's
  -- alone, used inside the routines above.
  manager_inner text[] := ARRAY[
    'jvr_utils__manager_password_hash', 'jvr_utils__manager_counter', 'jvr_utils__make_manager_counter',
    'jvr_utils__drop_manager_counter', 'jvr_utils__clear_manager_counter', 'jvr_utils__manager_wrong_passwords',
    'jvr_utils__manager_locked', 'jvr_utils__manager_counter_follows', 'jvr_utils__emitent_allowed'];
  -- Never the services'.
  not_exchange text[] := admin_routines || not_operator || manager_routines || manager_inner;
  exchange_shared text[] := ARRAY[
    'jvr_utils__get_jvr_configs', 'jvr_utils__get_jvr_web_db_version', 'jvr_utils__calc_md5',
    'jvr_utils__get_describe_date_end', 'jvr_utils__generate_new_password', 'jvr_utils__update_pass_login',
    'jvr_utils__upd_status', 'jvr_utils__upd_error_mail', 'jvr_utils__current_manager_id'];
  -- The services call the schema's routines with their own rights, which reach no further than
  -- theirs; of those with the owner's rights only these, so that a window's new routine is never
  -- theirs by omission.
  exchange_definers text[] := ARRAY[
    'jvr_utils__get_jvr_configs', 'jvr_utils__get_jvr_web_db_version', 'jvr_utils__current_manager_id',
    'jvr_utils__update_pass_login', 'jvr_utils__upd_status', 'jvr_utils__upd_error_mail',
    'jvr_utils__check_client', 'jvr_utils__check_describe', 'jvr_utils__check_emitent',
    'jvr_utils__check_emitent_exists', 'jvr_utils__check_login', 'jvr_utils__stamp_claim_no',
    'jvr_utils__claim_boundary', 'jvr_utils__registration_turn', 'jvr_utils__take_unfinished_packages',
    'jvr_exporter_lock_take'];
  admin_views text[] := ARRAY[
    'v_jvr_configs', 'v_jvr_version_db', 'v_jvr_emitent', 'v_jvr_emitent_params', 'v_jvr_web_clients',
    'v_jvr_card_holder', 'v_jvr_web_client_logins', 'v_jvr_web_describes', 'v_jvr_web_visit_journals',
    'v_jvr_langs', 'v_jvr_pos'];
  -- Only the owner's, or the portal's: the services neither read the managers (nor the parameters
  -- but through jvr_utils__get_jvr_configs and v_jvr_configs, which keep the portal's secrets) nor
  -- write these.
  not_exchange_read text[] := ARRAY['jvr_web_manager', 'jvr_web_manager_session', 'jvr_web_manager_emitent',
                                    'jvr_exchange_params', 'v_jvr_allowed_emitent'];
  not_exchange_write text[] := not_exchange_read || ARRAY[
    'jvr_exchange_params', 'jvr_db_version', 'jvr_service_logins', 'jvr_web_client_portal',
    'jvr_web_test_clients', 'jvr_web_describe_created', 'jvr_web_login_lock', 'jvr_web_lang',
    'jvr_web_translation', 'jvr_web_visit_journal'];
  r record;
  v text;
BEGIN
  FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE n.nspname = schema_name AND p.proowner = n.nspowner AND p.proname = ANY (definer_routines) LOOP
    EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = %I, oracle, public, pg_temp',
                   r.sig, schema_name);
  END LOOP;

  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_user') THEN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO jvr_user', schema_name);
    FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname = schema_name AND p.proowner = n.nspowner AND p.proname = ANY (admin_routines || not_operator) LOOP
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO jvr_user', r.sig);
    END LOOP;
    FOREACH v IN ARRAY admin_views || ARRAY['v_wge_sfehxqn'] LOOP
      EXECUTE format('GRANT SELECT ON %I TO jvr_user', v);
    END LOOP;
  END IF;

  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_operator') THEN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO jvr_operator', schema_name);
    FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname = schema_name AND p.proowner = n.nspowner AND p.proname = ANY (admin_routines) LOOP
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO jvr_operator', r.sig);
    END LOOP;
    FOREACH v IN ARRAY admin_views LOOP
      EXECUTE format('GRANT SELECT ON %I TO jvr_operator', v);
    END LOOP;
  END IF;

  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'wge_sfehxqn') THEN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO wge_sfehxqn', schema_name);
    FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname = schema_name AND p.proowner = n.nspowner AND p.proname = ANY (admin_routines || manager_routines) LOOP
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO wge_sfehxqn', r.sig);
    END LOOP;
    FOREACH v IN ARRAY admin_views || ARRAY['v_wge_sfehxqn'] LOOP
      EXECUTE format('GRANT SELECT ON %I TO wge_sfehxqn', v);
    END LOOP;
  END IF;

  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_web_exch') THEN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO jvr_web_exch', schema_name);
    FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname = schema_name AND p.proowner = n.nspowner
                AND (p.proname = ANY (exchange_shared) OR NOT p.proname = ANY (not_exchange))
                AND (NOT p.prosecdef OR p.proname = ANY (exchange_definers)) LOOP
      EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO jvr_web_exch', r.sig);
    END LOOP;
    -- The sequences the services draw numbers from themselves; an identity column draws its own
    -- whatever the inserting login's rights, so they hold none on those. Decided by kind and not by
    -- what exists so far, so the tables the later files make end with the same rights at every
    -- install. But not the managers' counters of wrong passwords: their USAGE would let the services
    -- lock a manager out.
    FOR r IN SELECT c.oid::regclass AS seq,
                    EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid
                                                        AND d.deptype = 'i') AS identity
               FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE n.nspname = schema_name AND c.relkind = 'S' LOOP
      IF r.identity OR r.seq IN (SELECT to_regclass(jvr_utils__manager_counter(m.manager_id)) FROM jvr_web_manager m) THEN
        EXECUTE format('REVOKE ALL ON SEQUENCE %s FROM jvr_web_exch', r.seq);
      ELSE
        EXECUTE format('GRANT USAGE, SELECT ON SEQUENCE %s TO jvr_web_exch', r.seq);
      END IF;
    END LOOP;
    FOREACH v IN ARRAY not_exchange_read LOOP
      EXECUTE format('REVOKE ALL ON %I FROM jvr_web_exch', v);
    END LOOP;
    FOR r IN SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE n.nspname = schema_name AND c.relkind IN ('r', 'p', 'v')
                AND NOT c.relname = ANY (not_exchange_read) LOOP
      EXECUTE format('GRANT SELECT ON %I TO jvr_web_exch', r.relname);
      IF r.relkind <> 'v' AND NOT r.relname = ANY (not_exchange_write) THEN
        EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %I TO jvr_web_exch', r.relname);
      ELSE
        EXECUTE format('REVOKE INSERT, UPDATE, DELETE ON %I FROM jvr_web_exch', r.relname);
      END IF;
    END LOOP;
    -- The emitents' proxy password is the portal's: the services read and write every other column
    -- (they write the time of an emitent's last package). Taking a table's right back takes its
    -- columns' with it.
    EXECUTE 'REVOKE SELECT, UPDATE ON jvr_emitent FROM jvr_web_exch';
    EXECUTE (SELECT format('GRANT SELECT (%1$s), UPDATE (%1$s) ON jvr_emitent TO jvr_web_exch',
                           string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum))
               FROM pg_attribute a
              WHERE a.attrelid = 'jvr_emitent'::regclass AND a.attnum > 0 AND NOT a.attisdropped
                AND a.attname <> 'http_proxy_pswd');
  END IF;
END
$$;
