#!/usr/bin/env bash
# The reports of one build against those of another, to the byte.
#
#   scripts/compara_saidas.sh gera DIR      writes every report `fluxo relatorio` offers into DIR
#   scripts/compara_saidas.sh compara A B   compares two such folders; exit status 1 on any difference
#
# gera runs the build in $FLUXO_BUILD_DIR (default ./build) on a database of its own
# (fluxo_compara, dropped and made again) in the private cluster of scripts/db.sh, with the demo
# group loaded around a fixed day ($COMPARA_DIA, default 2026-12-15; seed $COMPARA_SEMENTE,
# default 1; scale $COMPARA_ESCALA, default 1), so two runs of it hold the same rows. Each
# profile (synthetic, analytic in its three orderings, analytic with the summaries by financial
# group; the local companies 1 and 2, whose settings give the two synthetic layouts, and all of
# them; the defaults, and overdue values with every forecast; a company list; an earlier base
# date; the opening balance from the bank accounts) is written as PDF, CSV and xlsx.
#
# compara reads each PDF back with `pdftotext -bbox` (every word and its place), the CSV as bytes
# and each workbook's cells with openpyxl (value, type and number format of every cell, the
# column widths, the frozen panes and the filter); the moment of emission, the only thing that
# differs between two runs of the same build, is left out of the comparison.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

uso() {
  echo "uso: scripts/compara_saidas.sh gera DIR | compara A B" >&2
  exit 2
}

gera() {
  local out=$1
  local build=${FLUXO_BUILD_DIR:-$top/build}
  local fluxo="$build/src/fluxo"
  local dia=${COMPARA_DIA:-2026-12-15} semente=${COMPARA_SEMENTE:-1} escala=${COMPARA_ESCALA:-1}
  [ -x "$fluxo" ] || { echo "compara_saidas: $fluxo not built" >&2; exit 2; }
  mkdir -p "$out"
  out=$(cd "$out" && pwd)

  (cd "$top" && scripts/db.sh start >/dev/null)
  local admin db
  admin=$(cd "$top" && scripts/db.sh url postgres)
  PGOPTIONS="-c client_min_messages=warning" psql "$admin" -XAtq -v ON_ERROR_STOP=1 -c "DROP DATABASE IF EXISTS fluxo_compara" \
    -c "CREATE DATABASE fluxo_compara" >/dev/null
  db=$(cd "$top" && scripts/db.sh url fluxo_compara)
  "$fluxo" --db "$db" db init >/dev/null
  # the demo of a fixed day: `fluxo db demo` dates it around today
  psql "$db" -XAtq -v ON_ERROR_STOP=1 >/dev/null <<SQL
SET client_min_messages = warning;
SELECT count(*) FROM kelvo_demo.carregar($escala, $semente, DATE '$dia');
ANALYZE;
SQL

  local d0 d1 b0 b1 b2
  d0=$(date -d "$dia" +%d/%m/%Y)
  d1=$(date -d "$dia + 30 days" +%d/%m/%Y)
  b0=$(date -d "$dia - 25 days" +%d/%m/%Y)
  b1=$(date -d "$dia - 20 days" +%d/%m/%Y)
  b2=$(date -d "$dia + 10 days" +%d/%m/%Y)
  local periodo=(--de "$d0" --ate "$d1" --data-base "$d0")
  # shellcheck disable=SC2054  # the forecasts are one value, separated by commas
  local tudo=(--vencidos --previsoes compras,gado,comissao,frete)

  # name, then the options of the run
  local perfis=()
  for emp in 1 2 0; do
    perfis+=("e${emp}_sintetico|--empresa-local $emp --formato sintetico")
    perfis+=("e${emp}_sintetico_tudo|--empresa-local $emp --formato sintetico ${tudo[*]}")
    perfis+=("e${emp}_analitico|--empresa-local $emp --formato analitico")
    perfis+=("e${emp}_analitico_tudo|--empresa-local $emp --formato analitico ${tudo[*]}")
    perfis+=("e${emp}_resumo|--empresa-local $emp --formato analitico --resumo")
    perfis+=("e${emp}_resumo_tudo|--empresa-local $emp --formato analitico --resumo ${tudo[*]}")
  done
  perfis+=("e1_entidade_tudo|--empresa-local 1 --formato analitico --ordenacao entidade ${tudo[*]}")
  perfis+=("e1_data_tudo|--empresa-local 1 --formato analitico --ordenacao data ${tudo[*]}")
  perfis+=("e0_empresas_tudo|--empresa-local 0 --empresas 1,3,4 --formato sintetico ${tudo[*]}")
  perfis+=("e0_empresas_resumo_tudo|--empresa-local 0 --empresas 2,5 --formato analitico --resumo ${tudo[*]}")
  perfis+=("e1_saldo_automatico|--empresa-local 1 --formato sintetico --saldo-automatico ${tudo[*]}")

  local n=0 nome opcoes
  # one report into NAME.pdf, .csv, .xlsx; the command's messages only when it fails
  relatorio() {
    local nome=$1
    shift
    if ! "$fluxo" --db "$db" relatorio "$@" --pdf "$out/$nome.pdf" --csv "$out/$nome.csv" \
        --xlsx "$out/$nome.xlsx" 2>"$out/.erro"; then
      echo "compara_saidas: the report $nome failed:" >&2
      cat "$out/.erro" >&2
      exit 1
    fi
    rm -f "$out/.erro"
    n=$((n + 1))
  }
  for p in "${perfis[@]}"; do
    nome=${p%%|*}
    opcoes=${p#*|}
    # shellcheck disable=SC2086  # the options of a profile are words
    relatorio "$nome" "${periodo[@]}" $opcoes
  done
  # an earlier base date: settlements after it, titles issued later left out
  for emp in 1 0; do
    relatorio "base_e${emp}_sintetico" --de "$b1" --ate "$b2" --data-base "$b0" \
      --empresa-local "$emp" --formato sintetico "${tudo[@]}"
    relatorio "base_e${emp}_resumo" --de "$b1" --ate "$b2" --data-base "$b0" \
      --empresa-local "$emp" --formato analitico --resumo "${tudo[@]}"
  done
  echo "compara_saidas: $n reports (PDF, CSV, xlsx) of the demo of $dia written into $out"
}

# The comparable text of one output: the PDF's words with their boxes, the CSV itself, the
# workbook's cells; the moment of emission masked.
normaliza() {
  local f=$1
  case "$f" in
    *.pdf)
      pdftotext -bbox "$f" - | sed -E \
        -e '/<meta name="(CreationDate|ModDate)"/d' \
        -e 's#>[0-9]{2}:[0-9]{2}(:[0-9]{2})?</word>#>HH:MM</word>#'
      ;;
    *.csv) cat "$f" ;;
    *.xlsx)
      /usr/bin/python3 - "$f" <<'PY'
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('sheets', wb.sheetnames)
for ws in wb.worksheets:
    print('sheet', ws.title, 'frozen', ws.freeze_panes, 'filter', ws.auto_filter.ref)
    for d in sorted(ws.column_dimensions.values(), key=lambda d: d.min or 0):
        if d.width and d.customWidth:
            print('width', d.min, d.max, d.width)
    emissao = False
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            v = repr(c.value)
            if emissao and c.column > 1:
                v = '<emission>'
            print(c.coordinate, type(c.value).__name__, c.number_format, v)
            if c.column == 1:
                emissao = c.value == 'Emissão'
        emissao = False
PY
      ;;
  esac
}

compara() {
  local a=$1 b=$2 diferentes=0 f nome
  if [ ! -d "$a" ] || [ ! -d "$b" ]; then uso; fi
  local lista
  lista=$( (cd "$a" && ls; cd "$b" && ls) | sort -u)
  for nome in $lista; do
    if [ ! -f "$a/$nome" ] || [ ! -f "$b/$nome" ]; then
      echo "only in one folder: $nome"
      diferentes=1
      continue
    fi
    if ! diff -u --label "$a/$nome" --label "$b/$nome" <(normaliza "$a/$nome") \
        <(normaliza "$b/$nome") >/tmp/compara_saidas.$$ 2>&1; then
      head -n 40 /tmp/compara_saidas.$$
      diferentes=1
    fi
  done
  rm -f /tmp/compara_saidas.$$
  if [ "$diferentes" = 0 ]; then
    echo "compara_saidas: equal ($(echo "$lista" | wc -w) files)"
  else
    echo "compara_saidas: DIFFERENT"
    exit 1
  fi
}

case "${1:-}" in
  gera) [ $# -eq 2 ] || uso; gera "$2" ;;
  compara) [ $# -eq 3 ] || uso; compara "$2" "$3" ;;
  *) uso ;;
esac
