#!/usr/bin/env bash
# One report format of linkmeter-cli checked by a validator that is not ours.
#   validate.sh sarif|junit|markdown|html CLI SITE [SCREENSHOT_FOLDER]
#   sarif     the SARIF 2.1.0 JSON schema, with Debian's python3-jsonschema
#   junit     the JUnit XSD, with xmllint
#   markdown  rendered by cmark: headings, the folded section and no raw "|" tables lost
#   html      opened in headless chromium: no console error, the table filled
#             by its script; with SCREENSHOT_FOLDER, screenshots of check and sizes go there
# Exit 77 (skipped, with the reason on stdout) when the validator is not installed.
set -euo pipefail
format=$1 cli=$(realpath "$2") site=$(realpath "$3") shots=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
skip() { echo "SKIP: $*"; exit 77; }
need() { command -v "$1" >/dev/null || skip "$1 is not installed (scripts/setup --test installs it)"; }
# Status 1 means findings, which the demo site has; 2 and above are failures.
run() { local rc=0; "$cli" "$@" >"$tmp/out" || rc=$?; [ "$rc" -le 1 ] || { echo "linkmeter-cli $* failed ($rc)" >&2; exit 1; }; }

case $format in
  sarif)
    /usr/bin/python3 -c 'import jsonschema' 2>/dev/null || skip "python3-jsonschema is not installed"
    for cmd in "check --unused-anchors" "yo --doubtful" "sizes"; do
      # shellcheck disable=SC2086
      (cd "$site/.." && run $cmd --format sarif -q "$site")
      /usr/bin/python3 - "$here/sarif-schema-2.1.0-rtm.5.json" "$tmp/out" <<'PY'
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
log = json.load(open(sys.argv[2]))
jsonschema.validate(log, schema, format_checker=jsonschema.FormatChecker())
PY
      echo "ok sarif: $cmd ($(grep -c '"ruleId"' "$tmp/out") results)"
    done
    ;;
  junit)
    need xmllint
    for cmd in "check --unused-anchors" "yo --doubtful" "sizes"; do
      # shellcheck disable=SC2086
      run $cmd --format junit -q "$site"
      xmllint --noout --schema "$here/junit-10.xsd" "$tmp/out"
      echo "ok junit: $cmd"
    done
    ;;
  markdown)
    need cmark
    # A page of more than 20 findings (25 broken links and the page itself, which nothing refers to) is folded.
    run check --unused-anchors --format markdown -q "$site"
    cmark "$tmp/out" >"$tmp/out.html"
    grep -q '<h2>linkmeter-cli check</h2>' "$tmp/out.html"
    grep -q '<h3>' "$tmp/out.html"
    # No text of a finding may run into markup: every list item closes.
    [ "$(grep -c '<li>' "$tmp/out.html")" = "$(grep -c '</li>' "$tmp/out.html")" ]
    mkdir -p "$tmp/big"
    for i in $(seq 25); do echo "<a href=\"missing$i.html\">x</a>" >>"$tmp/big/index.html"; done
    run check --format markdown -q "$tmp/big"
    cmark --unsafe "$tmp/out" >"$tmp/out.html"
    grep -q '<details><summary>26 findings</summary>' "$tmp/out.html"
    grep -q '</details>' "$tmp/out.html"
    echo "ok markdown"
    ;;
  html)
    need chromium
    for cmd in check sizes; do
      extra=""
      [ "$cmd" = check ] && extra="--unused-anchors"
      # shellcheck disable=SC2086
      run $cmd $extra --format html -q "$site"
      cp "$tmp/out" "$tmp/$cmd.html"
      flags=(--headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update
             --no-first-run --disable-sync --user-data-dir="$tmp/profile" --enable-logging=stderr --v=0)
      chromium "${flags[@]}" --dump-dom "file://$tmp/$cmd.html" >"$tmp/dom.html" 2>"$tmp/console.log" || true
      if grep -E 'CONSOLE|Uncaught|Refused' "$tmp/console.log"; then
        echo "the page of $cmd logged errors" >&2
        exit 1
      fi
      # The script ran: check's findings fill the table, sizes' weights the histogram.
      rows=$(grep -o '<tr>' "$tmp/dom.html" | wc -l)
      bars=$(grep -o 'class="row"' "$tmp/dom.html" | wc -l)
      if [ "$cmd" = check ] && [ "$rows" -le 1 ]; then echo "the findings table is empty" >&2; exit 1; fi
      if [ "$cmd" = sizes ] && [ "$bars" -eq 0 ]; then echo "the histogram is empty" >&2; exit 1; fi
      if [ -n "$shots" ]; then
        mkdir -p "$shots"
        chromium "${flags[@]}" --window-size=1200,1400 --hide-scrollbars --screenshot="$shots/cli-html-$cmd.png" \
          "file://$tmp/$cmd.html" >/dev/null 2>&1
      fi
      echo "ok html: $cmd ($((rows - 1)) rows, $bars bars)"
    done
    ;;
  *) echo "usage: validate.sh sarif|junit|markdown|html CLI SITE [SCREENSHOT_FOLDER]" >&2; exit 2 ;;
esac
