#!/usr/bin/env bash
# The lists of JVRAdmin that keep to the session's emitents, as jvr_user and as wge_sfehxqn signed in
# as manager 9701, over bench/regional_lists_data.sql (loaded by the web owner after the demo data).
# usage: regional_lists.sh [lists file]; prints list|jvr_user ms|9701 ms (EXPLAIN ANALYZE execution time,
# median of the last 5 of 6 runs in one session)
cd "$(dirname "$0")/.." && . scripts/env.sh && jvr_load_credentials
run() { # login password prelude sql
  { echo "$3;"; for i in 1 2 3 4 5 6; do echo "EXPLAIN (ANALYZE, FORMAT JSON) $4;"; done; } |
    PGPASSWORD=$2 psql -qAt -h $JVR_PG_HOST -p $JVR_PG_PORT -U $1 -d jvr_web 2>&1 | tr -d '\n' |
    grep -o '"Execution Time": [0-9.]*' | awk '{print $3}' | tail -5 | sort -n | sed -n 3p
}
while IFS='|' read -r name sql; do
  u=$(run jvr_user "$JVR_YD_ADMIN_PASSWORD" "SELECT 1" "$sql")
  m=$(run wge_sfehxqn "$JVR_WEB_MANAGER_PASSWORD" "SELECT jvr_exch.jvr_utils__authentication_manager(9701, 'North-2026')" "$sql")
  echo "$name|$u|$m"
done < "${1:-$(dirname "$0")/regional_lists.txt}"
