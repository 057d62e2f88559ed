#!/usr/bin/env bash
# Installs what is missing, builds the release preset, runs the pass benchmark on Qt's offscreen
# platform, and puts its figures into docs/performance.md and its growth plot into
# docs/growth.png. Optional argument: the folder to fill the scenario directories in (/tmp).
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${SWAPTIDE_PACKAGES[@]}" util-linux gnuplot-nox
cd "$SWAPTIDE_ROOT"
cmake --preset release >/dev/null
# Only the bench and what it links: the rest of the release build is for test.sh and run.sh.
cmake --build --preset release --target swaptide-bench

output="$SWAPTIDE_ROOT/build/release/bench/last-run.md"
doc="$SWAPTIDE_ROOT/docs/performance.md"
# A station sorts in its operator's language, not in the C locale; Qt carries its own locale
# data, so this holds even where the system has no such locale installed.
QT_QPA_PLATFORM=offscreen LC_ALL=en_US.UTF-8 \
  "$SWAPTIDE_ROOT/build/release/bench/swaptide-bench" "${1:-/tmp}" | tee "$output"

# The figures replace what stands between the two markers of the document.
awk -v figures="$output" '
  /<!-- last run: begin -->/ { print; while ((getline line < figures) > 0) print line; skip = 1; next }
  /<!-- last run: end -->/ { skip = 0 }
  !skip' "$doc" > "$doc.new"
mv "$doc.new" "$doc"
gnuplot -e "data='$output'; out='$SWAPTIDE_ROOT/docs/growth.png'" "$SWAPTIDE_ROOT/bench/growth.gp"
