#!/usr/bin/env bash
# The text report ends with the count of pages on stderr when stderr is a
# terminal (here a pseudo-terminal made by script(1)), and not with --quiet
# or in JSON.  page_count_on_terminal.sh CLI SITE
set -u
cli=$1 site=$2
command -v script >/dev/null || { echo "script(1) is missing"; exit 77; }
# What stays on the terminal: the progress display clears its line with ESC [K.
on_terminal() { script -qec "$(printf '%q ' env LC_ALL=C.UTF-8 "$cli" "$@") 2>&1 >/dev/null" /dev/null | tr -d '\r' | sed 's/.*\x1b\[K//'; }
fail=0
for cmd in check sizes yo; do
  last=$(on_terminal "$cmd" "$site" | tail -n 1)
  if [ "$last" != "Проверено страниц: 12" ]; then echo "$cmd: last line on the terminal: $last"; fail=1; fi
  if on_terminal "$cmd" --quiet "$site" | grep -q 'Проверено страниц'; then echo "$cmd --quiet: count shown"; fail=1; fi
done
if on_terminal check --format json "$site" | grep -q 'Проверено страниц'; then echo "JSON: count shown"; fail=1; fi
exit $fail
