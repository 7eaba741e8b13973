#!/usr/bin/env bash
# The portable tarball on a bare system: a minimal Debian 12 root
# (debootstrap --variant=minbase: no ICU, curl or expat; its apt brings a C++ runtime), the tarball
# unpacked in it, and check, check --html5, sizes, yo and check --external
# (against a server on the loopback, which the root shares) run there; each
# report must equal the built CLI's on the same site.
#   portable_chroot.sh TARBALL BUILT_CLI SITE CACHE_DIR
# The root is kept in CACHE_DIR, so later runs skip debootstrap. Exit 77
# (skipped, with the reason on stdout) when this cannot be done here.
set -euo pipefail
tarball=$(realpath -m "$1") built=$(realpath -m "$2") site=$(realpath -m "$3") cache=$(realpath -m "$4")
skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "a chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/setup --test installs it)"
command -v python3 >/dev/null || skip "python3 is needed for the loopback server"
[ -f "$tarball" ] || skip "no tarball at $tarball; the fixture cli.package.portable_tarball (scripts/package --portable --from BUILD_DIR) did not make it"

root="$cache/debian12-minbase"
if [ ! -f "$root/.complete" ]; then
  # The archive this machine's apt uses.
  mirror=$(grep -hs -m1 -oE '^(URIs:|deb) +[^ ]+' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list \
    | head -n 1 | awk '{print $2}' || true)
  [ -n "$mirror" ] || skip "no Debian archive in the apt sources of this machine"
  umount "$root/proc" "$root/sys" 2>/dev/null || true
  rm -rf --one-file-system "$root"
  mkdir -p "$cache"
  if ! debootstrap --variant=minbase bookworm "$root" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    # debootstrap may leave the root's /proc and /sys mounted when it fails.
    umount "$root/proc" "$root/sys" 2>/dev/null || true
    rm -rf --one-file-system "$root"
    skip "debootstrap could not build the root from $mirror (see $cache/debootstrap.log)"
  fi
  touch "$root/.complete"
fi
# What the issue means by a bare system: the root lacks what the CLI links.
for lib in libicuuc.so.72 libcurl.so.4 libexpat.so.1; do
  if [ -n "$(find "$root/usr/lib" "$root/lib" -name "$lib" 2>/dev/null | head -n 1)" ]; then
    echo "the root already has $lib; it does not show the tarball is enough" >&2
    exit 1
  fi
done

work="$root/tmp/portable-test"
rm -rf "$work"
mkdir -p "$work"
server_pid=""
proc_mounted=false
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  ! $proc_mounted || umount "$root/proc" || true
  rm -rf "$work"
}
trap cleanup EXIT
# Every running system has /proc, and the loader needs it: it finds $ORIGIN,
# and so the tarball's lib/, through /proc/self/exe.
if ! mountpoint -q "$root/proc"; then
  mount -t proc proc "$root/proc" || skip "cannot mount /proc in the root"
  proc_mounted=true
fi
tar -xzf "$tarball" -C "$work"
cli_inside="/tmp/portable-test/$(basename "$tarball" .tar.gz)/bin/linkmeter-cli"
cp -a "$site" "$work/site"

# The loopback server: /ok.html answers 200, anything else 404.
mkdir -p "$work/www"
echo ok >"$work/www/ok.html"
port_file="$work/port"
python3 - "$work/www" "$port_file" <<'PY' &
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
handler = functools.partial(Quiet, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
server_pid=$!
for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.1; done
[ -s "$port_file" ] || { echo "the loopback server did not start" >&2; exit 1; }
port=$(cat "$port_file")
cat >"$work/site/external.html" <<HTML
<html><body><a href="http://127.0.0.1:$port/ok.html">ok</a> <a href="http://127.0.0.1:$port/gone.html">gone</a></body></html>
HTML

failed=0
run_both() {
  local name=$1
  shift
  local inside outside rc_in=0 rc_out=0
  inside=$(chroot "$root" env -i LANG=C.UTF-8 HOME=/tmp "$cli_inside" "$@" /tmp/portable-test/site) || rc_in=$?
  outside=$(env -i LANG=C.UTF-8 HOME="$work" "$built" "$@" "$work/site" | sed "s|$work/site|/tmp/portable-test/site|g") \
    || rc_out=$?
  if [ "$inside" != "$outside" ] || [ "$rc_in" != "$rc_out" ]; then
    echo "FAIL $name: the portable CLI (status $rc_in) and the built one (status $rc_out) differ" >&2
    diff <(echo "$outside") <(echo "$inside") | head -n 20 >&2 || true
    failed=1
  elif [ -z "$inside" ]; then
    echo "FAIL $name: no output" >&2
    failed=1
  else
    echo "ok $name ($(echo "$inside" | wc -l) lines, status $rc_in)"
  fi
}
run_both check check -q
run_both check-html5 check -q --html5
run_both sizes sizes -q
run_both yo yo -q
# Only the loopback server is asked: other sites' answers would differ from run to run.
loopback_only=(--external --no-cache --exclude-url '^https?://(?!127\.0\.0\.1[:/])')
run_both check-external check -q "${loopback_only[@]}"
external=$(chroot "$root" env -i "$cli_inside" check -q "${loopback_only[@]}" /tmp/portable-test/site || true)
case $external in
  *"/gone.html (404)"*) ;;
  *) echo "FAIL the external check inside the root did not report the missing address" >&2; failed=1 ;;
esac
exit $failed
