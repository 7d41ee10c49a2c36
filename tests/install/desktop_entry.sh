#!/usr/bin/env bash
# The desktop's launcher for tarvolk: a valid desktop entry (desktop-file-validate) that starts
# the installed tarvolk, names the icon installed with it and the window class every window of
# the program carries. Usage: desktop_entry.sh SOURCE_DIR. Exit 77 (skipped) without
# desktop-file-validate.
set -euo pipefail
entry="$1/packaging/tarvolk.desktop"
if ! command -v desktop-file-validate >/dev/null; then
  echo "skipped: desktop-file-validate (desktop-file-utils) is not installed"
  exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Exec)" = "tarvolk" ] || fail "Exec is '$(key Exec)'"
[ "$(key Icon)" = "tarvolk" ] || fail "Icon is '$(key Icon)'"
[ "$(key StartupWMClass)" = "Tarvolk" ] || fail "StartupWMClass is '$(key StartupWMClass)'"
[ "$(key Terminal)" = "false" ] || fail "Terminal is '$(key Terminal)'"
echo "desktop entry: valid, starts tarvolk with its icon and window class"
