#!/usr/bin/env bash
# A DNS server that drops every query must not hold the network phase past its
# deadline: in a network namespace of its own (no network but loopback), the
# system's resolver is pointed at a UDP socket on 127.0.0.1 that never
# answers, and a site linking to a few names is checked with a short timeout
# and deadline. The run must end well within the time the resolver itself
# would spend on its retries, and the report says once that there is no
# network. Skipped where user namespaces are unavailable.
#   dropped_dns.sh CLI
set -u
cli=$1
unshare -rnm true 2>/dev/null || { echo "skipped: user namespaces are unavailable here"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/site" "$work/cache"
{
  echo '<html><body>'
  for n in 1 2 3 4 5 6; do echo "<a href=\"http://host$n.dropped.example/page\">$n</a>"; done
  echo '</body></html>'
} >"$work/site/index.html"
printf 'nameserver 127.0.0.1\noptions timeout:10 attempts:3\n' >"$work/resolv.conf"
printf 'hosts: dns\n' >"$work/nsswitch.conf"

unshare -rnm bash -s "$cli" "$work" >"$work/out" 2>&1 <<'INNER'
cli=$1 work=$2
ip link set lo up
mount --bind "$work/resolv.conf" /etc/resolv.conf || exit 77
mount --bind "$work/nsswitch.conf" /etc/nsswitch.conf || exit 77
# Bound and never read: every query is dropped.
exec 9< <(python3 -c 'import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 53))
print("ready", flush=True)
time.sleep(120)')
read -r _ <&9
start=$(date +%s%N)
XDG_CACHE_HOME="$work/cache" no_proxy='*' "$cli" check --external --no-cache --timeout 2 --external-deadline 5 \
  --no-unused-files "$work/site" >"$work/report"
echo "status $?"
echo "ms $(( ($(date +%s%N) - start) / 1000000 ))"
INNER
rc=$?
[ "$rc" = 77 ] && { echo "skipped: cannot bind the resolver's files here"; exit 77; }
cat "$work/out"
ms=$(sed -n 's/^ms //p' "$work/out")
[ -n "$ms" ] || { echo "the run did not end"; exit 1; }
# The deadline is 5 s; the resolver alone would take 30 s and more per name.
[ "$ms" -lt 12000 ] || { echo "the network phase took ${ms} ms"; exit 1; }
# No network is said once, and the addresses are not checked: no fault.
grep -q '^status 0$' "$work/out" || { echo "expected status 0"; cat "$work/report"; exit 1; }
cat "$work/report"
[ "$(grep -c . "$work/report")" = 2 ] || { echo "expected two lines"; exit 1; }
grep -q '^Внешние ссылки не проверены: нет сети (.*)$' "$work/report" || { echo "expected the offline line"; exit 1; }
