#!/usr/bin/env bash
# Checks that the bash and zsh completions offer every command and option that
# linkmeter-cli's own help lists, so that they cannot fall behind the program,
# and, where bash-completion and zsh are installed, that they work.
#   check_completions.sh CLI BASH_COMPLETION ZSH_COMPLETION
set -u
cli=$1 bash_file=$2 zsh_file=$3
fail=0

commands=$("$cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || { echo "no commands in linkmeter-cli --help"; exit 1; }
words=$commands
for cmd in "" $commands; do
  words+=" $("$cli" $cmd --help | grep -Eo '(^|[ ,])--?[a-z][a-z0-9-]*' | tr -d ' ,' | sort -u)"
done
for word in $(tr ' ' '\n' <<<"$words" | sort -u); do
  for file in "$bash_file" "$zsh_file"; do
    grep -Eq -- "(^|[ \"'{,(*)])$word([] =\"'},:)[]|\$)" "$file" || { echo "$(basename "$file") lacks $word"; fail=1; }
  done
done

# What bash offers after the words typed so far (the last one being completed).
complete_bash() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _linkmeter_cli linkmeter-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' - "$bash_file" "$@"
}
expect_bash() {  # expect_bash "WANTED " WORDS...
  local want=$1 got
  shift
  got=$(complete_bash "$@")
  [ "$got" = "$want" ] || { echo "bash: '$*' offers '$got', expected '$want'"; fail=1; }
}
if [ -f /usr/share/bash-completion/bash_completion ]; then
  expect_bash "check " linkmeter-cli che
  expect_bash "--version " linkmeter-cli --v
  expect_bash "--format " linkmeter-cli check --fo
  expect_bash "json junit " linkmeter-cli sizes --format j
  expect_bash "windows-1251 " linkmeter-cli yo --encoding w
  expect_bash "--save --settings --site-url " linkmeter-cli settings --s
fi
if command -v zsh >/dev/null; then
  zsh -n "$zsh_file" || { echo "zsh: syntax error in $zsh_file"; fail=1; }
fi
exit $fail
