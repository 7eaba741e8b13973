#!/usr/bin/env bash
# Builds the Debian package of the already built tree into a temporary folder
# (nothing is installed on the machine) and compares its list of files with
# what an installed program needs; checks that its dependencies were computed
# and, when appstreamcli is present, that the unpacked tree holds what the
# metadata refers to (the desktop entry).
#   deb_contents.sh CPACK BUILD_DIR WITH_DESKTOP_PROGRAM(0|1)
set -u
cpack=$1 build=$2 with_gui=$3
for tool in dpkg-deb dpkg-shlibdeps; do command -v $tool >/dev/null || exit 77; done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"; exit 1
fi
debs=("$tmp"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb, got: ${debs[*]}"; cat "$tmp/cpack.log"; exit 1; }
deb=${debs[0]}

{
  [ "$with_gui" = 1 ] && echo ./usr/bin/linkmeter
  echo ./usr/bin/linkmeter-cli
  echo ./usr/share/applications/linkmeter.desktop
  for n in 16 22 24 32 48 64 128 256; do echo ./usr/share/icons/hicolor/${n}x$n/apps/linkmeter.png; done
  echo ./usr/share/icons/hicolor/scalable/apps/linkmeter.svg
  echo ./usr/share/man/man1/linkmeter-cli.1.gz
  echo ./usr/share/metainfo/ru.linkmeter.linkmeter.metainfo.xml
} | LC_ALL=C sort >"$tmp/expected"
# Regular files only: the folders that hold them follow.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | LC_ALL=C sort >"$tmp/actual"
fail=0
diff -u "$tmp/expected" "$tmp/actual" || fail=1

depends=$(dpkg-deb -f "$deb" Depends)
case ",$depends" in
  *", libc6"* | ",libc6"*) ;;
  *) echo "Depends not computed from the binaries: '$depends'"; fail=1 ;;
esac
if command -v appstreamcli >/dev/null; then
  dpkg-deb -x "$deb" "$tmp/root"
  appstreamcli validate-tree --no-net --explain "$tmp/root" || fail=1
fi
exit $fail
