-- Install-time makers shared by the store routines of both sides.

-- The names of a parameter list such as 'p_a integer, p_b timestamp(0)', in order (no type in the
-- list may hold a comma).
CREATE OR REPLACE FUNCTION jvr_exp_utils__param_names(p_params text) RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT array_agg((regexp_match(a.p, '^\s*(\w+)'))[1] ORDER BY a.n)
    FROM unnest(string_to_array(p_params, ',')) WITH ORDINALITY a (p, n)
$$;

-- The names of a list such as 'a, b, c', in order.
CREATE OR REPLACE FUNCTION jvr_exp_utils__name_list(p_names text) RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT array_agg(btrim(a.name, E' \t\n') ORDER BY a.n)
    FROM unnest(string_to_array(p_names, ',')) WITH ORDINALITY a (name, n)
$$;

-- The names of the fields of the composite type `p_type`, in order.
CREATE OR REPLACE FUNCTION jvr_exp_utils__type_fields(p_type regtype) RETURNS text[]
LANGUAGE sql STABLE AS $$
  SELECT ARRAY(SELECT a.attname::text FROM pg_type t JOIN pg_attribute a ON a.attrelid = t.typrelid
                WHERE t.oid = p_type AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum)
$$;

-- The composite type `p_type` of a store routine's parameters (each one's name and type, in order),
-- made when it does not exist yet. The set-based import stages a list as rows of it and stores the
-- list with one call of the routine's set twin, which the routine itself calls with one row.
-- Included by the store routines of both sides.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_row_type(p_type text, p_routine regproc)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF to_regtype(p_type) IS NULL THEN
    EXECUTE (SELECT format('CREATE TYPE %I AS (%s)', p_type,
                           string_agg(format('%I %s', a.name, format_type(a.type, NULL)), ', ' ORDER BY a.n))
               FROM pg_proc p, unnest(p.proargnames, p.proargtypes::oid[]) WITH ORDINALITY a (name, type, n)
              WHERE p.oid = p_routine);
  END IF;
END $$;
-- The staging form p_routine(p_stage regclass, p_expected bigint) of a set twin: it runs
-- `p_statement` (which reads the rows from "%s r" and ends with a SELECT of how many it stored) on
-- a staging table of rows filled by COPY, and fails unless it stored the p_expected rows. With
-- `p_new_rows` (the same statement for rows that are all new, a plain INSERT) that one is tried
-- first, as the rows of a package mostly are new; a unique violation undoes it and `p_statement`
-- runs instead, so the rows stored and the failures are those of `p_statement`.
DROP FUNCTION IF EXISTS jvr_exp_utils__make_stage_form(text, text);
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_stage_form(p_routine text, p_statement text,
                                                         p_new_rows text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $make$
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(p_stage regclass, p_expected bigint) RETURNS bigint
LANGUAGE plpgsql AS $body$
DECLARE
  v_stored bigint;
BEGIN
  %s
  IF v_stored IS DISTINCT FROM p_expected THEN
    RAISE EXCEPTION 'The set stored %% rows of %%', v_stored, p_expected;
  END IF;
  RETURN v_stored;
END
$body$
$f$, p_routine,
    CASE WHEN p_new_rows IS NULL THEN format('EXECUTE format(%L, p_stage) INTO v_stored;', p_statement)
         ELSE format($b$BEGIN
    EXECUTE format(%L, p_stage) INTO v_stored;
  EXCEPTION WHEN unique_violation THEN
    EXECUTE format(%L, p_stage) INTO v_stored;
  END;$b$, p_new_rows, p_statement) END);
END $make$;

-- The set twin `p_routine` of a store routine, made from its one upsert `p_upsert`: a statement
-- that stores the rows read from "%s r" (rows of type `p_type`) and ends with a SELECT of how
-- many it stored. It comes in two forms over that one statement:
--   p_routine(p_rows p_type[])  a record's own call (PL/pgSQL: the plan is made once a session);
--   p_routine(p_stage regclass, p_expected bigint)
--     a staging table of p_type rows, filled by COPY, read as it is with no array built of it
--     (the plan is made at each call); it fails unless it stored the p_expected rows.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_set_store(p_routine text, p_type regtype, p_upsert text)
RETURNS void LANGUAGE plpgsql AS $make$
DECLARE
  v_insert text;
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(p_rows %s[]) RETURNS bigint LANGUAGE plpgsql AS $body$
DECLARE
  v_stored bigint;
BEGIN
  %s INTO v_stored;
  RETURN v_stored;
END
$body$
$f$, p_routine, p_type, format(p_upsert, 'unnest(p_rows)'));
  -- The upsert without its ON CONFLICT clause: the plain INSERT of rows that are all new.
  v_insert := regexp_replace(p_upsert, '\s+ON\s+CONFLICT\s.*?(\s+RETURNING\s)', '\1', 'i');
  IF v_insert = p_upsert THEN
    RAISE EXCEPTION '%: the upsert has no ON CONFLICT clause before its RETURNING', p_routine;
  END IF;
  PERFORM jvr_exp_utils__make_stage_form(p_routine, p_upsert, v_insert);
END $make$;

-- The staging table of `p_type` rows for the set-based import ("<type>_stage", a temporary table
-- of the session that goes with its unit of work), made at the first list when it does not exist.
-- Each list empties it after its store, inside the list's savepoint, so it is empty at the start
-- of every list (and a leftover row fails the store's count check rather than being stored).
CREATE OR REPLACE FUNCTION jvr_exp_utils__open_stage(p_type regtype) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_stage text := (SELECT typname FROM pg_type WHERE oid = p_type) || '_stage';
BEGIN
  IF to_regclass('pg_temp.' || quote_ident(v_stage)) IS NULL THEN
    EXECUTE format('CREATE TEMP TABLE %I OF %s ON COMMIT DROP', v_stage, p_type);
  END IF;
END $$;
DROP FUNCTION IF EXISTS jvr_exp_utils__empty_stage(regtype);

-- The staging form of a set twin written by hand as p_routine(p_rows p_type[]) (one that counts
-- the rows it was given, stored or kept): the staging table is read into one array for it.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_stage_reader(p_routine text, p_type regtype)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM jvr_exp_utils__make_stage_form(p_routine,
      format('SELECT coalesce(%I(array_agg(ROW(r.*)::%s)), 0) FROM %%s r', p_routine, p_type));
END $$;

-- The store routine `p_routine(p_params) RETURNS void` of one record, which stores it with one
-- call of its set twin `p_twin` (given the record as one row), and the composite type `p_type`
-- of those rows, made from the routine's parameters.
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_row_form(p_routine text, p_params text, p_twin text, p_type text)
RETURNS void LANGUAGE plpgsql AS $make$
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(%s)
RETURNS void LANGUAGE plpgsql AS $body$
BEGIN
  PERFORM %I(ARRAY[ROW(%s)::%I]);
END
$body$
$f$, p_routine, p_params, p_twin, array_to_string(jvr_exp_utils__param_names(p_params), ', '), p_type);
  PERFORM jvr_exp_utils__make_row_type(p_type, p_routine::regproc);
END $make$;

-- The list routine `p_routine(p_params) RETURNS TABLE (p_result)`: the one query `p_query`, as a
-- plain SQL function (its plan is made with the calling statement's).
CREATE OR REPLACE FUNCTION jvr_exp_utils__make_list_routine(p_routine text, p_params text, p_result text,
                                                            p_query text)
RETURNS void LANGUAGE plpgsql AS $make$
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(%s)
RETURNS TABLE (%s)
LANGUAGE sql STABLE AS $body$
  %s
$body$
$f$, p_routine, p_params, p_result, p_query);
END $make$;
