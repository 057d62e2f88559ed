#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as a Debian administrator would:
# Debian's own checker, the menu and software-centre validators, what it holds and depends on;
# then unpacks it into a throwaway root and runs the programs from there.
# Usage: deb_package_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
deb=$(ls "$work"/out/swaptide_*.deb) || fail "no package was built"

# Errors and warnings fail; info tags are printed for the record.
lintian --allow-root --fail-on error,warning --display-info "$deb" || fail "lintian objects"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/swaptide ./usr/bin/swaptide-reg ./usr/share/applications/swaptide.desktop \
  ./usr/share/icons/hicolor/scalable/apps/swaptide.svg ./usr/lib/systemd/user/swaptide.service \
  ./usr/lib/systemd/system/swaptide@.service \
  ./usr/share/metainfo/invalid.swaptide.swaptide.metainfo.xml \
  ./usr/share/man/man1/swaptide.1.gz ./usr/share/man/man1/swaptide-reg.1.gz \
  ./usr/share/doc/swaptide/copyright ./usr/share/doc/swaptide/changelog.gz; do
  grep -qxF "$path" <<<"$files" || fail "$path is not in the package"
done
if grep -vE '^\./usr/(bin|share|lib/systemd)(/|$)|^\./(usr/(lib)?)?/?$' <<<"$files"; then
  fail "the package holds files outside bin, share and the systemd unit folder"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libqt6svg6 libsystemd0; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

metainfo="$share/metainfo/invalid.swaptide.swaptide.metainfo.xml"
hints=$(desktop-file-validate "$share/applications/swaptide.desktop" 2>&1) && [ -z "$hints" ] ||
  fail "desktop-file-validate: $hints"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo file"
/usr/bin/python3 -c 'import sys; from debian.copyright import Copyright
Copyright(sys.stdin, strict=True)' <"$share/doc/swaptide/copyright" ||
  fail "the copyright file is not in the machine-readable format"

# The changelog's and the software centre's newest entries are the package's version.
version=$(dpkg-deb -f "$deb" Version)
zcat "$share/doc/swaptide/changelog.gz" >"$work/changelog"
logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$logged" = "$version" ] || fail "the changelog's newest entry is $logged, not $version"
released=$(grep -om1 '<release version="[^"]*"' "$metainfo")
[ "$released" = "<release version=\"$version\"" ] ||
  fail "the metainfo's newest release is $released, not $version"

# Every operation, option and type that swaptide-reg's usage names is in its manual page.
page=$(LC_ALL=C MANWIDTH=200 man -l "$share/man/man1/swaptide-reg.1.gz")
words=$("$root/usr/bin/swaptide-reg" '/?' | grep -oE 'swaptide-reg [a-z]+|/[a-z]\b|REG_[A-Z_]+' |
  sort -u)
[ -n "$words" ] || fail "swaptide-reg /? names no operation, option or type"
while read -r word; do
  grep -qF -- "$word" <<<"$page" || fail "the manual page of swaptide-reg lacks $word"
done <<<"$words"

export SWAPTIDE_REGISTRY_DIR="$work/registry" QT_QPA_PLATFORM=offscreen
received="$work/received"
mkdir "$received"
: >"$received/H-000-MSG2__-MSG2_RSS_20240405_0815.nat"

"$root/usr/bin/swaptide-reg" add 'HKCU\Software\Merrowdale\swaptide' /v RSSsource /t REG_SZ \
  /d "$received" /f >/dev/null
"$root/usr/bin/swaptide" -start -min >"$work/stdout" 2>"$work/stderr" &
pid=$!
for _ in $(seq 100); do
  [ -e "$received/H-000-MSG3__-MSG3_RSS_20240405_0815.nat" ] && break
  sleep 0.1
done
[ -e "$received/H-000-MSG3__-MSG3_RSS_20240405_0815.nat" ] || fail "the installed program renamed nothing"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status after SIGTERM"
grep -q ' UTC - 1 files renamed$' "$work/stdout" || fail "no pass printed: $(cat "$work/stdout")"
echo "package ok: $(basename "$deb")"
