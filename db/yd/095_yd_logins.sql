-- Rights of the two logins on the exchange schema (db-install creates the roles, cluster-wide):
--   jvr_yd_user  the administration program: reads its views and parameters, writes the
--                parameters, and changes everything else only through its definer routines; of
--                the services' mail passwords it learns only whether one is set;
--   jvr_yd_exch  the YD exchange services: read everything, write the exchange's tables, call the
--                exchange's routines, take the export lock; never write the parameters (they
--                alone read the mail passwords) and never the administrator's routines.
-- The definer routines run as the schema's owner, so nobody but the administration login may call
-- them. Nobody else may call a routine (900_routine_rights.sql); the services' password routine is
-- not the owner's (scripts/db-install.sh) and is granted there.
\ir ../common/routine_grants_reset.sql
DO $$
DECLARE
  schema_name text := current_schema();
  admin_routines text[] := ARRAY[
    'jvr_export_out_pack__change_data_source(numeric,numeric)',
    'jvr_export_out_pack__set_export_to_web(integer,integer,integer,integer)',
    'jvr_export_out_pack__reload_transactions(integer,integer,integer,timestamp,timestamp)',
    'jvr_export_out_pack__dr_request_confirm(integer,timestamp,timestamp,double precision)',
    'jvr_export_out_pack__dd_request_confirm(integer,timestamp,timestamp,double precision)',
    'jvr_export_out_pack__oil_request_confirm(integer,timestamp,timestamp)',
    'jvr_export_out_pack__dr_request_deny(integer)',
    'jvr_export_out_pack__dd_request_deny(integer)',
    'jvr_export_out_pack__oil_request_deny(integer)',
    'jvr_yd_payment_request_decide(text,integer,integer,timestamp,timestamp,double precision)',
    'jvr_yd_oil_request_decide(integer,integer,timestamp,timestamp)',
    'jvr_export_out_pack__set_dr_params(varchar,double precision)'];
  shared_routines text[] := ARRAY[
    'jvr_export_out_pack__check_tqn()', 'jvr_export_out_pack__gv_emitent()',
    'jvr_export_out_pack__gv_filial()', 'jvr_export_out_pack__get_jvr_param(varchar)',
    'jvr_export_out_pack__get_jvr_yd_db_version()'];
  -- The administration program's alone besides the definer routines above.
  admin_only_routines text[] := ARRAY['jvr_export_out_pack__set_jvr_param(varchar,varchar)',
                                      'jvr_export_out_pack__jvr_param_is_set(varchar)'];
  admin_views text[] := ARRAY[
    'v_jvr_clients', 'v_jvr_tqn_clients', 'v_jvr_is_bonus', 'v_jvr_yd_version_db', 'v_jvr_yd_dr_request',
    'v_jvr_yd_dd_request', 'v_jvr_yd_oil_request', 'v_jvr_yd_ilo_card_request', 'v_jvr_yd_dr_params',
    'jvr_db_version'];
  r text;
BEGIN
  -- The web database's administration login (jvr_user) was this database's too in earlier
  -- versions: what it held here goes (its routines went above), so that no login but the
  -- superuser works in both databases.
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_user') THEN
    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM jvr_user', schema_name);
    EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM jvr_user', schema_name);
    EXECUTE format('REVOKE ALL ON SCHEMA %I FROM jvr_user', schema_name);
  END IF;

  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_yd_user') THEN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO jvr_yd_user', schema_name);
    FOREACH r IN ARRAY admin_routines || shared_routines || admin_only_routines LOOP
      EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO jvr_yd_user', r);
    END LOOP;
    FOREACH r IN ARRAY admin_views LOOP
      EXECUTE format('GRANT SELECT ON %I TO jvr_yd_user', r);
    END LOOP;
    -- The parameters only through the routines above, which keep the secrets from it.
    EXECUTE 'REVOKE ALL ON jvr_exchange_params FROM jvr_yd_user';
  END IF;

  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'jvr_yd_exch') THEN
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO jvr_yd_exch', schema_name);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO jvr_yd_exch', schema_name);
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO jvr_yd_exch', schema_name);
    FOR r IN SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE n.nspname = schema_name AND c.relkind IN ('r', 'p')
                AND c.relname NOT IN ('jvr_exchange_params', 'jvr_yd_dr_params', 'jvr_db_version') LOOP
      EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %I TO jvr_yd_exch', r);
    END LOOP;
    FOR r IN SELECT p.oid::regprocedure::text FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname = schema_name AND p.proowner = n.nspowner
                AND NOT p.oid = ANY ((SELECT array_agg(a::regprocedure) FROM unnest(admin_routines || admin_only_routines) a)::oid[])
                -- Of the routines with the owner's rights only the shared ones: a new one of the
                -- administration program is never the services' by omission.
                AND (NOT p.prosecdef
                     OR p.oid = ANY ((SELECT array_agg(a::regprocedure) FROM unnest(shared_routines) a)::oid[])) LOOP
      EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO jvr_yd_exch', r);
    END LOOP;
    FOREACH r IN ARRAY admin_routines || admin_only_routines
                       || ARRAY['jvr_moved_mail_password(varchar,varchar,varchar)'] LOOP
      EXECUTE format('REVOKE ALL ON FUNCTION %s FROM jvr_yd_exch', r);
    END LOOP;
    -- The export lock (025_jvr_out_packages.sql), which runs with the owner's rights: the services'
    -- alone.
    EXECUTE 'GRANT EXECUTE ON FUNCTION jvr_exporter_lock_take() TO jvr_yd_exch';
  END IF;
END
$$;
