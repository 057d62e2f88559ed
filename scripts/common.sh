# Shared by run.sh, test.sh and bench.sh: install what the build needs, then configure and build.
set -euo pipefail

SWAPTIDE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the program needs to build and run: what run.sh installs.
SWAPTIDE_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libsqlite3-dev
  fonts-dejavu-core)
# Qt's SVG plugins draw the window icon.
SWAPTIDE_PACKAGES+=(libqt6svg6)
# ICU sorts names in the user's locale and folds letter case for the settings store.
SWAPTIDE_PACKAGES+=(libicu-dev)
# libsystemd's sd_notify tells a supervising systemd the service is ready, at work and stopping.
SWAPTIDE_PACKAGES+=(libsystemd-dev)

# What the tests need besides: what test.sh installs too.
SWAPTIDE_TEST_PACKAGES=(libgtest-dev sqlite3 dpkg-dev)
# CPack's Debian package generator reads what it packs with file(1), which a minimal system lacks.
SWAPTIDE_TEST_PACKAGES+=(file)
# The locale sources localedef compiles the title tests' locales from.
SWAPTIDE_TEST_PACKAGES+=(locales)
# The package test checks the Debian package with Debian's own checker, the menu-entry and
# AppStream validators and Debian's parser of machine-readable copyright files.
SWAPTIDE_TEST_PACKAGES+=(lintian desktop-file-utils appstream python3-debian)
# The desktop test: an X server without a screen, a window manager that draws frames, keystrokes.
SWAPTIDE_TEST_PACKAGES+=(xvfb openbox xdotool x11-utils)
# The desktop test compares what the window shows (import, compare).
SWAPTIDE_TEST_PACKAGES+=(imagemagick)
# The accessibility test reads the window through AT-SPI, as a screen reader does.
SWAPTIDE_TEST_PACKAGES+=(python3-pyatspi at-spi2-core dbus)
# The downstream reader test takes each new name as watch-folder tools do, through watchdog.
SWAPTIDE_TEST_PACKAGES+=(python3-watchdog)
# The rename tests mount NTFS and exFAT images through their FUSE drivers.
SWAPTIDE_TEST_PACKAGES+=(ntfs-3g exfat-fuse exfatprogs)
# The mount test serves an SFTP share and an SMB share of its own on 127.0.0.1, and mounts them
# through FUSE; losetup (util-linux) gives exFAT its block device.
SWAPTIDE_TEST_PACKAGES+=(openssh-server openssh-client sshfs samba smbnetfs util-linux)
# The Windows build: mingw-w64, GoogleTest's sources to build with it, Wine to run the tests.
SWAPTIDE_TEST_PACKAGES+=(g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine nsis)
# An X server with two monitors side by side for the Windows placement test.
SWAPTIDE_TEST_PACKAGES+=(xserver-xephyr)
# The service tests hold the program's renames in the kernel with strace's delay injection.
SWAPTIDE_TEST_PACKAGES+=(strace)
# The service stage boots a fresh Debian root's own systemd in a container.
SWAPTIDE_TEST_PACKAGES+=(systemd-container debootstrap)

# The status file's real readers: promtool, node_exporter's text-file collector and the Nagios
# freshness check (check_file_age).
SWAPTIDE_TEST_PACKAGES+=(prometheus prometheus-node-exporter monitoring-plugins-basic)

# ensure_packages PKG...: installs the missing ones with apt-get as root, otherwise says how and stops.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# build_preset NAME [TARGET...]: configures (once) and builds one preset of CMakePresets.json,
# only the targets named when there are any.
build_preset() {
  cd "$SWAPTIDE_ROOT"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" ${2:+--target "${@:2}"}
}
