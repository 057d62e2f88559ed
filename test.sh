#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the optimised build, once more
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows build under Wine; the
# package also runs under a real systemd.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${SWAPTIDE_PACKAGES[@]}" "${SWAPTIDE_TEST_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen

build_preset release
# A failing test's output goes into CI's log; said here as well as in the presets, so that
# neither alone can lose it.
ctest --preset release -j2 --no-tests=error --output-on-failure
# The quick start's other command: what run.sh builds, it starts.
"$SWAPTIDE_ROOT/tests/run_script_check.sh"
# The package as a station runs it, under a real systemd: a fresh Debian root booted in
# systemd-nspawn, about two minutes, half of it the root's debootstrap.
"$SWAPTIDE_ROOT/tests/systemd/service_stage.sh" "$SWAPTIDE_ROOT/build/release"

build_preset sanitize
# Leaks inside the system's own libraries (fonts, Qt's plugin loader) are not ours to fix.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$SWAPTIDE_ROOT/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset sanitize -j2 --no-tests=error --output-on-failure

# The Windows build, its tests run under Wine in a prefix of its own, made while the build runs.
export WINEPREFIX="$SWAPTIDE_ROOT/build/windows/wine-prefix" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true' EXIT
"$SWAPTIDE_ROOT/scripts/wine_prefix.sh" &
making_prefix=$!
build_preset windows
wait "$making_prefix"
ctest --preset windows -j2 --no-tests=error --output-on-failure
