#!/usr/bin/env bash
# Installs with apt-get what building, running and testing need; skips what is there.
# Safe to run again.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make dpkg-dev file
  qt6-base-dev qt6-base-dev-tools libqt6sql6-psql qt6-charts-dev qt6-svg-dev
  libxlsxwriter-dev libpq-dev libhpdf-dev libfontconfig-dev
  libgtest-dev libgmock-dev
  postgresql-15 postgresql-client-15
  xvfb xauth fonts-liberation2 poppler-utils python3 python3-openpyxl unzip
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: everything is installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
echo "setup: done"
