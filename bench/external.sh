#!/usr/bin/env bash
# The external links' row: a generated site of 2,000 pages whose pages link to
# 5,000 distinct external addresses (each used by two pages, spread over 200
# host names under .localhost), all served by the tests' local HTTP server
# with 50 ms of latency per request. Nothing leaves the machine: the
# generator's own links to made-up hosts are excluded with --exclude-url.
#
#   bench/external.sh [--runs N]
#
# Times, in seconds of wall time (the best of N runs, default 3):
#   local    `check` without external links
#   first    `check --external` with an empty cache
#   cached   `check --external` again, answered from the cache
#   hostile  `check --external` with an empty cache on the same site where
#            2 % of the addresses hang (no answer for 60 s, on 10 hosts of
#            their own) and 2 % answer HEAD with 404 and GET with 200
# against the targets: first within 1.5 x (5,000 x 0.05 s / 32) + local,
# cached within local + 1 s, hostile within the first's target + the
# slowest host's timeout (the default 20 s of a request). A CLI without --external is timed through
# bench/external_check (the network phase alone, added to local).
# LINKMETER_BENCH_CLI=path times another build of the CLI.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="${2:-}"; shift 2 || { echo "external: --runs needs a number" >&2; exit 2; } ;;
    -h|--help) sed -n '2,23s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "external: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "external: --runs must be a whole number" >&2; exit 2; }

# A proxy from the environment would carry the requests off this machine.
export no_proxy='*' NO_PROXY='*'

pages=2000 urls=5000 hosts=200 latency_ms=50 concurrency=32 timeout_s=20

build="$here/build-release"
targets=(gen_site external_check lm_test_http_server)
[ -n "${LINKMETER_BENCH_CLI:-}" ] || targets+=(linkmeter-cli)
(cd "$here" && cmake --preset release >/dev/null)
echo "external: building ${targets[*]} (the release preset) in build-release/" >&2
cmake --build "$build" --parallel 2 --target "${targets[@]}" >/dev/null
cli="${LINKMETER_BENCH_CLI:-$build/cli/linkmeter-cli}"

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ -z "$server_pid" ] || wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tests/support/lm_test_http_server" --latency-ms "$latency_ms" --port-file "$work/port" >/dev/null &
server_pid=$!
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "external: the test server did not start" >&2; exit 1; }
port=$(cat "$work/port")

# The pages name the server's port, which changes from run to run: the site
# is made afresh each time.
"$build/bench/gen_site" "$work/site" "$pages" >/dev/null
awk -v port="$port" -v urls="$urls" -v hosts="$hosts" 'BEGIN {
  for (n = 0; n < urls; ++n) printf "http://h%d.localhost:%d/ok/%d\n", n % hosts, port, n }' >"$work/urls.txt"
# The hostile row's addresses: every 50th from the 7th hangs, on hosts of its
# own; every 50th from the 19th answers HEAD with 404 and GET with 200.
awk -v port="$port" -v urls="$urls" -v hosts="$hosts" 'BEGIN {
  for (n = 0; n < urls; ++n)
    if (n % 50 == 7) printf "http://hang%d.localhost:%d/slow?ms=60000&n=%d\n", n % 10, port, n
    else if (n % 50 == 19) printf "http://h%d.localhost:%d/head-missing?n=%d\n", n % hosts, port, n
    else printf "http://h%d.localhost:%d/ok/%d\n", n % hosts, port, n }' >"$work/hostile-urls.txt"
"$build/bench/gen_site" "$work/hostile" "$pages" >/dev/null
# Page i links to addresses 5i+2 .. 5i+6 (mod 5,000): each address twice, some with a fragment.
link_pages() {
  "$cli" pages -q "$2" | sed "s|^|$2/|" | awk -v urls="$urls" '
    NR == FNR { url[FNR - 1] = $0; next }
    { page = FNR - 1; line = "";
      for (k = 2; k <= 6; ++k) line = line sprintf("<a href=\"%s%s\">x</a>\n", url[(5 * page + k) % urls], k == 3 ? "#part" : "");
      printf "%s", line >> $0; close($0) }' "$1" -
}
link_pages "$work/urls.txt" "$work/site"
link_pages "$work/hostile-urls.txt" "$work/hostile"
linked=$(grep -rho 'http://h[0-9]*\.localhost:[0-9]*/ok/[0-9]*' "$work/site" | sort -u | wc -l)
echo "external: $pages pages, $linked distinct external addresses on 127.0.0.1:$port" >&2

# The generator's own pages link to made-up hosts elsewhere: they are left out,
# so that only the local server is asked.
others="^(?!http://(h|hang)[0-9]+\\.localhost:$port/)"
external=1
"$cli" check --help 2>/dev/null | grep -q -- '--external' || external=0

# Wall seconds of one run of the command; its output and status are ignored.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
best() { sort -n | head -n 1; }

local_s=$(for _ in $(seq 1 "$runs"); do seconds "$cli" check -q "$work/site"; done | best)
first_s="" cached_s=""
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/cache"
  if [ "$external" = 1 ]; then
    first_s+="$(XDG_CACHE_HOME="$work/cache" seconds "$cli" check -q --external --exclude-url "$others" "$work/site")"$'\n'
    cached_s+="$(XDG_CACHE_HOME="$work/cache" seconds "$cli" check -q --external --exclude-url "$others" "$work/site")"$'\n'
  else
    net=$(seconds "$build/bench/external_check" "$work/urls.txt" --cache-file "$work/cache/external.json")
    first_s+="$(awk -v a="$local_s" -v b="$net" 'BEGIN { printf "%.3f", a + b }')"$'\n'
    net=$(seconds "$build/bench/external_check" "$work/urls.txt" --cache-file "$work/cache/external.json")
    cached_s+="$(awk -v a="$local_s" -v b="$net" 'BEGIN { printf "%.3f", a + b }')"$'\n'
  fi
done
first_s=$(printf '%s' "$first_s" | best)
cached_s=$(printf '%s' "$cached_s" | best)
hostile_s=""
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/cache"
  if [ "$external" = 1 ]; then
    hostile_s+="$(XDG_CACHE_HOME="$work/cache" seconds "$cli" check -q --external --exclude-url "$others" "$work/hostile")"$'\n'
  else
    net=$(seconds "$build/bench/external_check" "$work/hostile-urls.txt" --cache-file "$work/cache/external.json")
    hostile_s+="$(awk -v a="$local_s" -v b="$net" 'BEGIN { printf "%.3f", a + b }')"$'\n'
  fi
done
hostile_s=$(printf '%s' "$hostile_s" | best)
first_target=$(awk -v l="$local_s" "BEGIN { printf \"%.3f\", 1.5 * $urls * $latency_ms / 1000 / $concurrency + l }")
cached_target=$(awk -v l="$local_s" 'BEGIN { printf "%.3f", l + 1 }')
hostile_target=$(awk -v f="$first_target" -v t="$timeout_s" 'BEGIN { printf "%.3f", f + t }')

how="check --external"
[ "$external" = 1 ] || how="local check + external_check (the CLI has no --external yet)"
echo "| run | seconds | target | |"
echo "|---|---:|---:|---|"
printf '| local check | %s | | |\n' "$local_s"
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "met" : "MISSED") }'; }
printf '| first, empty cache | %s | %s | %s |\n' "$first_s" "$first_target" "$(verdict "$first_s" "$first_target")"
printf '| second, from the cache | %s | %s | %s |\n' "$cached_s" "$cached_target" "$(verdict "$cached_s" "$cached_target")"
printf '| 2 %% hang, 2 %% HEAD lies, empty cache | %s | %s | %s |\n' "$hostile_s" "$hostile_target" \
  "$(verdict "$hostile_s" "$hostile_target")"
echo "(best of $runs; $how)"
