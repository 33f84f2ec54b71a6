#!/usr/bin/env bash
# The main job: set-up, build, the private cluster, the suite's database with the demo company,
# then what the library shows: the cash-flow reports written into out/, and the window when a
# display is present.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/setup.sh
scripts/build.sh
scripts/db.sh start
url=$(scripts/db.sh url)
fluxo="${FLUXO_BUILD_DIR:-$top/build}/src/fluxo"

"$fluxo" --db "$url" db init
"$fluxo" --db "$url" db demo --replace

echo
echo "demo: the suite's database is loaded: $url"
echo "demo: psql:   scripts/db.sh psql"
echo "demo: fluxo:  $fluxo --db '$url' <command>"
