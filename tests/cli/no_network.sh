#!/usr/bin/env bash
# Runs linkmeter-cli under a filter that kills it at its first IPv4 or IPv6
# socket: the checks of sites with links to other sites open none unless
# external links are asked for. First the filter itself is shown to work, on
# a shell that opens a TCP socket; last, on a run that asks the network.
#   no_network.sh LAUNCHER CLI DEMO_SITE OTHER_SITE...   (DEMO_SITE links to other sites)
set -u
launcher=$1 cli=$2
shift 2
sigsys=$((128 + $(kill -l SYS)))

"$launcher" bash -c 'exec 3<>/dev/tcp/127.0.0.1/9' 2>/dev/null
rc=$?
[ "$rc" = 77 ] && { echo "skipped: seccomp filters are unavailable here"; exit 77; }
[ "$rc" = "$sigsys" ] || { echo "the filter did not stop a socket: status $rc, expected $sigsys"; exit 1; }

fail=0
expect_clean() {  # ARGS...: the run ends by itself, with status 0 or 1
  "$launcher" "$cli" "$@" >/dev/null 2>&1
  local rc=$?
  if [ "$rc" = "$sigsys" ]; then
    echo "linkmeter-cli $*: killed at its first socket"; fail=1
  elif [ "$rc" != 0 ] && [ "$rc" != 1 ]; then
    echo "linkmeter-cli $*: status $rc"; fail=1
  fi
}
for site in "$@"; do
  expect_clean check "$site"
  expect_clean check --html5 --unused-anchors "$site"
  expect_clean check --site-url https://example.org/ "$site"
  expect_clean sizes --html5 "$site"
  # Asked for, but every address excluded: nothing is left to ask the network.
  expect_clean check --external --exclude-url . "$site"
done
# And the filter sees the socket that external links do open (on the first
# site, which links to other sites), so the clean runs above prove something.
XDG_CACHE_HOME=$(mktemp -d) "$launcher" "$cli" check --external --no-cache "$1" >/dev/null 2>&1
rc=$?
[ "$rc" = "$sigsys" ] || { echo "linkmeter-cli check --external $1: status $rc, expected $sigsys"; fail=1; }
exit $fail
