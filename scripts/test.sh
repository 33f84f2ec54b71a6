#!/usr/bin/env bash
# Runs every test: set-up, build, a throw-away private cluster with the suite's schema as a
# template database, ctest, cluster stopped again. Exits with the status of the tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/setup.sh
scripts/build.sh

export FLUXO_PG_DIR
FLUXO_PG_DIR=$(mktemp -d /tmp/fluxo-test-XXXXXX)
chmod 755 "$FLUXO_PG_DIR"
export FLUXO_DB_NAME=fluxo_template
cleanup() {
  scripts/db.sh stop >/dev/null 2>&1 || true
  rm -rf "$FLUXO_PG_DIR"
}
trap cleanup EXIT

scripts/db.sh start
url=$(scripts/db.sh url)
build=${FLUXO_BUILD_DIR:-$top/build}
# The suite's objects belong to a login role that is not a superuser, as in a real deployment:
# the superuser only makes the role and hands it the database; the role runs db init.
owner=kelvo_dono
scripts/db.sh psql -XAtq -v ON_ERROR_STOP=1 >/dev/null <<SQL
DO \$\$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$owner') THEN
        CREATE ROLE $owner LOGIN NOSUPERUSER CREATEROLE;
    END IF;
END
\$\$;
ALTER DATABASE $FLUXO_DB_NAME OWNER TO $owner;
SQL
"$build/src/fluxo" --db "$(scripts/db.sh url "$FLUXO_DB_NAME" "$owner")" db init
export FLUXO_TEST_DB="$url"
export QT_QPA_PLATFORM=offscreen

status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@") || status=$?
exit $status
