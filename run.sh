#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it. It opens in the
# sample folder, whose Icons/ give the palette buttons their pictures.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

ombrel_install "${ombrel_build_packages[@]}"
ombrel_build default ombrel
cd resources/sample
exec ../../build/default/app/ombrel
