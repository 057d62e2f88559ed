#!/usr/bin/env bash
# Installs what is missing, builds the release preset, runs the pass benchmark on Qt's offscreen
# platform, and puts its figures into docs/performance.md and its growth plot into
# docs/growth.png. Optional arguments: --arrivals, to run the arrival scenario instead (about eight
# minutes) into the Arrivals section, or --window, to probe the window during a pass (seconds)
# into the section on it; the folder to fill the scenario directories in (/tmp).
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${SWAPTIDE_PACKAGES[@]}" util-linux gnuplot-nox
cd "$SWAPTIDE_ROOT"
cmake --preset release >/dev/null
# Only the bench and what it links: the rest of the release build is for test.sh and run.sh.
cmake --build --preset release --target swaptide-bench

doc="$SWAPTIDE_ROOT/docs/performance.md"
echo "bench.sh: the figures go into $doc and docs/growth.png of this clone" \
  "(git checkout docs/ puts them back)" >&2
# Puts the file $2 in place of what stands between the markers "<!-- $1: begin/end -->" of the
# document.
replace_between() {
  awk -v figures="$2" -v begin="<!-- $1: begin -->" -v end="<!-- $1: end -->" '
    $0 == begin { print; while ((getline line < figures) > 0) print line; skip = 1; next }
    $0 == end { skip = 0 }
    !skip' "$doc" > "$doc.new"
  mv "$doc.new" "$doc"
}

if [ "${1:-}" = --window ]; then
  output="$SWAPTIDE_ROOT/build/release/bench/window.md"
  QT_QPA_PLATFORM=offscreen LC_ALL=en_US.UTF-8 \
    "$SWAPTIDE_ROOT/build/release/bench/swaptide-bench" --window "${2:-/tmp}" | tee "$output"
  replace_between window "$output"
  exit
fi

if [ "${1:-}" = --arrivals ]; then
  output="$SWAPTIDE_ROOT/build/release/bench/arrivals.md"
  "$SWAPTIDE_ROOT/build/release/bench/swaptide-bench" --arrivals "${2:-/tmp}" | tee "$output"
  replace_between arrivals "$output"
  echo "bench.sh: rewrote the Arrivals figures in $doc" >&2
  exit
fi

output="$SWAPTIDE_ROOT/build/release/bench/last-run.md"
# A station sorts in its operator's language, not in the C locale; names are sorted by ICU, which
# carries its own locale data, so this holds even where the system has no such locale installed.
QT_QPA_PLATFORM=offscreen LC_ALL=en_US.UTF-8 \
  "$SWAPTIDE_ROOT/build/release/bench/swaptide-bench" "${1:-/tmp}" | tee "$output"

replace_between "last run" "$output"
gnuplot -e "data='$output'; out='$SWAPTIDE_ROOT/docs/growth.png'" "$SWAPTIDE_ROOT/bench/growth.gp"
echo "bench.sh: rewrote the Last run figures in $doc and docs/growth.png" >&2
