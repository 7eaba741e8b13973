#!/usr/bin/env bash
# The steps of action.yml run as a script, as the runner would run them: the
# inputs and the github context filled in, GITHUB_PATH, GITHUB_OUTPUT and
# GITHUB_STEP_SUMMARY fake files, and a local tarball in place of the release.
#   action_steps.sh ACTION_YML TARBALL SITE
set -euo pipefail
action=$(realpath "$1") tarball=$(realpath -m "$2") site=$(realpath "$3")
skip() { echo "SKIP: $*"; exit 77; }
[ -f "$tarball" ] || skip "no tarball at $tarball; the fixture cli.package.portable_tarball (scripts/package --portable --from BUILD_DIR) did not make it"
/usr/bin/python3 -c 'import yaml' 2>/dev/null || skip "python3-yaml is not installed"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/workspace" "$tmp/runner"
cp -a "$site" "$tmp/workspace/site"
export RUNNER_TEMP="$tmp/runner" GITHUB_PATH="$tmp/path" GITHUB_OUTPUT="$tmp/output" GITHUB_STEP_SUMMARY="$tmp/summary.md"
: >"$GITHUB_PATH"
: >"$GITHUB_OUTPUT"
echo "# Earlier steps" >"$GITHUB_STEP_SUMMARY"

# Each step becomes a script of its own with its env, the expressions filled in.
/usr/bin/python3 - "$action" "$tmp" "$tarball" <<'PY'
import re, shlex, sys, yaml
action, tmp, tarball = sys.argv[1:]
spec = yaml.safe_load(open(action))
values = {name: str(item.get("default", "")) for name, item in spec["inputs"].items()}
values.update({"folder": "site", "args": "--unused-anchors", "sarif": "site.sarif", "tarball": tarball})
context = {"github.server_url": "https://example.invalid", "github.action_repository": "owner/linkmeter"}
def fill(text):
    def one(m):
        key = m.group(1).strip()
        return values[key[len("inputs."):]] if key.startswith("inputs.") else context[key]
    return re.sub(r"\$\{\{([^}]*)\}\}", one, str(text))
assert spec["runs"]["using"] == "composite"
for n, step in enumerate(spec["runs"]["steps"]):
    assert step["shell"] == "bash"
    with open(f"{tmp}/step{n}.sh", "w") as out:
        for key, value in step.get("env", {}).items():
            out.write(f"export {key}={shlex.quote(fill(value))}\n")
        out.write(fill(step["run"]))
PY
cd "$tmp/workspace"
status=0
for step in "$tmp"/step*.sh; do
  PATH="$(cat "$GITHUB_PATH" | tr '\n' ':')$PATH" bash "$step" >>"$tmp/stdout" || status=$?
done
fail() { echo "FAIL: $*" >&2; exit 1; }
# The demo site has findings: status 1, annotations on stdout, all three files written.
[ "$status" = 1 ] || fail "the check step ended with $status, not 1"
grep -q '^::error file=site/news/index.html,line=28,title=Broken link::archive-2023.html$' "$tmp/stdout" \
  || fail "no annotation of the broken link"
grep -qx 'status=1' "$GITHUB_OUTPUT" || fail "no status in GITHUB_OUTPUT"
head -n 1 "$GITHUB_STEP_SUMMARY" | grep -qx '# Earlier steps' || fail "the summary was not appended to"
grep -q '^## linkmeter-cli check$' "$GITHUB_STEP_SUMMARY" || fail "no Markdown report in the summary"
/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["version"]=="2.1.0" and d["runs"][0]["results"]' \
  "$tmp/workspace/site.sarif" || fail "no SARIF log with results"
echo "ok: the action's steps fetched the tarball, annotated, summarised and wrote SARIF"
