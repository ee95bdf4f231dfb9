-- Makes key columns (codes, card numbers, GUIDs: ASCII by nature) compare bytewise under the "C"
-- collation; texts that people read keep the database's own collation. Included by each side's
-- upgrade script with its own list of 'table.column' names. The data stays: a change of collation
-- only rebuilds the indexes of the column (and the keys that refer to it). Views that read such a
-- column are dropped and made again around the change, with the same text and options (a security
-- barrier stays one). Columns already in "C" are left alone, so the script may run any number of
-- times.
CREATE OR REPLACE FUNCTION jvr_keys_bytewise(p_columns text[]) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  v_c     oid := (SELECT oid FROM pg_collation WHERE collname = 'C' AND collnamespace = 'pg_catalog'::regnamespace);
  v_items text[];
  v_views record;
  v_saved text[] := '{}';
  v_names text[] := '{}';
  v_table record;
  v_count integer := 0;
  v_todo  text[];
  v_left  text[];
  i       integer;
BEGIN
  -- The listed columns that are still text of another collation.
  CREATE TEMP TABLE IF NOT EXISTS jvr_key_todo (rel oid, attnum smallint, relname name, attname name, typ text)
    ON COMMIT DROP;
  TRUNCATE jvr_key_todo;
  INSERT INTO jvr_key_todo
  SELECT c.oid, a.attnum, c.relname, a.attname, format_type(a.atttypid, a.atttypmod)
    FROM unnest(p_columns) k(name)
    JOIN pg_class c ON c.relname = split_part(k.name, '.', 1) AND c.relnamespace = current_schema()::regnamespace
                   AND c.relkind IN ('r', 'p')
    JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = split_part(k.name, '.', 2) AND NOT a.attisdropped
   WHERE a.atttypid IN ('varchar'::regtype, 'text'::regtype, 'bpchar'::regtype) AND a.attcollation <> v_c;
  IF NOT FOUND THEN
    RETURN 0;
  END IF;

  -- Views on those columns, and the views built on those views in turn, oldest first.
  FOR v_views IN
    WITH RECURSIVE deps(view_oid) AS (
      SELECT w.ev_class
        FROM jvr_key_todo t
        JOIN pg_depend d ON d.refobjid = t.rel AND d.refobjsubid = t.attnum AND d.classid = 'pg_rewrite'::regclass
        JOIN pg_rewrite w ON w.oid = d.objid
      UNION
      SELECT w.ev_class
        FROM deps
        JOIN pg_depend d ON d.refobjid = deps.view_oid AND d.classid = 'pg_rewrite'::regclass
        JOIN pg_rewrite w ON w.oid = d.objid AND w.ev_class <> deps.view_oid
    )
    SELECT v.oid, v.relname,
           coalesce(' WITH (' || array_to_string(v.reloptions, ', ') || ')', '') || ' AS '
             || rtrim(pg_get_viewdef(v.oid), '; '||chr(10)) AS def
      FROM (SELECT DISTINCT view_oid FROM deps) x
      JOIN pg_class v ON v.oid = x.view_oid AND v.relkind = 'v'
     ORDER BY v.oid
  LOOP
    v_names := v_names || v_views.relname::text;
    v_saved := v_saved || v_views.def;
  END LOOP;
  -- Every view of the set goes; CASCADE reaches only views of the set, which is closed over views.
  FOR i IN REVERSE coalesce(array_length(v_names, 1), 0) .. 1 LOOP
    EXECUTE format('DROP VIEW IF EXISTS %I CASCADE', v_names[i]);
  END LOOP;

  FOR v_table IN
    SELECT t.relname, string_agg(format('ALTER COLUMN %I TYPE %s COLLATE "C"', t.attname, t.typ), ', ') AS alters,
           count(*) AS n
      FROM jvr_key_todo t GROUP BY t.relname ORDER BY t.relname
  LOOP
    EXECUTE format('ALTER TABLE %I %s', v_table.relname, v_table.alters);
    -- A change of type drops the column's statistics; the planner needs them back at once.
    EXECUTE format('ANALYZE %I', v_table.relname);
    v_count := v_count + v_table.n;
  END LOOP;

  -- Made again in passes: a view whose base view is not back yet waits for the next pass (a view
  -- replaced later in its life may be older than the view it now reads).
  v_todo := v_names;
  WHILE coalesce(array_length(v_todo, 1), 0) > 0 LOOP
    v_left := '{}';
    FOR i IN 1 .. array_length(v_names, 1) LOOP
      CONTINUE WHEN NOT v_names[i] = ANY (v_todo);
      BEGIN
        EXECUTE format('CREATE VIEW %I%s', v_names[i], v_saved[i]);
      EXCEPTION WHEN undefined_table THEN
        v_left := v_left || v_names[i];
      END;
    END LOOP;
    IF coalesce(array_length(v_left, 1), 0) = array_length(v_todo, 1) THEN
      RAISE EXCEPTION 'views % cannot be made again', v_left;
    END IF;
    v_todo := v_left;
  END LOOP;
  RETURN v_count;
END
$$;
