#!/usr/bin/env bash
# Builds photred and reduces the bundled example night unattended, as an
# operator would with the answers in examples/answers.txt, in a fresh
# temporary directory; then shows the first lines of the report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build-example"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Only photred itself: the example needs no test framework.
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target photred -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
work=$(mktemp -d)
cp "$root/examples/night.obs" "$work/"
cd "$work"
"$build/src/run/photred" night.obs night.red < "$root/examples/answers.txt"
echo
echo "--- the first lines of the report $work/night.red ---"
head -n 12 night.red | tr -d '\r'
echo "--- $(grep -c 'FILTER' night.red) sections, $(wc -l < night.red) lines ---"
