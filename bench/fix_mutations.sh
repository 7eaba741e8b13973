#!/usr/bin/env bash
# The suggestions measured on real sites: Debian's HTML documentation
# packages, fetched with `apt-get download` into a temporary folder that is
# removed afterwards (nothing of them is kept or committed), each mutated
# COUNT times (default 200, COUNT/5 of each kind) by bench/fix_mutations.py.
# Further arguments go to it: `--kinds move,typo` runs a subset of the kinds,
# `--log FILE` keeps each mutation's outcome (FILE gets the site's name).
#   bench/fix_mutations.sh CLI [COUNT [ARGS...]]
set -euo pipefail
cli=$(realpath "$1") count=${2:-200}
shift $(($# < 2 ? $# : 2))
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download -q python3.11-doc sqlite3-doc >/dev/null)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
doc="$work/root/usr/share/doc"
echo "| site | mutation | runs | restored | wrong | silent | fixed by fix --write |"
echo "|---|---|---|---|---|---|---|"
for site in sqlite3 python3.11/html; do
  args=("$@")
  for i in "${!args[@]}"; do
    if [ "${args[$i]}" = --log ]; then args[$((i + 1))]="${args[$((i + 1))]}.${site%%/*}"; fi
  done
  python3 "$here/fix_mutations.py" "$cli" "$doc/$site" --count "$count" "${args[@]}"
done
