-- The list routines of the YD-to-web export that read the changes of one table in a package.

\ir ../common/store_routine.sql

-- `p_routine(p_package_id text)` of a table whose rows carry change_seq: the rows that changed
-- within the package's window, in the order of their changes, in the columns `p_result` (as
-- RETURNS TABLE lists them). Each is the table's column of its name, except operation_id: 2 for
-- a row marked deleted, 1 for any other.
CREATE OR REPLACE FUNCTION yd_make_change_list(p_routine text, p_table regclass, p_result text)
RETURNS void LANGUAGE plpgsql AS $make$
BEGIN
  EXECUTE format($f$CREATE OR REPLACE FUNCTION %I(p_package_id text)
RETURNS TABLE (%s)
LANGUAGE sql STABLE AS $body$
  SELECT %s
    FROM %s r JOIN jvr_out_package p ON p.package_id = p_package_id
   WHERE r.change_seq > p.seq_from AND r.change_seq <= p.seq_to
   ORDER BY r.change_seq
$body$
$f$, p_routine, p_result,
     (SELECT string_agg(CASE WHEN c = 'operation_id' THEN 'CASE WHEN r.is_deleted = 1 THEN 2 ELSE 1 END'
                             ELSE format('r.%I', c) END, ', ' ORDER BY n)
        FROM unnest(jvr_exp_utils__param_names(p_result)) WITH ORDINALITY a (c, n)),
     p_table);
END $make$;
