-- Makers of the list routines of the YD-to-web export: the changes of one table in a package, and
-- the lists of one client source read from a routine shared by both sources.

\ir ../common/store_routine.sql

-- `p_routine(p_package_id text)` of a table whose rows carry change_seq: the rows that changed
-- within the package's window, in the order of their changes, in the columns `p_result` (as
-- RETURNS TABLE lists them). Each is the table's column of its name, except operation_id: 2 for
-- a row marked deleted, 1 for any other.
CREATE OR REPLACE FUNCTION yd_make_change_list(p_routine text, p_table regclass, p_result text)
RETURNS void LANGUAGE plpgsql AS $make$
BEGIN
  PERFORM jvr_exp_utils__make_list_routine(p_routine, 'p_package_id text', p_result, format($q$SELECT %s
    FROM %s r JOIN jvr_out_package p ON p.package_id = p_package_id
   WHERE r.change_seq > p.seq_from AND r.change_seq <= p.seq_to
   ORDER BY r.change_seq$q$,
      (SELECT string_agg(CASE WHEN c = 'operation_id' THEN 'CASE WHEN r.is_deleted = 1 THEN 2 ELSE 1 END'
                              ELSE format('r.%I', c) END, ', ' ORDER BY n)
         FROM unnest(jvr_exp_utils__param_names(p_result)) WITH ORDINALITY a (c, n)),
      p_table));
END $make$;

-- `p_routine(p_params)` that answers the columns `p_columns` of the rows of `p_source` called with
-- `p_args`, in its order, with the types `p_source` gives them. `p_columns` lists names, each
-- perhaps renamed ("request_id AS dr_request_id"); all of `p_source`'s columns when NULL. The
-- lists of the two client sources, and the answers of each request kind, read one shared routine
-- this way.
CREATE OR REPLACE FUNCTION yd_make_source_list(p_routine text, p_params text, p_source regprocedure,
                                               p_args text, p_columns text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
DECLARE
  v_out text[];
  v_types text[];
  v_pick text[][];
BEGIN
  SELECT array_agg(a.name ORDER BY a.n), array_agg(format_type(a.type, NULL) ORDER BY a.n)
    INTO v_out, v_types
    FROM pg_proc p, unnest(p.proargnames, p.proallargtypes, p.proargmodes) WITH ORDINALITY a (name, type, mode, n)
   WHERE p.oid = p_source AND a.mode = 't';
  -- pairs of (the source's column, the name it is answered under)
  SELECT array_agg(ARRAY[m[1], coalesce(m[2], m[1])] ORDER BY n) INTO v_pick
    FROM unnest(coalesce(jvr_exp_utils__name_list(p_columns), v_out)) WITH ORDINALITY c (item, n),
         regexp_match(c.item, '^(\w+)(?:\s+AS\s+(\w+))?$', 'i') m;
  IF EXISTS (SELECT 1 FROM unnest(v_pick[:][1:1]) c WHERE c IS NULL OR c <> ALL (v_out)) THEN
    RAISE EXCEPTION '% answers not every column of %', p_source, p_columns;
  END IF;
  PERFORM jvr_exp_utils__make_list_routine(p_routine, p_params,
      (SELECT string_agg(format('%I %s', v_pick[i][2], v_types[array_position(v_out, v_pick[i][1])]), ', ' ORDER BY i)
         FROM generate_subscripts(v_pick, 1) i),
      format('SELECT %s FROM %I(%s) r',
             (SELECT string_agg(format('r.%I', v_pick[i][1]), ', ' ORDER BY i) FROM generate_subscripts(v_pick, 1) i),
             (SELECT p.proname FROM pg_proc p WHERE p.oid = p_source), p_args));
END $make$;
