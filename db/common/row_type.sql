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
