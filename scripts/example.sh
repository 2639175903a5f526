#!/usr/bin/env bash
# Builds photred and reduces the bundled example night unattended, then shows
# the first lines of the report.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target photred >/dev/null
work=$(mktemp -d)
cp examples/night.obs "$work/"
(cd "$work" && "$OLDPWD/build/src/run/photred" night.obs night.red < "$OLDPWD/examples/answers.txt")
echo
echo "--- first lines of the report ($work/night.red) ---"
head -n 20 "$work/night.red"
