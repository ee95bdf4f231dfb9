-- Makers of the plain store routines: a routine whose one statement upserts (or deletes) a row of
-- one table from its parameters. Each is called once per routine at install time and CREATEs it
-- as static PL/pgSQL, so every routine keeps its own plan, and every table and column name goes
-- through %I. Included by the store routines of both sides.

\ir row_type.sql

-- `p_routine(p_params) RETURNS void`: inserts into `p_table` the row (`p_columns`) = (`p_values`),
-- or on a conflict on `p_key` sets every other column of the row from it.
--   p_columns  by default the parameters' names without their "p_";
--   p_values   by default the parameters themselves, in order;
--   p_stamp    also sets date_update to the current second on a conflict;
--   p_changed_only  changes a row only when one of those other columns differs;
--   p_guard    changes a row only when this condition on it (as "t") holds.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_upsert(
  p_routine text, p_params text, p_table regclass, p_key text, p_columns text DEFAULT NULL,
  p_values text DEFAULT NULL, p_stamp boolean DEFAULT false, p_changed_only boolean DEFAULT false,
  p_guard text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
DECLARE
  v_params text[] := jvr_exp_utils__param_names(p_params);
  v_columns text[] := coalesce(jvr_exp_utils__name_list(p_columns),
                               ARRAY(SELECT regexp_replace(p, '^p_', '') FROM unnest(v_params) p));
  v_key text[] := jvr_exp_utils__name_list(p_key);
  v_rest text[] := ARRAY(SELECT c FROM unnest(v_columns) c WHERE c <> ALL (v_key));
  v_set text;
  v_guard text := coalesce(E'\n   WHERE ' || p_guard, '');
BEGIN
  v_set := concat_ws(', ',
      (SELECT string_agg(format('%1$I = EXCLUDED.%1$I', c), ', ') FROM unnest(v_rest) c),
      CASE WHEN p_stamp THEN 'date_update = localtimestamp(0)' END);
  IF p_changed_only THEN
    v_guard := format(E'\n   WHERE (%s) IS DISTINCT FROM (%s)',
        (SELECT string_agg(format('t.%I', c), ', ') FROM unnest(v_rest) c),
        (SELECT string_agg(format('EXCLUDED.%I', c), ', ') FROM unnest(v_rest) c));
  END IF;
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(%s)
RETURNS void LANGUAGE plpgsql AS $body$
BEGIN
  INSERT INTO %s%s (%s)
  VALUES (%s)
  ON CONFLICT (%s) DO UPDATE SET %s%s;
END
$body$
$f$, p_routine, p_params, p_table, CASE WHEN v_guard <> '' THEN ' AS t' ELSE '' END,
     (SELECT string_agg(format('%I', c), ', ') FROM unnest(v_columns) c),
     coalesce(p_values, array_to_string(v_params, ', ')),
     (SELECT string_agg(format('%I', c), ', ') FROM unnest(v_key) c),
     v_set, v_guard);
END $make$;

-- `p_routine(p_params) RETURNS void`: deletes the rows of `p_table` whose `p_columns` (by default
-- the parameters' names without their "p_") equal the parameters.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_delete(
  p_routine text, p_params text, p_table regclass, p_columns text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
DECLARE
  v_params text[] := jvr_exp_utils__param_names(p_params);
  v_columns text[] := coalesce(jvr_exp_utils__name_list(p_columns),
                               ARRAY(SELECT regexp_replace(p, '^p_', '') FROM unnest(v_params) p));
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(%s)
RETURNS void LANGUAGE plpgsql AS $body$
BEGIN
  DELETE FROM %s WHERE %s;
END
$body$
$f$, p_routine, p_params, p_table,
     (SELECT string_agg(format('%I = %I', c, p), ' AND ' ORDER BY n)
        FROM unnest(v_columns, v_params) WITH ORDINALITY a (c, p, n)));
END $make$;
