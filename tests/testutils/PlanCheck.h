#pragma once

// The plan checks' walk over the planner's own plans (EXPLAIN in JSON). It names every
// sequential scan of a large table, as "path on table" lines: either every one, or only those
// inside a per-row loop (a correlated subquery, or the inner side of a nested loop over more
// than one outer row that is not cached, hashed or materialised).

namespace jvr::test {

// Creates, for the session:
//   pg_temp.seq_scans_in_plan(p_plan json, p_tables text[], p_per_row_only boolean)
//     over one plan node (the "Plan" of an EXPLAIN or of auto_explain's JSON);
//   pg_temp.per_row_seq_scans(p_query text, p_tables text[])
//     the per-row scans in the plan of `p_query`;
//   pg_temp.seq_scans(p_query text, p_tables text[])
//     every scan of those tables in the plan of `p_query`.
inline constexpr const char* kPlanScansSql = R"SQL(
CREATE OR REPLACE FUNCTION pg_temp.seq_scans_in_plan(p_plan json, p_tables text[], p_per_row_only boolean)
RETURNS SETOF text LANGUAGE sql AS $$
  WITH RECURSIVE node (n, per_row, path) AS (
    SELECT p_plan, false, p_plan ->> 'Node Type'
    UNION ALL
    SELECT c.child,
           CASE WHEN c.child ->> 'Node Type' IN ('Hash', 'Materialize') THEN false
                ELSE node.per_row OR c.child ->> 'Parent Relationship' = 'SubPlan'
                     OR (node.n ->> 'Node Type' = 'Nested Loop' AND c.child ->> 'Parent Relationship' = 'Inner'
                         AND (node.n -> 'Plans' -> 0 ->> 'Plan Rows')::float8 > 1)
           END,
           node.path || ' > ' || (c.child ->> 'Node Type')
      FROM node, json_array_elements(node.n -> 'Plans') c (child)
  )
  SELECT node.path || ' on ' || (node.n ->> 'Relation Name') FROM node
   WHERE (node.per_row OR NOT p_per_row_only) AND node.n ->> 'Node Type' = 'Seq Scan'
     AND node.n ->> 'Relation Name' = ANY (p_tables);
$$;

CREATE OR REPLACE FUNCTION pg_temp.per_row_seq_scans(p_query text, p_tables text[]) RETURNS SETOF text
LANGUAGE plpgsql AS $$
DECLARE
  v_plan json;
BEGIN
  EXECUTE 'EXPLAIN (FORMAT JSON) ' || p_query INTO v_plan;
  RETURN QUERY SELECT * FROM pg_temp.seq_scans_in_plan(v_plan -> 0 -> 'Plan', p_tables, true);
END
$$;

CREATE OR REPLACE FUNCTION pg_temp.seq_scans(p_query text, p_tables text[]) RETURNS SETOF text
LANGUAGE plpgsql AS $$
DECLARE
  v_plan json;
BEGIN
  EXECUTE 'EXPLAIN (FORMAT JSON) ' || p_query INTO v_plan;
  RETURN QUERY SELECT * FROM pg_temp.seq_scans_in_plan(v_plan -> 0 -> 'Plan', p_tables, false);
END
$$;
)SQL";

}  // namespace jvr::test
