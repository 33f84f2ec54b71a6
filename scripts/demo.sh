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

# The cash-flow report of the demo company (1), today .. today + 30, opening balance from its
# bank accounts, overdue values and every forecast included.
mkdir -p "$top/out"
criteria=(--empresa-local 1 --saldo-automatico --vencidos --previsoes compras,gado,comissao,frete)
"$fluxo" --db "$url" relatorio "${criteria[@]}" --formato sintetico \
  --pdf "$top/out/fluxo_sintetico.pdf" --csv "$top/out/fluxo_sintetico.csv"
"$fluxo" --db "$url" relatorio "${criteria[@]}" --formato analitico \
  --pdf "$top/out/fluxo_analitico.pdf" --csv "$top/out/fluxo_analitico.csv"
# What the demo company realized over the last month (today - 30 .. today); the days of its
# reconciliation show the differences the demo leaves on purpose.
"$fluxo" --db "$url" relatorio --formato realizado --empresa-local 1 \
  --de "$(date -d '-30 days' +%d/%m/%Y)" --ate "$(date +%d/%m/%Y)" \
  --pdf "$top/out/fluxo_realizado.pdf" --csv "$top/out/fluxo_realizado.csv" \
  --xlsx "$top/out/fluxo_realizado.xlsx"
echo "demo: reports written: out/fluxo_sintetico.{pdf,csv} out/fluxo_analitico.{pdf,csv}" \
  "out/fluxo_realizado.{pdf,csv,xlsx}"

# The forecast the demo stored a week ago against what was realized since.
"$fluxo" --db "$url" relatorio --formato previsto-realizado --previsao "Previsão de demonstração" \
  --pdf "$top/out/previsto_realizado.pdf" --csv "$top/out/previsto_realizado.csv" \
  --xlsx "$top/out/previsto_realizado.xlsx" --grafico "$top/out/previsto_realizado.png"
echo "demo: forecast against realized written: out/previsto_realizado.{pdf,csv,xlsx,png}"

if [ -n "${DISPLAY:-}" ]; then
  echo "demo: opening the cash-flow window (close it to end the demo)"
  "$fluxo" --db "$url" gui || echo "demo: the window could not be opened"
fi
