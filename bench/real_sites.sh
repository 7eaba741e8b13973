#!/usr/bin/env bash
# Runs `check` on three documentation sites of Debian packages (Python 3.11,
# SQLite, PostgreSQL 15) and counts what it reports, by kind, together with
# the entries that were known false reports (">" from href="", javascript:).
#
#   bench/real_sites.sh [CLI ...]
#
# Each CLI given (default: build-release/cli/linkmeter-cli) is run on every site;
# a CLI that knows --format json is counted by finding kind, any other one by
# the sections of its text report. The packages are fetched with
# `apt-get download` into a temporary folder that is removed afterwards;
# nothing is installed and nothing is kept.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

clis=("$@")
[ ${#clis[@]} -gt 0 ] || clis=("$here/build-release/cli/linkmeter-cli")
for cli in "${clis[@]}"; do
  [ -x "$cli" ] || { echo "real_sites: no CLI at $cli (scripts/bench builds one)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download -q python3.11-doc sqlite3-doc postgresql-doc-15 >/dev/null)
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
doc="$work/root/usr/share/doc"
sites=("python3.11/html" "sqlite3" "postgresql-doc-15/html")

# Counts of the text report's entries per section header.
count_text() {
  awk '
    /^Несуществующие ресурсы страницы / { s = "missing-resource"; next }
    /^Недействительные ссылки страницы / { s = "broken-link or broken-anchor"; next }
    /^Неиспользуемые якори страницы / { s = "unused-anchor"; next }
    /^Файлы, на которые нет ссылок вообще$/ { s = "unreferenced-file"; next }
    /^[-+] / { n[s]++ }
    END { for (k in n) printf "  %-30s %6d\n", k, n[k] }' | sort
}

for site in "${sites[@]}"; do
  pages=$("${clis[0]}" pages -q "$doc/$site" | wc -l)
  echo "== $site ($pages pages)"
  for cli in "${clis[@]}"; do
    echo " $cli"
    text=$("$cli" check -q "$doc/$site" || true)
    if "$cli" check --help 2>/dev/null | grep -q -- --format; then
      { "$cli" check -q --format json "$doc/$site" || true; } | grep -o '"kind": "[a-z-]*"' | sort | uniq -c |
        awk '{ gsub(/"/, "", $3); printf "  %-30s %6d\n", $3, $1 }'
    else
      count_text <<<"$text"
    fi
    printf '  %-30s %6d\n' 'entries ">"' "$(grep -c '^- >$' <<<"$text" || true)"
    printf '  %-30s %6d\n' 'entries javascript:' "$(grep -ci '^- javascript:' <<<"$text" || true)"
  done
done
