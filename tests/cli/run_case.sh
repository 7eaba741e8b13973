#!/usr/bin/env bash
# Runs linkmeter-cli once and compares its exit status and its whole stdout
# with the expected ones. The absolute path of the example site is written
# "SITE/" in expected files, so they hold no machine's paths; the program's
# version in JSON output is written "VERSION", so a new version changes no
# expected file.
#   run_case.sh CLI SITE_ROOT EXPECTED_STATUS EXPECTED_STDOUT|- [VAR=VALUE ...] -- ARGS...
# "@SITE@" in ARGS stands for the site root, "@TMP@" for a fresh temporary folder
# (in STDERR too; written "TMP/" in expected files).
# With EXPECTED_STDOUT "-" only the status is compared, and stdout must be empty.
# After the run, any "FILE=@TMP@/x" given as CHECK_FILE compares a written file.
# "CWD=DIR" runs the CLI in DIR ("@SITE@" allowed), for output relative to the current folder.
# "STDERR=TEXT" compares the whole of stderr with TEXT.
# "OUT=FILE" sends stdout to FILE, "OUT=closed" closes it and "OUT=gone" pipes it
# into a reader that exits at once (status "any" then, as the reader may win the race).
set -u
cli=$1 site=$2 status=$3 expected=$4
shift 4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Sorted lists follow the user's collation: the expected files are those of the C locale.
envs=(LC_ALL=C.UTF-8)
check_file="" check_expected="" cwd=. stderr_expected="" out_to=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case $1 in
    CHECK_FILE=*) check_file=${1#CHECK_FILE=}; check_file=${check_file//@TMP@/$tmp} ;;
    CHECK_EXPECTED=*) check_expected=${1#CHECK_EXPECTED=} ;;
    CWD=*) cwd=${1#CWD=}; cwd=${cwd//@SITE@/$site} ;;
    STDERR=*) stderr_expected=${1#STDERR=}; stderr_expected=${stderr_expected//@TMP@/$tmp} ;;
    OUT=*) out_to=${1#OUT=} ;;
    *) envs+=("$1") ;;
  esac
  shift
done
shift
args=()
for a in "$@"; do a=${a//@SITE@/$site}; args+=("${a//@TMP@/$tmp}"); done

run() { cd "$cwd" && env ${envs[@]+"${envs[@]}"} "$cli" "${args[@]}" 2>"$tmp/stderr"; }
case $out_to in
  "") actual=$(run; echo "rc=$?") ;;
  closed) actual=$(run >&-; echo "rc=$?") ;;
  gone) actual=$(run | true; echo "rc=${PIPESTATUS[0]}") ;;
  *) actual=$(run >"$out_to"; echo "rc=$?") ;;
esac
rc=${actual##*rc=}
out=${actual%rc=*}
out=${out//$site\//SITE/}
out=${out//$tmp\//TMP/}
out=$(printf '%s' "$out" | sed -E '0,/^  "version": "[^"]*",$/s//  "version": "VERSION",/'; echo x)
out=${out%x}
fail=0
if [ "$status" != any ] && [ "$rc" != "$status" ]; then
  echo "exit status $rc, expected $status"; fail=1
fi
if [ "$expected" = "-" ]; then
  if [ -n "$out" ]; then echo "unexpected stdout:"; printf '%s' "$out"; fail=1; fi
  if [ "$status" = 2 ] && [ "$(wc -l <"$tmp/stderr")" != 1 ]; then
    echo "a usage error must print one line on stderr, got:"; cat "$tmp/stderr"; fail=1
  fi
elif ! diff -u "$expected" <(printf '%s' "$out"); then
  fail=1
fi
if [ -n "$stderr_expected$out_to" ] && [ "$(cat "$tmp/stderr")" != "$stderr_expected" ]; then
  echo "stderr differs; expected: $stderr_expected"; fail=1
fi
if [ -n "$check_file" ] && ! cmp -s "$check_file" "$check_expected"; then
  echo "written file differs from $check_expected:"; od -c "$check_file" | head -20; fail=1
fi
[ $fail = 0 ] || { echo "stderr:"; cat "$tmp/stderr"; }
exit $fail
