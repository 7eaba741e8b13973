#!/usr/bin/env bash
# Builds the Debian packages of the already built tree into a temporary folder
# (nothing is installed on the machine) and checks each: its list of files
# against what the installed program needs, its dependencies (computed from the
# binaries; no Qt for linkmeter-cli), and, where the tools are present, lintian
# (no error or warning) and the AppStream metadata of the unpacked tree.
#   deb_contents.sh CPACK BUILD_DIR WITH_DESKTOP_PROGRAM(0|1)
set -u
cpack=$1 build=$2 with_gui=$3
for tool in dpkg-deb dpkg-shlibdeps; do command -v $tool >/dev/null || exit 77; done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"; exit 1
fi
fail=0

expected_files() {  # the regular files of package $1
  local doc=./usr/share/doc/$1
  echo "$doc/copyright"
  echo "$doc/changelog.gz"
  case $1 in
    linkmeter-cli)
      echo ./usr/bin/linkmeter-cli
      echo ./usr/share/man/man1/linkmeter-cli.1.gz
      echo ./usr/share/bash-completion/completions/linkmeter-cli
      echo ./usr/share/zsh/vendor-completions/_linkmeter-cli
      echo ./usr/share/locale/ru/LC_MESSAGES/linkmeter-cli.mo ;;
    linkmeter)
      echo ./usr/bin/linkmeter
      echo ./usr/share/man/man1/linkmeter.1.gz
      echo ./usr/share/applications/linkmeter.desktop
      for n in 16 22 24 32 48 64 128 256; do echo ./usr/share/icons/hicolor/${n}x$n/apps/linkmeter.png; done
      echo ./usr/share/icons/hicolor/scalable/apps/linkmeter.svg
      echo ./usr/share/metainfo/ru.linkmeter.linkmeter.metainfo.xml ;;
  esac
}

packages=(linkmeter-cli)
[ "$with_gui" = 1 ] && packages+=(linkmeter)
(cd "$tmp" && ls -- *.deb) | sed 's/_.*//' | sort >"$tmp/built"
printf '%s\n' "${packages[@]}" | sort | diff -u - "$tmp/built" || { echo "unexpected set of packages"; fail=1; }

for package in "${packages[@]}"; do
  deb=$(ls "$tmp/${package}"_*.deb 2>/dev/null) || continue
  echo "== $package: $(dpkg-deb -f "$deb" Depends)"
  expected_files "$package" | LC_ALL=C sort >"$tmp/expected"
  # Regular files only: the folders that hold them follow.
  dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | LC_ALL=C sort >"$tmp/actual"
  diff -u "$tmp/expected" "$tmp/actual" || fail=1

  depends=$(dpkg-deb -f "$deb" Depends)
  case ",$depends" in
    *", libc6"* | ",libc6"*) ;;
    *) echo "$package: Depends not computed from the binaries: '$depends'"; fail=1 ;;
  esac
  # Sitemaps are read with the system's expat.
  grep -q 'libexpat1' <<<"$depends" || { echo "$package does not depend on libexpat1: $depends"; fail=1; }
  if [ "$package" = linkmeter-cli ] && grep -qi 'qt' <<<"$depends"; then
    echo "linkmeter-cli depends on Qt: $depends"; fail=1
  fi
  if [ "$package" = linkmeter ] && [ "$(dpkg-deb -f "$deb" Recommends)" != qt6-translations-l10n ]; then
    echo "linkmeter does not recommend qt6-translations-l10n"; fail=1
  fi

  # The first line of Description is the summary: its own per package, and
  # not said again as the first line of the long description.
  summary=$(dpkg-deb -f "$deb" Description | head -n 1)
  echo "$summary" >>"$tmp/summaries"
  if [ "$(dpkg-deb -f "$deb" Description | sed -n 2p | sed 's/^ *//')" = "$summary" ]; then
    echo "$package: the long description repeats the summary"; fail=1
  fi
  if [ "$package" = linkmeter ]; then
    # Purge removes what root could once save beside the program; remove keeps it.
    dpkg-deb -e "$deb" "$tmp/control"
    mkdir -p "$tmp/installed/usr/bin"
    touch "$tmp/installed/usr/bin/linkmeter.ini"
    DPKG_ROOT="$tmp/installed" sh "$tmp/control/postrm" remove || fail=1
    [ -e "$tmp/installed/usr/bin/linkmeter.ini" ] || { echo "postrm remove took the settings"; fail=1; }
    DPKG_ROOT="$tmp/installed" sh "$tmp/control/postrm" purge || fail=1
    [ -e "$tmp/installed/usr/bin/linkmeter.ini" ] && { echo "postrm purge left /usr/bin/linkmeter.ini"; fail=1; }
  fi

  if command -v lintian >/dev/null; then
    # Errors and warnings fail; notes (I:, P:) are information only.
    lintian --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1
    if grep -E '^[EW]: ' "$tmp/lintian"; then fail=1; fi
  fi
  if [ "$package" = linkmeter ] && command -v appstreamcli >/dev/null; then
    dpkg-deb -x "$deb" "$tmp/root"
    appstreamcli validate-tree --no-net --explain "$tmp/root" || fail=1
  fi
done
if [ "$(sort -u "$tmp/summaries" | wc -l)" != "$(wc -l <"$tmp/summaries")" ]; then
  echo "two packages share a summary:"; cat "$tmp/summaries"; fail=1
fi
exit $fail
