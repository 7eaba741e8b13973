#!/usr/bin/env bash
# The desktop entry never changes which program opens folders: for a new
# user (a temporary HOME and XDG folders), what `gio mime inode/directory`
# names as the default is the same before and after the entry is installed,
# with no file manager, with one the desktop names, and with one that only
# the MIME cache lists, whatever its name sorts like.
#   desktop_default.sh DESKTOP_FILE
set -u
entry=$1
for tool in gio update-desktop-database; do command -v $tool >/dev/null || exit 77; done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

default_handler() {  # the default of inode/directory for the user in $1
  local root=$1
  HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_CONFIG_DIRS=$root/etc XDG_DATA_HOME=$root/data \
    XDG_DATA_DIRS=$root/share XDG_CURRENT_DESKTOP=Probe PATH="$root/bin:$PATH" \
    gio mime inode/directory 2>&1 | head -n 1
}

file_manager() {  # a file manager's entry, $2, in the user's system folder $1
  printf '[Desktop Entry]\nType=Application\nName=Files\nExec=true %%U\nMimeType=inode/directory;\n' \
    >"$1/share/applications/$2"
}

for scenario in none cached-first cached-last named-by-desktop; do
  root=$tmp/$scenario
  mkdir -p "$root"/{home,config,etc,data/applications,share/applications,bin}
  # The program itself must be found for its entry to count at all.
  printf '#!/bin/sh\n' >"$root/bin/linkmeter" && chmod +x "$root/bin/linkmeter"
  case $scenario in
    cached-first) file_manager "$root" afiles.desktop ;;
    cached-last) file_manager "$root" zfiles.desktop ;;
    named-by-desktop)
      file_manager "$root" zfiles.desktop
      printf '[Default Applications]\ninode/directory=zfiles.desktop\n' >"$root/share/applications/probe-mimeapps.list" ;;
  esac
  update-desktop-database "$root/share/applications"
  before=$(default_handler "$root")
  cp "$entry" "$root/share/applications/linkmeter.desktop"
  update-desktop-database "$root/share/applications"
  after=$(default_handler "$root")
  echo "$scenario: $after"
  if [ "$before" != "$after" ]; then echo "  was: $before"; fail=1; fi
done
exit $fail
