# Sourced by the other scripts: where this checkout's build and private servers live.
# The private PostgreSQL's folder and port are derived from the checkout's path, so two
# checkouts on one machine never share a cluster.
JVR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JVR_BUILD_DIR=${JVR_BUILD_DIR:-$JVR_ROOT/build}
_jvr_hash=$(printf '%s' "$JVR_ROOT" | sha1sum | cut -c1-10)
JVR_STATE_DIR=${JVR_STATE_DIR:-/var/tmp/jvr-$_jvr_hash}
JVR_PG_DIR=$JVR_STATE_DIR/pg
JVR_PG_HOST=127.0.0.1
# Below the kernel's range of outgoing ports (32768 up), so a client connection never holds it.
JVR_PG_PORT=${JVR_PG_PORT:-$((20000 + 0x${_jvr_hash:0:4} % 12000))}
JVR_PG_BIN=/usr/lib/postgresql/15/bin
JVR_PG_OS_USER=postgres
JVR_WEB_DB=${JVR_WEB_DB:-jvr_web}
JVR_YD_DB=${JVR_YD_DB:-jvr_yd}
JVR_SCHEMA=jvr_exch
# How much every login may hold in temporary files at once (a sort or a hash larger than its memory),
# set by the installer: db/README.md gives the programs' largest work beside it.
JVR_TEMP_FILE_LIMIT=${JVR_TEMP_FILE_LIMIT:-256MB}
export JVR_TEMP_FILE_LIMIT JVR_ROOT JVR_BUILD_DIR JVR_STATE_DIR JVR_PG_DIR JVR_PG_HOST JVR_PG_PORT JVR_PG_BIN \
       JVR_PG_OS_USER JVR_WEB_DB JVR_YD_DB JVR_SCHEMA

# Passwords of the database roles, made once per cluster from a random source (mode 0640).
jvr_load_credentials() {
  local file=$JVR_STATE_DIR/credentials
  if [ ! -f "$file" ]; then
    mkdir -p "$JVR_STATE_DIR"
    chmod 0755 "$JVR_STATE_DIR"
    (umask 027
     printf 'JVR_WEB_USER=jvr_web\nJVR_WEB_PASSWORD=%s\nJVR_YD_USER=jvr_yd\nJVR_YD_PASSWORD=%s\nJVR_PG_SUPERPASSWORD=%s\n' \
       "$(openssl rand -hex 16)" "$(openssl rand -hex 16)" "$(openssl rand -hex 16)" > "$file")
  fi
  # The YD exchange services' login came later: add it once.
  if ! grep -q '^JVR_YD_EXCH_PASSWORD=' "$file"; then
    (umask 027
     printf 'JVR_YD_EXCH_USER=jvr_yd_exch\nJVR_YD_EXCH_PASSWORD=%s\n' "$(openssl rand -hex 16)" >> "$file")
  fi
  # Each database has an administration login of its own, so that no login but the superuser signs
  # in to both: jvr_user the web database's, jvr_yd_user the YD database's. A file of an earlier
  # version named jvr_user for both (JVR_YD_ADMIN_*): jvr_user keeps its password under the web
  # side's names, and the YD side's login gets one of its own; the later lines are the ones read.
  if ! grep -q '^JVR_WEB_ADMIN_PASSWORD=' "$file"; then
    local kept
    kept=$(sed -n 's/^JVR_YD_ADMIN_PASSWORD=//p' "$file" | tail -n 1)
    (umask 027
     printf 'JVR_WEB_ADMIN_USER=jvr_user\nJVR_WEB_ADMIN_PASSWORD=%s\nJVR_YD_ADMIN_USER=jvr_yd_user\nJVR_YD_ADMIN_PASSWORD=%s\n' \
       "${kept:-$(openssl rand -hex 16)}" "$(openssl rand -hex 16)" >> "$file")
  fi
  # The web side's logins besides the owner and its administration login: the operator, the regional
  # administrators' login and the web services' login.
  if ! grep -q '^JVR_WEB_OPERATOR_PASSWORD=' "$file"; then
    (umask 027
     printf 'JVR_WEB_OPERATOR_USER=jvr_operator\nJVR_WEB_OPERATOR_PASSWORD=%s\nJVR_WEB_MANAGER_USER=wge_sfehxqn\nJVR_WEB_MANAGER_PASSWORD=%s\nJVR_WEB_EXCH_USER=jvr_web_exch\nJVR_WEB_EXCH_PASSWORD=%s\n' \
       "$(openssl rand -hex 16)" "$(openssl rand -hex 16)" "$(openssl rand -hex 16)" >> "$file")
  fi
  # The web portal's login reads the portal's secret parameters; it came later: add it once.
  if ! grep -q '^JVR_WEB_PORTAL_PASSWORD=' "$file"; then
    (umask 027
     printf 'JVR_WEB_PORTAL_USER=jvr_portal\nJVR_WEB_PORTAL_PASSWORD=%s\n' "$(openssl rand -hex 16)" >> "$file")
  fi
  # shellcheck disable=SC1090
  . "$file"
  export JVR_WEB_USER JVR_WEB_PASSWORD JVR_YD_USER JVR_YD_PASSWORD JVR_PG_SUPERPASSWORD \
         JVR_WEB_ADMIN_USER JVR_WEB_ADMIN_PASSWORD JVR_YD_ADMIN_USER JVR_YD_ADMIN_PASSWORD JVR_YD_EXCH_USER JVR_YD_EXCH_PASSWORD \
         JVR_WEB_OPERATOR_USER JVR_WEB_OPERATOR_PASSWORD JVR_WEB_MANAGER_USER JVR_WEB_MANAGER_PASSWORD \
         JVR_WEB_EXCH_USER JVR_WEB_EXCH_PASSWORD JVR_WEB_PORTAL_USER JVR_WEB_PORTAL_PASSWORD
}

# Runs a command as the operating-system owner of the cluster (initdb refuses root).
jvr_as_pg() {
  if [ "$(id -un)" = "$JVR_PG_OS_USER" ]; then "$@"; else runuser -u "$JVR_PG_OS_USER" -- "$@"; fi
}

# psql as the cluster's superuser over the private socket. Its path is pg_catalog and its own
# temporary objects only, whatever a database's default: the owners write their schema and public,
# and a function or operator of theirs found first (or making a call ambiguous) would run as the
# superuser or stop the install. So what it runs names every object of the project with its schema.
# Nor does any other default a database's owner may give (ALTER DATABASE ... SET, any time, also
# from code of his that runs during the install) change what its SQL does: a role taking the
# superuser's place, read-only or serializable transactions, timeouts, sessions ended by their
# first error, string literals read another way, identifiers quoted, function bodies unchecked,
# "= NULL" read as IS NULL, another reading of dates, numbers, bytea or XML, PL/pgSQL's warnings
# made errors or its assertions skipped, a GIN search cut short, views refused, a library loaded,
# objects made in another tablespace. Those it starts with (JVR_SUPER_OPTIONS) take precedence over
# every database's default. The rest change speed or the text of messages alone.
JVR_SUPER_OPTIONS="-c client_min_messages=warning -c search_path=pg_catalog,pg_temp -c role=none \
-c default_transaction_read_only=off -c default_transaction_isolation=read\\ committed \
-c default_transaction_deferrable=off -c statement_timeout=0 -c lock_timeout=0 \
-c idle_in_transaction_session_timeout=0 -c idle_session_timeout=0 -c exit_on_error=off \
-c standard_conforming_strings=on -c backslash_quote=safe_encoding -c quote_all_identifiers=off \
-c check_function_bodies=on -c transform_null_equals=off -c array_nulls=on \
-c DateStyle=ISO,MDY -c IntervalStyle=postgres -c timezone_abbreviations=Default -c lc_messages=C \
-c lc_monetary=C -c lc_numeric=C -c lc_time=C -c bytea_output=hex -c xmloption=content -c xmlbinary=base64 \
-c extra_float_digits=1 -c gin_fuzzy_search_limit=0 -c plpgsql.extra_errors=none \
-c plpgsql.extra_warnings=none -c plpgsql.check_asserts=on -c restrict_nonsystem_relation_kind= \
-c local_preload_libraries= -c default_tablespace= -c temp_tablespaces= -c default_table_access_method=heap \
-c force_parallel_mode=off -c password_encryption=scram-sha-256"
export JVR_SUPER_OPTIONS
jvr_psql_super() {
  PGOPTIONS=$JVR_SUPER_OPTIONS jvr_as_pg "$JVR_PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$JVR_PG_DIR/run" -p "$JVR_PG_PORT" -U postgres "$@"
}

# The SCRAM-SHA-256 verifier of a role's password, made on this side by libpq over the superuser's
# socket (tools/password_verifier.cpp; the password goes on its standard input, never on a command
# line): jvr_password_verifier ROLE PASSWORD. What the installer sends instead of the password.
jvr_password_verifier() {
  local tool=$JVR_BUILD_DIR/tools/jvr-password-verifier
  [ -x "$tool" ] || { echo "jvr_password_verifier: $tool is not built (cmake --build build --target jvr-password-verifier)" >&2; return 1; }
  printf '%s\n' "$2" | PGHOST=$JVR_PG_DIR/run PGPORT=$JVR_PG_PORT PGUSER=postgres PGDATABASE=postgres \
    PGOPTIONS=$JVR_SUPER_OPTIONS jvr_as_pg "$tool" "$1"
}

# The advisory functions each login of a side may call (db/superuser/advisory_grants.txt), as
# "function login" pairs separated by commas: jvr_advisory_grants web|yd.
jvr_advisory_grants() {
  local side function login pairs=
  while read -r side function login; do
    if [ "$side" = "$1" ]; then pairs+="$function ${!login}, "; fi
  done < <(grep -v '^[[:space:]]*\(#\|$\)' "$JVR_ROOT/db/superuser/advisory_grants.txt")
  printf '%s' "${pairs%, }"
}

# psql as a login with its password over the cluster's port: jvr_psql_as USER PASSWORD DATABASE ARGS...
jvr_psql_as() {
  local user=$1 password=$2 database=$3
  shift 3
  PGPASSWORD=$password PGOPTIONS="-c client_min_messages=warning" "$JVR_PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 \
    -h "$JVR_PG_HOST" -p "$JVR_PG_PORT" -U "$user" -d "$database" "$@"
}

# Loads the demo files of one database (db/<side>/seed/*.sql, in name order, each in one
# transaction) as that database's owner: jvr_load_seed SIDE USER PASSWORD DATABASE.
jvr_load_seed() {
  local side=$1 user=$2 password=$3 database=$4 f
  for f in "$JVR_ROOT"/db/"$side"/seed/*.sql; do
    [ -e "$f" ] || continue
    jvr_psql_as "$user" "$password" "$database" -1 -c "SET search_path = $JVR_SCHEMA, oracle, public" \
      -f "$f" >/dev/null || { echo "seed-$side: $f failed" >&2; return 1; }
  done
}
