#!/usr/bin/env bash
# Peak memory (max RSS, /usr/bin/time) of every command that reads pages, on
# hostile pages generated into a temporary folder that is removed afterwards:
#
#   many-links  229 MB, 10 million different links, one per line, all broken
#   one-line    160 MB, one line of one link repeated 10 million times
#   no-break    a 2 GB file without a line break (sparse: it takes no disk);
#               over the page size limit, so it is refused before it is read
#
# and on hostile files of a site that are no pages, each in a site of one
# small page, at the default page size limit and at --max-page-size 1:
#
#   sitemap     a 500 MB sitemap.xml of 9.5 million addresses (read with --site-url)
#   sparse-map  a 3 GB sitemap.xml (sparse)
#   style       a 1 GB style sheet the page loads (sparse; the HTML5 reading)
#
#   bench/hostile_memory.sh [CLI ...]
#
# Each CLI given (default: build-bench/cli/linkmeter-cli) runs `pages`,
# `links`, `links --html5`, `links --format json`, `check`, `check --html5`,
# `check --format json`, `sizes` and `yo` on each page; the table gives MB
# of max RSS, and the limit the page should stay within, 2 x its size +
# 150 MB.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

clis=("$@")
[ ${#clis[@]} -gt 0 ] || clis=("$here/build-bench/cli/linkmeter-cli")
for cli in "${clis[@]}"; do
  [ -x "$cli" ] || { echo "hostile_memory: no CLI at $cli (scripts/bench builds one)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "hostile_memory: needs /usr/bin/time (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/many-links" "$work/one-line" "$work/no-break"
seq 1 10000000 | awk '{ printf "<a href=\"%07d.htm\">\n", $1 }' >"$work/many-links/index.htm"
awk 'BEGIN { s = "<a href=\"a.htm\">"; for (i = 0; i < 10; ++i) s = s s s; s = substr(s, 1, 16 * 50000);
             for (i = 0; i < 200; ++i) printf "%s", s }' >"$work/one-line/index.htm"
truncate -s 2G "$work/no-break/index.htm"

# Max RSS of one run in MB; the output goes nowhere, the status is ignored.
max_rss() {
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$work/rss" | awk '{ printf "%.0f", $1 / 1024 }'
}

printf '%-10s %8s %6s' page 'size MB' limit
for c in pages links links5 linksj check check5 checkj sizes yo; do printf ' %7s' "$c"; done
echo
for page in many-links one-line no-break; do
  dir="$work/$page"
  size=$(stat -c %s "$dir/index.htm")
  for cli in "${clis[@]}"; do
    printf '%-10s %8.0f %6.0f' "$page" "$(bc <<<"$size / 1048576")" "$(bc <<<"2 * $size / 1048576 + 150")"
    printf ' %7s' "$(max_rss "$cli" pages -q "$dir")"
    printf ' %7s' "$(max_rss "$cli" links -q "$dir/index.htm")"
    printf ' %7s' "$(max_rss "$cli" links -q --html5 "$dir/index.htm")"
    printf ' %7s' "$(max_rss "$cli" links -q --format json "$dir/index.htm")"
    printf ' %7s' "$(max_rss "$cli" check -q "$dir")"
    printf ' %7s' "$(max_rss "$cli" check -q --html5 "$dir")"
    printf ' %7s' "$(max_rss "$cli" check -q --format json "$dir")"
    printf ' %7s' "$(max_rss "$cli" sizes -q "$dir")"
    printf ' %7s' "$(max_rss "$cli" yo -q "$dir")"
    [ ${#clis[@]} -gt 1 ] && printf '  %s' "$cli"
    echo
  done
done

# Files that are no pages obey the same limit: each site has one small page.
mkdir "$work/sitemap" "$work/sparse-map" "$work/style"
for site in sitemap sparse-map style; do
  printf '<link rel="stylesheet" href="big.css"><a href="a.htm">a</a>\n' >"$work/$site/index.htm"
  echo '<p>a' >"$work/$site/a.htm"
done
{
  echo '<?xml version="1.0" encoding="UTF-8"?><urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">'
  seq 1 9500000 | awk '{ printf "<url><loc>https://example.org/p%07d.htm</loc></url>\n", $1 }'
  echo '</urlset>'
} >"$work/sitemap/sitemap.xml"
truncate -s 3G "$work/sparse-map/sitemap.xml"
truncate -s 1G "$work/style/big.css"
touch "$work/sitemap/big.css" "$work/sparse-map/big.css"

echo
printf '%-10s %8s %6s %6s' file 'size MB' bound 'max MB'
for c in check check5 checkj sizes5; do printf ' %7s' "$c"; done
echo
for site in sitemap sparse-map style; do
  dir="$work/$site"
  case $site in
    style) file="$dir/big.css" ;;
    *) file="$dir/sitemap.xml" ;;
  esac
  size=$(stat -c %s "$file")
  for limit in 256 1; do
    for cli in "${clis[@]}"; do
      opts=(-q --max-page-size "$limit" --site-url https://example.org/)
      printf '%-10s %8.0f %6.0f %6s' "$site" "$(bc <<<"$size / 1048576")" "$(bc <<<"2 * $limit + 150")" "$limit"
      printf ' %7s' "$(max_rss "$cli" check "${opts[@]}" "$dir")"
      printf ' %7s' "$(max_rss "$cli" check --html5 "${opts[@]}" "$dir")"
      printf ' %7s' "$(max_rss "$cli" check --format json "${opts[@]}" "$dir")"
      printf ' %7s' "$(max_rss "$cli" sizes --html5 "${opts[@]}" "$dir")"
      [ ${#clis[@]} -gt 1 ] && printf '  %s' "$cli"
      echo
    done
  done
done
