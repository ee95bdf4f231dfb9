-- Makers of the plain store routines: a routine whose one statement upserts (or deletes) a row of
-- one table from its parameters. Each is called once per routine at install time and CREATEs it
-- as static PL/pgSQL, so every routine keeps its own plan, and every table and column name goes
-- through %I. Included by the store routines of both sides.

\ir row_type.sql

-- The upsert of the makers below: inserts into `p_table` the rows (`p_columns`) of `p_source` (a
-- VALUES or SELECT), or on a conflict on `p_key` sets every other column of the row from it.
--   p_stamp    also sets date_update to the current second on a conflict;
--   p_changed_only  changes a row only when one of those other columns differs;
--   p_guard    changes a row only when this condition on it (as "t") holds.
CREATE OR REPLACE FUNCTION jvr_exp_utils__upsert_sql(
  p_table regclass, p_columns text[], p_source text, p_key text[], p_stamp boolean, p_changed_only boolean,
  p_guard text)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_rest text[] := ARRAY(SELECT c FROM unnest(p_columns) c WHERE c <> ALL (p_key));
  v_guard text := coalesce(E'\n   WHERE ' || p_guard, '');
BEGIN
  IF p_changed_only THEN
    v_guard := format(E'\n   WHERE (%s) IS DISTINCT FROM (%s)',
        (SELECT string_agg(format('t.%I', c), ', ') FROM unnest(v_rest) c),
        (SELECT string_agg(format('EXCLUDED.%I', c), ', ') FROM unnest(v_rest) c));
  END IF;
  RETURN format(E'INSERT INTO %s%s (%s)\n  %s\n  ON CONFLICT (%s) DO UPDATE SET %s%s',
      p_table, CASE WHEN v_guard <> '' THEN ' AS t' ELSE '' END,
      (SELECT string_agg(format('%I', c), ', ') FROM unnest(p_columns) c), p_source,
      (SELECT string_agg(format('%I', c), ', ') FROM unnest(p_key) c),
      concat_ws(', ', (SELECT string_agg(format('%1$I = EXCLUDED.%1$I', c), ', ') FROM unnest(v_rest) c),
                CASE WHEN p_stamp THEN 'date_update = localtimestamp(0)' END),
      v_guard);
END $$;

-- `p_routine(p_params) RETURNS void`: upserts into `p_table` the row (`p_columns`) = (`p_values`)
-- on `p_key` (p_stamp, p_changed_only and p_guard as jvr_exp_utils__upsert_sql has them).
--   p_columns  by default the parameters' names without their "p_";
--   p_values   by default the parameters themselves, in order.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_upsert(
  p_routine text, p_params text, p_table regclass, p_key text, p_columns text DEFAULT NULL,
  p_values text DEFAULT NULL, p_stamp boolean DEFAULT false, p_changed_only boolean DEFAULT false,
  p_guard text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
DECLARE
  v_params text[] := jvr_exp_utils__param_names(p_params);
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(%s)
RETURNS void LANGUAGE plpgsql AS $body$
BEGIN
  %s;
END
$body$
$f$, p_routine, p_params, jvr_exp_utils__upsert_sql(p_table,
         coalesce(jvr_exp_utils__name_list(p_columns),
                  ARRAY(SELECT regexp_replace(p, '^p_', '') FROM unnest(v_params) p)),
         format('VALUES (%s)', coalesce(p_values, array_to_string(v_params, ', '))),
         jvr_exp_utils__name_list(p_key), p_stamp, p_changed_only, p_guard));
END $make$;

-- The set twin `p_routine(p_params, p_rows p_type[]) RETURNS bigint` of such a store routine: it
-- upserts into `p_table` the rows (`p_columns`) = (`p_values`) read from the given rows as "r", on
-- `p_key`, only where `p_guard` holds, and answers how many rows it was given.
--   p_params   parameters before p_rows (none by default); without any, the twin also gets its
--              staging form (jvr_exp_utils__make_stage_reader);
--   p_columns  by default the names of `p_type`'s fields without their "p_";
--   p_values   by default those fields of r, in order.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_set_upsert(
  p_routine text, p_type regtype, p_table regclass, p_key text, p_guard text, p_columns text DEFAULT NULL,
  p_values text DEFAULT NULL, p_params text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
DECLARE
  v_fields text[] := jvr_exp_utils__type_fields(p_type);
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(%sp_rows %s[])
RETURNS bigint LANGUAGE plpgsql AS $body$
BEGIN
  %s;
  RETURN cardinality(p_rows);
END
$body$
$f$, p_routine, coalesce(p_params || ', ', ''), p_type, jvr_exp_utils__upsert_sql(p_table,
         coalesce(jvr_exp_utils__name_list(p_columns),
                  ARRAY(SELECT regexp_replace(f, '^p_', '') FROM unnest(v_fields) f)),
         format(E'SELECT %s\n    FROM unnest(p_rows) r',
                coalesce(p_values, (SELECT string_agg(format('r.%I', f), ', ') FROM unnest(v_fields) f))),
         jvr_exp_utils__name_list(p_key), false, false, p_guard));
  IF p_params IS NULL THEN
    PERFORM jvr_exp_utils__make_stage_reader(p_routine, p_type);
  END IF;
END $make$;

-- The tables into which a list of a set twin's rows may be copied straight when the rows are all
-- new: field `fields[i]` of `row_type` goes to column `columns[i]` of `copy_table`, of the same type.
-- `prelude`, when set, is a statement the COPY runs after in the list's savepoint, which gives the
-- columns that the rows leave out their values. Filled at install by jvr_exp_utils__make_copy_target;
-- read by the import once per unit of work.
CREATE TABLE IF NOT EXISTS jvr_exp_set_target (
  row_type    text COLLATE "C" PRIMARY KEY,
  copy_table  text NOT NULL,
  fields      text[] NOT NULL,
  columns     text[] NOT NULL
);
ALTER TABLE jvr_exp_set_target ADD COLUMN IF NOT EXISTS prelude text;

-- Where rows of `p_type` that are all new may be copied straight: one row per field, with the
-- table and column (both quoted as SQL needs them), whether the column, left out of a COPY, would
-- take a value of its own (a default) rather than NULL, and the statement to run before the COPY
-- (or NULL); no rows when they always go through the stage.
DROP FUNCTION IF EXISTS jvr_exp_utils__set_target(regtype);
CREATE OR REPLACE FUNCTION jvr_exp_utils__set_target(p_type regtype)
RETURNS TABLE (copy_table text, field_name text, column_name text, own_default boolean, prelude text)
LANGUAGE sql STABLE AS $$
  SELECT t.copy_table, f.field, quote_ident(f.col), a.atthasdef OR a.attidentity <> '' OR a.attgenerated <> '',
         t.prelude
    FROM jvr_exp_set_target t
   CROSS JOIN unnest(t.fields, t.columns) f (field, col)
    JOIN pg_attribute a ON a.attrelid = t.copy_table::regclass AND a.attname = f.col AND NOT a.attisdropped
   WHERE t.row_type = p_type::text
$$;

-- Lets the rows of `p_type`, when all new, be copied straight into `p_table` (jvr_exp_set_target)
-- rather than stored by the set twin `p_routine`: the type's fields in order go to the columns
-- `p_columns`, each to a column of its own type, or the install fails; `p_prelude` as the table
-- has it. The twin must store such rows exactly as the COPY does.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_copy_target(p_routine text, p_type regtype, p_table regclass,
                                                          p_columns text, p_prelude text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
DECLARE
  v_fields text[] := jvr_exp_utils__type_fields(p_type);
  v_columns text[] := jvr_exp_utils__name_list(p_columns);
  v_unlike text;
BEGIN
  IF cardinality(v_fields) IS DISTINCT FROM cardinality(v_columns) THEN
    RAISE EXCEPTION '%: % has % fields, the columns are %', p_routine, p_type, cardinality(v_fields),
      cardinality(v_columns);
  END IF;
  SELECT string_agg(format('%s -> %s', f.field, f.col), ', ') INTO v_unlike
    FROM unnest(v_fields, v_columns) f (field, col)
    JOIN pg_attribute tf ON tf.attrelid = (SELECT typrelid FROM pg_type WHERE oid = p_type) AND tf.attname = f.field
    LEFT JOIN pg_attribute c ON c.attrelid = p_table AND c.attname = f.col AND c.attnum > 0 AND NOT c.attisdropped
   WHERE c.atttypid IS DISTINCT FROM tf.atttypid;
  IF v_unlike IS NOT NULL THEN
    RAISE EXCEPTION '%: no column of %''s type in % for %', p_routine, p_type, p_table, v_unlike;
  END IF;
  INSERT INTO jvr_exp_set_target (row_type, copy_table, fields, columns, prelude)
  VALUES (p_type::text, p_table::text, v_fields, v_columns, p_prelude)
  ON CONFLICT (row_type) DO UPDATE
    SET copy_table = EXCLUDED.copy_table, fields = EXCLUDED.fields, columns = EXCLUDED.columns,
        prelude = EXCLUDED.prelude;
END $make$;

-- The set twin `p_routine` (jvr_exp_utils__make_set_store) of a store routine that upserts rows of
-- `p_type` as they are into `p_table`: the type's fields in order go to the columns `p_columns`,
-- and on a conflict on `p_key` every other column is set from the row. Such rows, when all new,
-- may also be copied into the table straight (jvr_exp_utils__make_copy_target).
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_copy_store(p_routine text, p_type regtype, p_table regclass,
                                                          p_columns text, p_key text)
RETURNS void LANGUAGE plpgsql AS $make$
DECLARE
  v_fields text[] := jvr_exp_utils__type_fields(p_type);
  v_columns text[] := jvr_exp_utils__name_list(p_columns);
BEGIN
  PERFORM jvr_exp_utils__make_copy_target(p_routine, p_type, p_table, p_columns);
  PERFORM jvr_exp_utils__make_set_store(p_routine, p_type,
      format(E'WITH stored AS (\n  %s\n  RETURNING 1)\nSELECT count(*) FROM stored',
             jvr_exp_utils__upsert_sql(p_table, v_columns,
                 format('SELECT %s FROM %%s r', (SELECT string_agg(format('r.%I', f), ', ') FROM unnest(v_fields) f)),
                 jvr_exp_utils__name_list(p_key), false, false, NULL)));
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
