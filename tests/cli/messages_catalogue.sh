#!/usr/bin/env bash
# Every message the CLI's sources mark (Tr, N_) has its Russian translation
# in cli/po/ru.po, so no English line turns up in a Russian run.
#   messages_catalogue.sh SOURCE_DIR
set -u
src=$1
command -v xgettext >/dev/null && command -v msgcmp >/dev/null || { echo "gettext tools missing"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
xgettext --from-code=UTF-8 -k -kTr -kN_ -o "$tmp/cli.pot" "$src"/cli/*.cpp || exit 1
msgcmp "$src/cli/po/ru.po" "$tmp/cli.pot" 2>"$tmp/errors" && exit 0
grep -v 'warning: ' "$tmp/errors"
exit 1
