-- What the regional login reads of the rows it may see, and nothing of the others.
--
-- A security barrier keeps a caller's condition off the rows it hides only while that condition may
-- leak them: one made of leakproof operators (=, <, >, ^@ on texts and numbers) is still planned and
-- run below the barrier, so EXPLAIN (ANALYZE) and the statistics counters tell how many hidden rows
-- matched it, and the planner's estimates tell what the tables' statistics hold. So each view the
-- regional login reads and that keeps to the session's emitents is made again here, after every
-- file made its rows' definition and its grants, from two branches of which the planner keeps one:
--   * <view>__rows, the view's own definition, the owner's alone: the rows of the logins that see
--     every emitent, planned with the caller's conditions as before;
--   * jvr_rows__<view>(), which returns the same definition's rows with the owner's rights and a
--     fixed path, so the planner cannot carry a condition of the caller into it: the regional
--     login's conditions run on the rows of its own emitents only, and no plan of its queries
--     names a table;
--   * jvr_rows__<view>__<column>(value), the same rows of one client, emitent, group or news item,
--     for the windows' lists of one such thing: every login reads such a list through it, so the
--     regional login's list is found by the value and not by filtering all its rows, and the other
--     logins' plan is the view's own with the value; jvr_rows__<view>__<column>(from, to) likewise
--     gives the rows whose column lies between the two (both included), for the journals' periods.
-- jvr_utils__regional_session() is fixed for a server session (its login never changes), so the
-- planner folds it and never plans the other branch. A new such view is made so without a line of
-- its own: the views are found from the catalog (every security barrier the regional login reads).
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- Makes the views p_views the regional login's way in to their rows (above), with the routines of
-- one thing's rows named by p_keys (view -> its columns: a column's name for the rows of one value,
-- {"between": column} for those of a period), and gives them their rights: the rows' view is the
-- owner's alone; only the regional login runs the routine of all its rows (the other logins' plans
-- never reach it); the windows' logins that read the view read its lists of one thing. Run at every
-- install after the views' own files made them again from their definitions and their grants. A
-- view's rows read the rows of the other views made here that it names, so that a routine of the
-- owner never goes through another one.
CREATE OR REPLACE FUNCTION jvr_utils__make_regional_rows(p_views text[], p_keys jsonb) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_schema text := current_schema();
  v_view text;
  v_other text;
  v_def text;
  v_pass integer;
  v_key text;
  v_between boolean;
  v_type text;
  v_login text;
  v_grantee text;
BEGIN
  -- First every view's rows as its definition reads them, then (all of them made) reading the rows
  -- of the others.
  FOR v_pass IN 1 .. 2 LOOP
    FOREACH v_view IN ARRAY p_views LOOP
      v_def := pg_catalog.pg_get_viewdef(format('%I.%I', v_schema, v_view)::regclass);
      IF v_pass = 2 THEN
        FOREACH v_other IN ARRAY p_views LOOP
          v_def := pg_catalog.regexp_replace(v_def, format('\m%s\M', v_other), v_other || '__rows', 'g');
        END LOOP;
      END IF;
      EXECUTE format('CREATE OR REPLACE VIEW %I.%I WITH (security_barrier) AS %s', v_schema, v_view || '__rows', v_def);
    END LOOP;
  END LOOP;
  FOREACH v_view IN ARRAY p_views LOOP
    EXECUTE format($f$CREATE OR REPLACE FUNCTION %1$I.%2$I() RETURNS SETOF %1$I.%3$I
                      LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = %1$I, oracle, public, pg_temp
                      AS 'BEGIN RETURN QUERY SELECT * FROM %1$I.%3$I; END'$f$,
                   v_schema, 'jvr_rows__' || v_view, v_view || '__rows');
    EXECUTE format('REVOKE ALL ON FUNCTION %I.%I() FROM PUBLIC', v_schema, 'jvr_rows__' || v_view);
    EXECUTE format('GRANT EXECUTE ON FUNCTION %I.%I() TO wge_sfehxqn', v_schema, 'jvr_rows__' || v_view);
    FOR v_key, v_between IN SELECT coalesce(k ->> 'between', k #>> '{}'), pg_catalog.jsonb_typeof(k) = 'object'
                              FROM pg_catalog.jsonb_array_elements(coalesce(p_keys -> v_view, '[]')) k LOOP
      SELECT pg_catalog.format_type(a.atttypid, a.atttypmod) INTO v_type FROM pg_catalog.pg_attribute a
       WHERE a.attrelid = format('%I.%I', v_schema, v_view)::regclass AND a.attname = v_key;
      EXECUTE format($f$CREATE OR REPLACE FUNCTION %1$I.%2$I(%4$s) RETURNS SETOF %1$I.%3$I
                        LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = %1$I, oracle, public, pg_temp
                        AS 'BEGIN RETURN QUERY SELECT * FROM %1$I.%3$I r WHERE r.%5$I %6$s; END'$f$,
                     v_schema, 'jvr_rows__' || v_view || '__' || v_key, v_view || '__rows',
                     CASE WHEN v_between THEN format('p_from %1$s, p_to %1$s', v_type) ELSE 'p_value ' || v_type END,
                     v_key, CASE WHEN v_between THEN 'BETWEEN p_from AND p_to' ELSE '= p_value' END);
      EXECUTE format('REVOKE ALL ON FUNCTION %I.%I FROM PUBLIC', v_schema, 'jvr_rows__' || v_view || '__' || v_key);
      FOREACH v_login IN ARRAY ARRAY['jvr_user', 'jvr_operator', 'wge_sfehxqn'] LOOP
        IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = v_login)
           AND pg_catalog.has_table_privilege(v_login, format('%I.%I', v_schema, v_view), 'SELECT') THEN
          EXECUTE format('GRANT EXECUTE ON FUNCTION %I.%I TO %I', v_schema, 'jvr_rows__' || v_view || '__' || v_key, v_login);
        END IF;
      END LOOP;
    END LOOP;
    EXECUTE (SELECT format($v$CREATE OR REPLACE VIEW %1$I.%2$I WITH (security_barrier) AS
                                SELECT %3$s
                                  FROM (SELECT r.*, false AS jvr_regional_branch FROM %1$I.%4$I r
                                        UNION ALL
                                        SELECT f.*, true FROM %1$I.%5$I() f) u
                                 WHERE u.jvr_regional_branch = %1$I.jvr_utils__regional_session()$v$,
                           v_schema, v_view, string_agg(format('u.%I', a.attname), ', ' ORDER BY a.attnum),
                           v_view || '__rows', 'jvr_rows__' || v_view)
               FROM pg_catalog.pg_attribute a
              WHERE a.attrelid = format('%I.%I', v_schema, v_view)::regclass AND a.attnum > 0 AND NOT a.attisdropped);
    FOR v_grantee IN SELECT DISTINCT pg_catalog.pg_get_userbyid(a.grantee)
                       FROM pg_catalog.pg_class c, pg_catalog.aclexplode(c.relacl) a
                      WHERE c.oid = format('%I.%I', v_schema, v_view || '__rows')::regclass
                        AND a.grantee <> c.relowner AND a.grantee <> 0 LOOP
      EXECUTE format('REVOKE ALL ON %I.%I FROM %I', v_schema, v_view || '__rows', v_grantee);
    END LOOP;
    EXECUTE format('REVOKE ALL ON %I.%I FROM PUBLIC', v_schema, v_view || '__rows');
  END LOOP;
END
$$;

DO $$
DECLARE
  v_schema text := current_schema();
  -- The lists of one thing the windows read, by the column that names it.
  v_keys jsonb := '{"v_jvr_web_clients": ["wbc_emitent_id", "wbc_id"], "v_jvr_web_client_logins": ["wbc_id"],
                    "v_jvr_card_holder": ["wbc_id"], "v_jvr_web_visit_journals": ["wbc_id"],
                    "v_jvr_web_describes": ["wbc_id"], "v_jvr_max_limits_client": ["client_web_id"],
                    "v_jvr_max_limits_emitent": ["emitent_id_web"], "v_subscribed_clients": ["group_id"],
                    "v_subscribed_emitents": ["group_id"], "v_group_news": ["news_id"],
                    "v_jvr_poses": ["emitent_id"], "v_jvr_trntypes": ["emitent_id"], "v_jvr_pos": ["emitent_id"],
                    "v_jvr_dr_request": ["wbc_emitent_id"], "v_jvr_dd_request": ["wbc_emitent_id"],
                    "v_jvr_oil_request": ["wbc_emitent_id"], "v_jvr_onl_limit_card_request": ["wbc_emitent_id"],
                    "v_jvr_events_journal": [{"between": "journal_date"}],
                    "v_jvr_feedback_msg": [{"between": "message_date"}]}';
  v_views text[];
  v_login text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'wge_sfehxqn') THEN
    RETURN;
  END IF;
  FOREACH v_login IN ARRAY ARRAY['jvr_user', 'jvr_operator', 'wge_sfehxqn', 'jvr_web_exch', 'jvr_portal'] LOOP
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = v_login) THEN
      EXECUTE format('GRANT EXECUTE ON FUNCTION %I.jvr_utils__regional_session() TO %I', v_schema, v_login);
    END IF;
  END LOOP;
  -- Every security barrier the regional login reads: each hides rows by the session (db/README.md).
  v_views := ARRAY(
    SELECT c.relname::text FROM pg_catalog.pg_class c
     WHERE c.relnamespace = v_schema::regnamespace AND c.relkind = 'v' AND c.relname NOT LIKE '%\_\_rows'
       AND pg_catalog.has_table_privilege('wge_sfehxqn', c.oid, 'SELECT')
       AND EXISTS (SELECT 1 FROM pg_catalog.pg_options_to_table(c.reloptions) o
                    WHERE o.option_name = 'security_barrier' AND o.option_value::boolean)
     ORDER BY c.relname);
  PERFORM jvr_utils__make_regional_rows(v_views, v_keys);
END
$$;
