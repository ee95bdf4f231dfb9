#!/usr/bin/env bash
# The screenshot tour's own databases, built afresh from the schema files before each tour: the
# tour loads its demo data there, and no other test's rows can appear in its pictures, whichever
# tests ran before it or beside it. The logins are the cluster's, as in the test databases.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export JVR_WEB_DB=${1:?web database} JVR_YD_DB=${2:?YD database}
. "$root/scripts/env.sh"
jvr_load_credentials
jvr_psql_super -d postgres -c "DROP DATABASE IF EXISTS $JVR_WEB_DB WITH (FORCE)" \
  -c "DROP DATABASE IF EXISTS $JVR_YD_DB WITH (FORCE)" >/dev/null
"$root/scripts/db-install.sh" >/dev/null
echo "tour databases: $JVR_WEB_DB and $JVR_YD_DB built from the schema files"
