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
--     regional login's list is found by the value and not by filtering all its rows (an emitent or
--     a client of another region is told from a missing one by nothing, jvr_utils__session_has),
--     and the other logins' plan is the view's own with the value;
--     jvr_rows__<view>__<column>(from, to) likewise gives the rows whose column lies between the
--     two (both included), for the journals' periods: the regional session's from each of its
--     emitents in turn, by an index that starts with the emitent (the key's "by").
-- jvr_utils__regional_session() is fixed for a server session (its login never changes), so the
-- planner folds it and never plans the other branch. A new such view is made so without a line of
-- its own: the views are found from the catalog (every security barrier the regional login reads).
SELECT set_config('search_path', format('%I, oracle, public, pg_temp', current_schema()), true);

-- A relation's columns in order, with their types and collations, as one text.
CREATE OR REPLACE FUNCTION jvr_utils__regional_columns(p_relation regclass) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT string_agg(format('%I %s %s', a.attname, format_type(a.atttypid, a.atttypmod), a.attcollation), ', '
                    ORDER BY a.attnum)
    FROM pg_attribute a
   WHERE a.attrelid = p_relation AND a.attnum > 0 AND NOT a.attisdropped
$$;

-- Makes the views p_views the regional login's way in to their rows (above), with the routines of
-- one thing's rows named by p_keys (view -> its keys, each what it names and its column:
-- {"emitent": column}, {"client": column}, {"group": column} or {"news": column} for the rows of one
-- such thing, {"between": column, "by": [{column: jvr_emitent's column}, ...]} for those of a period,
-- "by" naming in order the view's columns that tell a row's emitent as jvr_emitent numbers it, which
-- an index of the rows' table starts with, followed by the period's column), and gives them their
-- rights: the rows'
-- view is the owner's alone; only the regional login runs the routine of all its rows (the other
-- logins' plans never reach it); the windows' logins that read the view read its lists of one
-- thing. Run at every
-- install after the views' own files made them again from their definitions and their grants. A
-- view's rows read the rows of the other views made here that it names, so that a routine of the
-- owner never goes through another one. A view whose columns changed since the last install (one
-- dropped, renamed or retyped, as a file that drops and makes its view again does) has its rows'
-- view and everything made from it made anew; a key that names no column of its view, or a view
-- that is not made here, stops the install with its name.
CREATE OR REPLACE FUNCTION jvr_utils__make_regional_rows(p_views text[], p_keys jsonb) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_schema text := current_schema();
  v_view text;
  v_other text;
  v_def text;
  v_pass integer;
  v_key text;
  v_kind text;
  v_type text;
  v_login text;
  v_grantee text;
  v_spec jsonb;
  v_by text;
  v_of text;
  v_regional text;
BEGIN
  FOR v_view, v_spec, v_kind, v_key IN
      SELECT k.key, e, m.key, m.value #>> '{}'
        FROM pg_catalog.jsonb_each(p_keys) k, pg_catalog.jsonb_array_elements(k.value) e,
             pg_catalog.jsonb_each(CASE WHEN pg_catalog.jsonb_typeof(e) = 'object' THEN e
                                        ELSE pg_catalog.jsonb_build_object('column', e) END) m
       WHERE m.key <> 'by' LOOP
    IF NOT v_view = ANY (p_views) THEN
      RAISE EXCEPTION 'regional rows: the keys of % name no view the regional login reads', v_view;
    END IF;
    IF v_kind NOT IN ('between', 'emitent', 'client', 'group', 'news') THEN
      RAISE EXCEPTION 'regional rows: the key % of % names a %, not an emitent, a client, a group, a news item or a period ("between")',
        v_key, v_view, v_kind;
    END IF;
    IF v_kind = 'between' AND pg_catalog.jsonb_typeof(v_spec -> 'by') IS DISTINCT FROM 'array' THEN
      RAISE EXCEPTION 'regional rows: the period % of % names no columns of the emitent ("by")', v_key, v_view;
    END IF;
    FOR v_by, v_of IN SELECT v_key, NULL::text
                      UNION ALL
                      SELECT b.key, b.value #>> '{}'
                        FROM pg_catalog.jsonb_array_elements(CASE WHEN v_kind = 'between' THEN v_spec -> 'by' END) o,
                             pg_catalog.jsonb_each(o) b LOOP
      IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute a
                      WHERE a.attrelid = format('%I.%I', v_schema, v_view)::regclass AND a.attname = v_by
                        AND a.attnum > 0 AND NOT a.attisdropped) THEN
        RAISE EXCEPTION 'regional rows: the key % names no column of %', v_by, v_view;
      END IF;
      IF v_of IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute a
                                           WHERE a.attrelid = format('%I.jvr_emitent', v_schema)::regclass
                                             AND a.attname = v_of AND a.attnum > 0 AND NOT a.attisdropped) THEN
        RAISE EXCEPTION 'regional rows: the key % of % names no column % of jvr_emitent', v_by, v_view, v_of;
      END IF;
    END LOOP;
  END LOOP;
  -- The rows' views made from an earlier definition: CREATE OR REPLACE may only add columns.
  FOREACH v_view IN ARRAY p_views LOOP
    IF pg_catalog.to_regclass(format('%I.%I', v_schema, v_view || '__rows')) IS NOT NULL
       AND jvr_utils__regional_columns(format('%I.%I', v_schema, v_view)::regclass)
           IS DISTINCT FROM jvr_utils__regional_columns(format('%I.%I', v_schema, v_view || '__rows')::regclass) THEN
      EXECUTE format('DROP VIEW %I.%I CASCADE', v_schema, v_view || '__rows');
    END IF;
  END LOOP;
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
    FOR v_spec, v_kind, v_key IN SELECT k, m.key, m.value #>> '{}'
                                   FROM pg_catalog.jsonb_array_elements(coalesce(p_keys -> v_view, '[]')) k,
                                        pg_catalog.jsonb_each(k) m
                                  WHERE m.key <> 'by' LOOP
      SELECT pg_catalog.format_type(a.atttypid, a.atttypmod) INTO v_type FROM pg_catalog.pg_attribute a
       WHERE a.attrelid = format('%I.%I', v_schema, v_view)::regclass AND a.attname = v_key;
      -- The regional session's rows of an emitent or a client only when it is the session's (found
      -- by the bound first), so that a hidden one costs what a missing one costs; of a group or a
      -- news item none with no manager signed in (whether one is his is judged from its members).
      -- Of a period, those of each of his emitents in turn (none with no manager signed in), each
      -- found by a row comparison that only an index starting with the emitent's columns and the
      -- period's column serves: no plan reads another region's rows of the period to leave them.
      -- The other logins' as the view's own plan finds them.
      IF v_kind = 'between' THEN
        SELECT format($b$FOR v_emitent IN SELECT e.* FROM %1$I.jvr_web_manager_emitent me
                                         JOIN %1$I.jvr_emitent e ON e.emitent_id_web = me.emitent_id_web
                                        WHERE me.manager_id = %1$I.jvr_utils__current_manager_id()
                                        ORDER BY e.emitent_id_web LOOP
                         RETURN QUERY SELECT * FROM %1$I.%2$I r
                                       WHERE (%3$s, r.%4$I) >= (%5$s, p_from) AND (%3$s, r.%4$I) <= (%5$s, p_to);
                       END LOOP;
                       RETURN;$b$,
                      v_schema, v_view || '__rows', string_agg(format('r.%I', b.key), ', ' ORDER BY o.n), v_key,
                      string_agg(format('v_emitent.%I', b.value #>> '{}'), ', ' ORDER BY o.n))
          INTO v_regional
          FROM pg_catalog.jsonb_array_elements(v_spec -> 'by') WITH ORDINALITY o (pair, n),
               pg_catalog.jsonb_each(o.pair) b;
      ELSIF v_kind IN ('emitent', 'client') THEN
        v_regional := format('IF NOT %I.jvr_utils__session_has(%L, p_value) THEN RETURN; END IF;', v_schema, v_kind);
      ELSE
        v_regional := format('IF %I.jvr_utils__current_manager_id() IS NULL THEN RETURN; END IF;', v_schema);
      END IF;
      EXECUTE format($f$CREATE OR REPLACE FUNCTION %1$I.%2$I(%4$s) RETURNS SETOF %1$I.%3$I
                        LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = %1$I, oracle, public, pg_temp
                        AS %5$L$f$,
                     v_schema, 'jvr_rows__' || v_view || '__' || v_key, v_view || '__rows',
                     CASE WHEN v_kind = 'between' THEN format('p_from %1$s, p_to %1$s', v_type) ELSE 'p_value ' || v_type END,
                     format($b$DECLARE
                                 v_emitent %1$I.jvr_emitent;
                               BEGIN
                                 IF %1$I.jvr_utils__regional_session() THEN
                                   %2$s
                                 END IF;
                                 RETURN QUERY SELECT * FROM %1$I.%3$I r WHERE r.%4$I %5$s;
                               END$b$,
                            v_schema, v_regional, v_view || '__rows', v_key,
                            CASE WHEN v_kind = 'between' THEN 'BETWEEN p_from AND p_to' ELSE '= p_value' END));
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
  -- The lists of one thing the windows read, by the column that names it and what it names (an
  -- emitent, a client, a group or a news item), or of a period ("between", with the columns that
  -- name a row's emitent, "by").
  v_keys jsonb := '{"v_jvr_web_clients": [{"emitent": "wbc_emitent_id"}, {"client": "wbc_id"}],
                    "v_jvr_web_client_logins": [{"client": "wbc_id"}], "v_jvr_card_holder": [{"client": "wbc_id"}],
                    "v_jvr_web_visit_journals": [{"client": "wbc_id"}], "v_jvr_web_describes": [{"client": "wbc_id"}],
                    "v_jvr_max_limits_client": [{"client": "client_web_id"}],
                    "v_jvr_max_limits_emitent": [{"emitent": "emitent_id_web"}],
                    "v_subscribed_clients": [{"group": "group_id"}], "v_subscribed_emitents": [{"group": "group_id"}],
                    "v_group_news": [{"news": "news_id"}], "v_jvr_poses": [{"emitent": "emitent_id"}],
                    "v_jvr_trntypes": [{"emitent": "emitent_id"}], "v_jvr_pos": [{"emitent": "emitent_id"}],
                    "v_jvr_dr_request": [{"emitent": "wbc_emitent_id"}], "v_jvr_dd_request": [{"emitent": "wbc_emitent_id"}],
                    "v_jvr_oil_request": [{"emitent": "wbc_emitent_id"}],
                    "v_jvr_onl_limit_card_request": [{"emitent": "wbc_emitent_id"}],
                    "v_jvr_events_journal": [{"between": "journal_date",
                                              "by": [{"emitent_id": "emitent_number"}, {"filial_key": "filial_number"}]}],
                    "v_jvr_feedback_msg": [{"between": "message_date", "by": [{"emitent_web_id": "emitent_id_web"}]}]}';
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
