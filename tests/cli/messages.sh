#!/usr/bin/env bash
# The CLI's own messages in both of its languages: each run once under
# LANG=C (English) and once under LANG=ru_RU.UTF-8 (Russian), with its exit
# status and its whole stderr. The Russian locale is made in a temporary
# folder (LOCPATH) when the system has none.
#   messages.sh CLI SITE
set -u
cli=$1 site=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ru_env=(LANG=ru_RU.UTF-8)
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
  command -v localedef >/dev/null || { echo "no ru_RU.UTF-8 locale and no localedef"; exit 77; }
  mkdir -p "$tmp/locales"
  # localedef may warn (and say so in its status) and still make the locale.
  localedef -i ru_RU -f UTF-8 "$tmp/locales/ru_RU.UTF-8" >/dev/null 2>&1
  [ -e "$tmp/locales/ru_RU.UTF-8/LC_MESSAGES" ] ||
    { echo "cannot make the ru_RU.UTF-8 locale (the locales package is missing?)"; exit 77; }
  ru_env+=(LOCPATH="$tmp/locales")
fi

mkdir -p "$tmp/empty"
touch "$tmp/file"
fail=0
# expect STATUS ENGLISH RUSSIAN -- ARGS...: the whole stderr in each language;
# "@SITE@" and "@TMP@" stand for the folders, "*" at the end of a text for
# any rest (the system's own words for an error).
expect() {
  local status=$1 english=$2 russian=$3
  shift 4
  local args=() a
  for a in "$@"; do a=${a//@SITE@/$site}; args+=("${a//@TMP@/$tmp}"); done
  local lang text err rc
  for lang in C ru; do
    if [ $lang = C ]; then text=$english; envs=(LANG=C); else text=$russian; envs=("${ru_env[@]}"); fi
    text=${text//@SITE@/$site}
    text=${text//@TMP@/$tmp}
    err=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "${envs[@]}" "$cli" "${args[@]}" 2>&1 >"$out_to")
    rc=$?
    if [ "$rc" != "$status" ]; then echo "[$lang] $*: exit status $rc, expected $status"; fail=1; fi
    # shellcheck disable=SC2053
    if [[ $text == *'*' ]] && [[ $err == ${text%\*}* ]]; then continue; fi
    if [ "$err" != "$text" ]; then
      printf '[%s] %s\n  stderr:   %s\n  expected: %s\n' $lang "$*" "$err" "$text"; fail=1
    fi
  done
}

out_to=/dev/null
expect 2 "linkmeter-cli: no command given; use pages, links, check, sizes, yo, fix or settings. Run linkmeter-cli --help" \
  "linkmeter-cli: не указана команда: pages, links, check, sizes, yo, fix или settings. Запустите linkmeter-cli --help" --
expect 2 "linkmeter-cli: unknown command \"frobnicate\"; use pages, links, check, sizes, yo, fix or settings. Run linkmeter-cli --help" \
  "linkmeter-cli: неизвестная команда «frobnicate»; есть pages, links, check, sizes, yo, fix и settings. Запустите linkmeter-cli --help" \
  -- frobnicate
expect 2 "linkmeter-cli: --ignore is an option of check and yo, not of sizes" \
  "linkmeter-cli: --ignore — параметр команд check и yo, а не sizes" -- sizes --ignore x @SITE@
expect 2 "linkmeter-cli: unknown option --frob. Run linkmeter-cli check --help" \
  "linkmeter-cli: неизвестный параметр --frob. Запустите linkmeter-cli check --help" -- check --frob @SITE@
expect 2 "linkmeter-cli: check needs the site's folder: linkmeter-cli check [options] FOLDER" \
  "linkmeter-cli: команде check нужна папка сайта: linkmeter-cli check [параметры] ПАПКА" -- check
expect 2 "linkmeter-cli: @SITE@/index.html is a file, not a folder; give the site's folder (linkmeter-cli links @SITE@/index.html lists what one page links to)" \
  "linkmeter-cli: @SITE@/index.html — это файл, а не папка; укажите папку сайта (linkmeter-cli links @SITE@/index.html покажет ссылки одной страницы)" \
  -- check @SITE@/index.html
expect 2 "linkmeter-cli: @SITE@/about is a folder, not a page; links reads one page file (linkmeter-cli check @SITE@/about checks a whole folder)" \
  "linkmeter-cli: @SITE@/about — это папка, а не страница; links читает один файл страницы (linkmeter-cli check @SITE@/about проверит всю папку)" \
  -- links @SITE@/about
expect 2 "linkmeter-cli: folder not found: @SITE@/none" "linkmeter-cli: папка не найдена: @SITE@/none" -- yo @SITE@/none
expect 2 "linkmeter-cli: no pages in @TMP@/empty, so nothing was checked; a page is a file such as index.html" \
  "linkmeter-cli: в @TMP@/empty нет страниц, ничего не проверено; страница — это файл вроде index.html" -- yo @TMP@/empty
expect 2 "linkmeter-cli: unknown format \"xml\"; use text, json, github, sarif, junit, markdown or html" \
  "linkmeter-cli: неизвестный формат «xml»; допустимы text, json, github, sarif, junit, markdown или html" \
  -- check --format xml @SITE@
expect 2 "linkmeter-cli: invalid --report \"xml:r\"; use FORMAT:FILE with text, json, github, sarif, junit, markdown or html" \
  "linkmeter-cli: неверный --report «xml:r»; укажите ФОРМАТ:ФАЙЛ, где формат — text, json, github, sarif, junit, markdown или html" \
  -- sizes --report xml:r @SITE@
expect 2 "linkmeter-cli: format \"sarif\" is for check, sizes and yo" \
  "linkmeter-cli: формат «sarif» только для check, sizes и yo" -- pages --format SARIF @SITE@
# The site address's problem comes from the parser and is translated here.
expect 2 "linkmeter-cli: invalid site address \"https://example.org:0/\": the port must be a number from 1 to 65535" \
  "linkmeter-cli: неверный адрес сайта «https://example.org:0/»: порт должен быть числом от 1 до 65535" \
  -- settings --site-url https://example.org:0/
# An error of the core (the settings file cannot be written), worded by the CLI.
expect 2 "linkmeter-cli: cannot save the settings to \"@TMP@/file/x.ini\": *" \
  "linkmeter-cli: Не удалось сохранить настройки в файл \"@TMP@/file/x.ini\": *" -- settings --no-recursive --save @TMP@/file/x.ini
# Help and the version into a full disk: the write error is said, as for every command.
out_to=/dev/full
for option in --help --version; do
  expect 2 "linkmeter-cli: cannot write the output: *" "linkmeter-cli: не удалось вывести результат: *" -- $option
done
# The help itself in both languages.
grep -q "Print this help message and exit" <(env -u LC_ALL LANG=C "$cli" --help) ||
  { echo "[C] --help: not in English"; fail=1; }
grep -q "Показать эту справку и выйти" <(env -u LC_ALL "${ru_env[@]}" "$cli" check --help) ||
  { echo "[ru] check --help: not in Russian"; fail=1; }
exit $fail
