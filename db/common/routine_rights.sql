-- The rules that every routine of the schema keeps, whichever file made it; run after all of them
-- (each side's 900_routine_rights.sql), so a routine added later keeps them without a line of its own:
--   * no routine is PUBLIC's: each login is granted what its programs call (the side's logins files);
--   * a routine that runs with its owner's rights, or that decides who its caller is (session_user,
--     current_user, the server session), resolves names on a fixed path that searches the caller's
--     temporary objects last, so no temporary table, view or function of a caller stands in for one
--     of the schema's;
--   * the install-time tools, which build SQL from the texts they are given, are the owner's alone.
-- Only the owner's routines are touched: the services' password routine belongs to another role
-- (scripts/db-install.sh).

-- Whether a routine of the schema is an install-time tool: a maker of routines, types, views,
-- triggers or indexes, one that changes a table's columns or collations, or a move of an earlier
-- version's data.
CREATE OR REPLACE FUNCTION jvr_is_install_tool(p_name name) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT p_name LIKE '%\_make\_%'
      OR p_name IN ('jvr_utils__add_columns', 'jvr_keys_bytewise', 'jvr_exp_utils__upsert_sql',
                    'jvr_exp_utils__param_names', 'jvr_exp_utils__name_list', 'jvr_exp_utils__type_fields',
                    'jvr_utils__claim_legacy_requests', 'yd_track_changes', 'jvr_is_install_tool')
$$;

DO $$
DECLARE
  v_schema text := current_schema();
  v_owner oid := (SELECT n.nspowner FROM pg_catalog.pg_namespace n WHERE n.nspname = current_schema());
  r record;
  g record;
BEGIN
  ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON ROUTINES FROM PUBLIC;
  FOR r IN SELECT p.oid::regprocedure AS sig, p.proname, p.prosecdef, p.prokind, p.prosrc, p.proacl
             FROM pg_catalog.pg_proc p
            WHERE p.pronamespace = v_schema::regnamespace AND p.proowner = v_owner
              AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                               WHERE d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
  LOOP
    EXECUTE format('REVOKE EXECUTE ON ROUTINE %s FROM PUBLIC', r.sig);
    IF r.prosecdef OR (r.prokind = 'f' AND r.prosrc ~ '\m(session_user|current_user|current_role|pg_backend_pid)\M') THEN
      EXECUTE format('ALTER ROUTINE %s SET search_path = %I, oracle, public, pg_temp', r.sig, v_schema);
    END IF;
    IF jvr_is_install_tool(r.proname) THEN
      FOR g IN SELECT DISTINCT pg_catalog.pg_get_userbyid(a.grantee) AS grantee
                 FROM pg_catalog.aclexplode(r.proacl) a
                WHERE a.grantee <> v_owner AND a.grantee <> 0 LOOP
        EXECUTE format('REVOKE ALL ON ROUTINE %s FROM %I', r.sig, g.grantee);
      END LOOP;
    END IF;
  END LOOP;
END
$$;
