#!/usr/bin/env bash
# The installed tree on its own: `cmake --install` into a temporary prefix, the prefix moved
# elsewhere, and the build and source trees covered by empty directories (a private mount
# namespace); then tarvolk, qorsend and qz run from the prefix alone, and the manual pages
# render. Usage: installed_tree.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) without root.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
  echo "skipped: hiding the build tree needs root and a private mount namespace"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/installed" >/dev/null
# Nothing may depend on the place it was installed to either.
mv "$work/installed" "$work/prefix"

unshare --mount --propagation private bash -s "$work" "$build" "$source" <<'INSIDE'
set -euo pipefail
work=$1 build=$2 source=$3
prefix=$work/prefix
mount -t tmpfs -o size=1m none "$source"
[ -d "$build" ] && mount -t tmpfs -o size=1m none "$build"
if [ -e "$build/tools/qz/qz" ] || [ -e "$source/CMakeLists.txt" ]; then
  echo "FAIL: the build tree is still visible"; exit 1
fi

mkdir -p "$work/run" "$work/c" "$work/data"
chmod 700 "$work/run"
export PATH="$prefix/bin:/usr/bin:/bin" HOME="$work" XDG_DATA_HOME="$work/data"
export QORWIN_RUNTIME_DIR="$work/run" QORWIN_DRIVES="c=$work/c;z=/" QORWIN_DISPLAY=headless
export QORWIN_SNAPSHOTS="$work/snapshots"
unset DISPLAY QORWIN_FONT QORWIN_TARVOLK TARVOLK_BINARY_DIR
mkdir -p "$QORWIN_SNAPSHOTS"
cd "$work/c"
fail() { echo "FAIL: $*"; exit 1; }

[ "$(command -v qz)" = "$prefix/bin/qz" ] || fail "qz is not the installed one"
# One version everywhere: the programs' and the manual pages' (the project's, from CMake).
version=$(qz --version | sed -n 's/^qz \([0-9][0-9.]*\) .*/\1/p')
[ -n "$version" ] || fail "qz --version: $(qz --version)"
qorsend --version | grep -q "^qorsend $version " || fail "qorsend --version: $(qorsend --version)"
tarvolk --version | grep -q "^tarvolk $version " || fail "tarvolk --version: $(tarvolk --version)"
tarvolk --version | grep -qx "Tarvolk version 2.01" || fail "tarvolk --version lost the About line"
for page in qz qorsend tarvolk; do
  head -1 "$prefix/share/man/man1/$page.1" | grep -q "\"Tarvolk for Linux $version\"" \
    || fail "$page.1 does not carry the version $version"
done
# The completions, where bash-completion looks for them.
for tool in qz qorsend; do
  bash -c "source '$prefix/share/bash-completion/completions/$tool' && complete -p $tool" \
    >/dev/null 2>&1 || fail "no bash completion of $tool installed"
done
seq 1 20000 > notes.txt
cp notes.txt original.txt
qz -q pack notes.txt || fail "qz pack"
rm notes.txt
qz -q unpack notes.txt.qz || fail "qz unpack"
cmp -s notes.txt original.txt || fail "qz restored other bytes"
qz test notes.txt.qz | grep -q 'notes.txt.qz: OK' || fail "qz test"

# tarvolk, started by qorsend from beside itself, finds its resources and its font. (qorsend's
# output goes to a file: a pipe would stay open as long as a program started with it runs.)
trap 'qorsend close >/dev/null 2>&1 || true' EXIT
qorsend --start send --class Tarvolk --msg 0 --wparam 0 >"$work/tarvolk.log" 2>&1 \
  || fail "qorsend --start: $(cat "$work/tarvolk.log")"
out=$(qorsend compress original.txt sent.qz) || fail "qorsend compress"
[ "$out" -gt 64 ] || fail "compress result $out"
qz pack -c original.txt > by-qz.qz || fail "qz pack -c"
cmp -s sent.qz by-qz.qz || fail "tarvolk's container differs from qz's"
[ "$(qorsend restore sent.qz back.txt)" = "$(stat -c %s original.txt)" ] || fail "qorsend restore"
cmp -s back.txt original.txt || fail "tarvolk restored other bytes"
qorsend restore missing.qz x.txt >/dev/null 2>&1 && fail "a missing container was restored"
ls "$QORWIN_SNAPSHOTS" | grep -q . || fail "no box was drawn"
# What tarvolk said: where qorsend's output went, or the log of a detached start in the
# channel directory.
said=$(cat "$work/tarvolk.log" "$work/run/tarvolk.log" 2>/dev/null || true)
case "$said" in *"cannot be read"*) fail "tarvolk: $said" ;; esac
case "$said" in *"message box"*) ;; *) fail "tarvolk showed no box: $said" ;; esac
qorsend close >/dev/null || fail "qorsend close"
trap - EXIT
# The program is gone once its socket is.
for _ in $(seq 50); do
  [ -z "$(find "$work/run" -type s)" ] && break
  sleep 0.1
done

# The manual pages render, from the prefix.
for page in qz qorsend tarvolk; do
  MANWIDTH=80 man -M "$prefix/share/man" "$page" 2>"$work/man.log" | grep -q "^NAME" \
    || fail "man $page: $(cat "$work/man.log")"
  groff -man -ww -z "$prefix/share/man/man1/$page.1" 2>"$work/groff.log"
  [ -s "$work/groff.log" ] && fail "$page.1: $(cat "$work/groff.log")"
done
[ -f "$prefix/share/doc/tarvolk/README.md" ] || fail "README not installed"
# The desktop's launcher, the autostart entry and the launcher's icon.
for entry in "$prefix/share/applications/tarvolk.desktop" "$prefix/etc/xdg/autostart/tarvolk.desktop"; do
  [ -f "$entry" ] || fail "$entry not installed"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" >/dev/null 2>&1 || fail "$entry: $(desktop-file-validate "$entry" 2>&1)"
  fi
  exec_name=$(sed -n 's/^Exec=//p' "$entry")
  [ "$(command -v "$exec_name")" = "$prefix/bin/tarvolk" ] || fail "$entry starts '$exec_name'"
done
file_type=$(head -c 8 "$prefix/share/icons/hicolor/32x32/apps/tarvolk.png" | od -An -tx1 | tr -d ' \n')
[ "$file_type" = "89504e470d0a1a0a" ] || fail "the launcher's icon is not a PNG file"
echo "installed tree: tarvolk, qorsend and qz ran from $prefix with the build tree hidden"
INSIDE
