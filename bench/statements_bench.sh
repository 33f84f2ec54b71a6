#!/usr/bin/env bash
# Loads the demo group at a scale (default 100, about a million titles) into the private cluster's
# database "fluxo_bench" (another scale N into "fluxo_bench_N", so that both stay loaded) and
# times every cash-flow statement against its floor. --user runs the statements logged in as that
# role (e.g. demo_gerente, granted the whole demo group, or demo_filial, granted two companies)
# instead of the administrator. --historico ANOS loads the same demo with ANOS years of settled
# history before it into a database of its own ("fluxo_bench_historico_ANOS", or
# "fluxo_bench_N_historico_ANOS") and compares every statement on the two in one run (server CPU
# time, in turn).
#   bench/statements_bench.sh [--scale N] [--runs N] [--only NAME] [--profile 0|1] [--user ROLE] [--min]
#                             [--historico ANOS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scale=100
runs=5
extra=()
user=""
grants=""
historico=""
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --only|--profile) extra+=("$1" "$2"); shift 2 ;;
    --min) extra+=("$1"); shift ;;
    --user) user=$2; shift 2 ;;
    --grants) grants=$2; shift 2 ;;
    --historico) historico=$2; shift 2
      case "$historico" in *[!0-9]*|"") echo "--historico: a whole number of years" >&2; exit 2 ;; esac ;;
    *) echo "usage: bench/statements_bench.sh [--scale N] [--runs N] [--only NAME] [--profile 0|1] [--user ROLE] [--min] | --grants ROLE | --historico ANOS" >&2; exit 2 ;;
  esac
done
build=${FLUXO_BUILD_DIR:-$top/build}
cmake --build "$build" --target fluxo_host statements_bench >/dev/null
case "$scale" in *[!0-9]*|"") echo "--scale: a whole number" >&2; exit 2 ;; esac
dbname=fluxo_bench
[ "$scale" = 100 ] || dbname=fluxo_bench_$scale
# prepara DATABASE ANOS DIA: the database made and its objects in place, holding the demo at
# the scale with ANOS years of settled history, loaded again unless it holds that already (and,
# when DIA is given, dated around that day: a load dates it around today)
prepara() {
  local db=$1 anos=$2 dia=${3:-} u feito
  FLUXO_DB_NAME=$db scripts/db.sh start >/dev/null
  u=$(FLUXO_DB_NAME=$db scripts/db.sh url)
  "$build/src/fluxo" --db "$u" db init >/dev/null
  feito=$(FLUXO_DB_NAME=$db scripts/db.sh psql -XAtq -c \
    "SELECT CASE WHEN to_regclass('kelvo_demo.carga') IS NULL THEN '' ELSE (SELECT coalesce(max(escala || '/' || anos_historico || '/' || hoje), '') FROM kelvo_demo.carga) END" 2>/dev/null || true)
  if [ "${feito%/*}" != "$scale/$anos" ] || { [ -n "$dia" ] && [ "${feito##*/}" != "$dia" ]; }; then
    echo "loading the demo group at scale $scale with $anos years of settled history into $db ..."
    if [ "$anos" = 0 ]; then
      "$build/src/fluxo" --db "$u" db demo --scale "$scale" --replace
    else
      "$build/src/fluxo" --db "$u" db demo --scale "$scale" --historico "$anos" --replace
    fi
    FLUXO_DB_NAME=$db scripts/db.sh psql -XAtq -c "VACUUM ANALYZE" >/dev/null
  fi
}
export FLUXO_DB_NAME=$dbname
url=$(scripts/db.sh url)
if [ -n "$historico" ]; then
  # both dated around the same day: today's
  prepara "$dbname" 0 "$(date +%F)"
else
  prepara "$dbname" 0
fi
if [ -n "$user" ]; then
  hoje=$(scripts/db.sh psql -XAtq -c "SELECT hoje, escala FROM kelvo_demo.carga")
  echo "demo scale ${hoje#*|}; statements run as $user"
  extra+=(--hoje "${hoje%|*}")
  url=$(scripts/db.sh url "$dbname" "$user")
fi
if [ -n "$historico" ]; then
  hdb=${dbname}_historico_$historico
  hoje=$(date +%F)
  prepara "$hdb" "$historico" "$hoje"
  hurl=$(FLUXO_DB_NAME=$hdb scripts/db.sh url)
  echo "server CPU time of each statement: first without history ($dbname), second with $historico years ($hdb)"
  "$build/bench/statements_bench" --db "$url" --compare "$hurl" --runs "$runs" --cpu --hoje "$hoje" \
    ${extra[@]+"${extra[@]}"}
  exit 0
fi
if [ -n "$grants" ]; then
  case "$grants" in *[!a-z0-9_]*) echo "--grants: a role name of lower-case letters, digits and _" >&2; exit 2 ;; esac
  bypass="${grants}_sem_politica"
  scripts/db.sh psql -XAtq -v ON_ERROR_STOP=1 <<SQL >/dev/null
DO \$\$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$bypass') THEN
    CREATE ROLE $bypass LOGIN BYPASSRLS IN ROLE kelvo_user;
  END IF;
END \$\$;
DELETE FROM kelvo.usuario_empresa WHERE usuario = '$bypass';
INSERT INTO kelvo.usuario_empresa (usuario, codigo_empresa)
SELECT '$bypass', codigo_empresa FROM kelvo.usuario_empresa WHERE usuario = '$grants';
SQL
  hoje=$(scripts/db.sh psql -XAtq -c "SELECT hoje FROM kelvo_demo.carga")
  echo "server CPU time of each statement: first without the check ($bypass), second with it ($grants)"
  "$build/bench/statements_bench" --db "$(scripts/db.sh url "$dbname" "$bypass")" \
    --compare "$(scripts/db.sh url "$dbname" "$grants")" --runs "$runs" --cpu --hoje "$hoje" \
    ${extra[@]+"${extra[@]}"}
  exit 0
fi
"$build/bench/statements_bench" --db "$url" --runs "$runs" ${extra[@]+"${extra[@]}"}
