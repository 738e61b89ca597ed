#!/usr/bin/env bash
# Installs what building and running the editor needs when it is missing,
# builds the editor alone (no tests) and starts it on the X display in
# DISPLAY. It opens in the sample folder, whose Icons/ give the palette
# buttons their pictures. ./test.sh installs and builds the rest.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

if [ ! -x build/editor/app/ombrel ]; then
    echo "First run: installing what is missing and building the editor takes" \
        "a few minutes (3 on two cores); later runs start at once."
fi
ombrel_install "${ombrel_run_packages[@]}"
ombrel_build editor ombrel
cd resources/sample
exec ../../build/editor/app/ombrel
