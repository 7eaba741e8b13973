#!/usr/bin/env bash
# Renders the man page with every warning on, and checks that it describes
# every command and option that linkmeter-cli's own help lists, so that the
# page cannot fall behind the program.
#   check_man_page.sh CLI MAN_PAGE
set -u
cli=$1 page=$2
fail=0

if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
elif command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z -Tutf8 -K utf8 "$page" 2>&1)
else
  warnings=""
fi
if [ -n "$warnings" ]; then echo "warnings:"; echo "$warnings"; fail=1; fi

# The heads of the items of the COMMANDS and OPTIONS sections, with roff's
# escaped hyphens made plain.
items=$(sed 's/\\-/-/g' "$page" |
  awk '/^\.SH / { section = $2 } prev == ".TP" && (section == "COMMANDS" || section == "OPTIONS") { print } { prev = $0 }')
commands=$("$cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || { echo "no commands in linkmeter-cli --help"; exit 1; }
for cmd in $commands; do
  if ! grep -Eq "^\.BI? $cmd( |\$)" <<<"$items"; then echo "command not described: $cmd"; fail=1; fi
done
# The program's own options (--version), then each command's.
for cmd in "" $commands; do
  for opt in $("$cli" $cmd --help | grep -Eo '(^|[ ,])--?[a-z][a-z0-9-]*' | tr -d ' ,' | sort -u); do
    if ! grep -Eq -- "(^|[ \"])$opt([ ,\"]|\$)" <<<"$items"; then echo "option not described: $cmd $opt"; fail=1; fi
  done
done
exit $fail
