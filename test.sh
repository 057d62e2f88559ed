#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${SWAPTIDE_PACKAGES[@]}"
build_preset release
export QT_QPA_PLATFORM=offscreen
ctest --preset release -j2
