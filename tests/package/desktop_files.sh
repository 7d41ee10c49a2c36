#!/usr/bin/env bash
# What the desktop reads from an installed tree: the MIME database built from the installed QZ
# type (as shared-mime-info's trigger builds it) knows a container by its name and, renamed
# without its suffix, by its first four bytes, and not a file of another version; the launcher is
# valid, names the type and becomes its application in the desktop's cache; systemd accepts the
# user units, the service starting the installed program.
# Usage: desktop_files.sh PREFIX PROGRAM CONTAINER, PREFIX the installed tree (its share/ and
# lib/systemd/user/), PROGRAM the path the service must start, CONTAINER a real QZ file.
# Without the desktop's tools (shared-mime-info, xdg-utils, desktop-file-utils): exit 77.
set -euo pipefail
prefix=$1 program=$2 container=$3
fail() { echo "FAIL: $*"; exit 1; }
for tool in update-mime-database xdg-mime mimetype desktop-file-validate update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
share=$prefix/share

XDG_DATA_DIRS="$share" update-mime-database "$share/mime" >/dev/null
mkdir -p "$work/files" "$work/empty"
cp "$container" "$work/files/x.qz"
cp "$container" "$work/files/x"
printf 'QZ\001\000not this version' >"$work/files/older"
{ printf 'QZ\002\000'; head -c 60 /dev/zero; } >"$work/files/header-only"
# xdg-mime on no particular desktop asks File::MimeInfo (mimetype), which reads the databases of
# XDG_DATA_HOME and XDG_DATA_DIRS: the installed one first, then the system's.
query() {
  XDG_DATA_HOME="$work/empty" XDG_DATA_DIRS="$share:/usr/share" XDG_CURRENT_DESKTOP= \
    DESKTOP_SESSION= xdg-mime query "$@"
}
type_of() { query filetype "$work/files/$1"; }
[ "$(type_of x.qz)" = application/x-qz ] || fail "x.qz is $(type_of x.qz)"
[ "$(type_of x)" = application/x-qz ] || fail "x, renamed without its suffix, is $(type_of x)"
[ "$(type_of header-only)" = application/x-qz ] || fail "a bare header is $(type_of header-only)"
[ "$(type_of older)" != application/x-qz ] || fail "a file of version 1 is taken for a QZ file"

launcher=$share/applications/tarvolk.desktop
desktop-file-validate "$launcher" || fail "the launcher is not valid"
grep -qx 'MimeType=.*application/x-qz;.*' "$launcher" || fail "the launcher does not name application/x-qz"
update-desktop-database "$share/applications"
[ "$(query default application/x-qz)" = tarvolk.desktop ] \
  || fail "QZ files have no application: $(query default application/x-qz)"

units=$prefix/lib/systemd/user
grep -qx "ExecStart=$program" "$units/tarvolk.service" || fail "the service does not start $program"
grep -qx 'ListenStream=%t/qorwin/tarvolk.sock' "$units/tarvolk.socket" \
  || fail "the socket is not in the channel directory"
if command -v systemd-analyze >/dev/null; then
  # Checked as user units; a copy of the service points at the program where it lies now.
  mkdir -p "$work/units" "$work/runtime"
  chmod 700 "$work/runtime"
  cp "$units/tarvolk.socket" "$work/units/"
  sed "s|^ExecStart=$program\$|ExecStart=$prefix/bin/tarvolk|" "$units/tarvolk.service" \
    >"$work/units/tarvolk.service"
  XDG_RUNTIME_DIR="$work/runtime" SYSTEMD_LOG_LEVEL=notice \
    systemd-analyze --user --man=no verify "$work/units/tarvolk.socket" \
    "$work/units/tarvolk.service" >"$work/verify.log" 2>&1 \
    || fail "systemd-analyze verify: $(cat "$work/verify.log")"
  [ ! -s "$work/verify.log" ] || fail "systemd-analyze verify: $(cat "$work/verify.log")"
fi
echo "desktop files: QZ files known by name and by their first bytes, the launcher their application, the units accepted"
