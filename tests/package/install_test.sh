#!/usr/bin/env bash
# The Debian package installed into a clean root and run from there. The root holds nothing but
# the packages the package depends on, followed down to their own dependencies (their files
# taken from this machine's installed copies, their entries in the root's own dpkg database),
# so `dpkg --root` itself checks that the Depends are whole; then, inside the root (chroot, in a
# private mount namespace with /dev and /proc), qz packs, tests and unpacks, qorsend --start
# starts the installed tarvolk beside it, which compresses and restores and closes. Outside the
# root: the manual pages render, the README's links resolve, and the desktop's files do what
# they should (desktop_files.sh).
# Usage: install_test.sh PACKAGE.deb. Needs root (exit 77 otherwise).
set -euo pipefail
package=$(readlink -f "$1")
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
  echo "skipped: installing into a root of its own needs root and a private mount namespace"
  exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

# An empty Debian root, its /bin, /lib and /sbin merged into /usr as Debian's are.
mkdir -p "$root"/usr/{bin,sbin,lib,lib64} "$root"/{etc,dev,proc,run,tmp,work} \
  "$root"/var/lib/dpkg/{info,updates,triggers}
chmod 1777 "$root/tmp"
for top in bin sbin lib lib64; do ln -s "usr/$top" "$root/$top"; done
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"

# The names a dependency field asks for: the first installed one of each alternative, without
# versions or architecture qualifiers; a virtual name becomes the installed package providing it.
installed() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qx installed; }
provider() {
  dpkg-query -W -f='${Package} ${Provides}\n' | awk -v want="$1" '{
    for (i = 2; i <= NF; i++) { name = $i; sub(/[(,].*/, "", name); if (name == want) { print $1; exit } } }'
}
needed_by_field() {
  tr ',' '\n' <<<"$1" | while read -r group; do
    [ -n "$group" ] || continue
    chosen=""
    IFS='|' read -ra choices <<<"$group"
    for choice in "${choices[@]}"; do
      name=$(sed -E 's/\(.*\)//; s/:[a-z0-9]+//; s/[[:space:]]//g' <<<"$choice")
      if installed "$name"; then chosen=$name; break; fi
      real=$(provider "$name")
      if [ -n "$real" ]; then chosen=$real; break; fi
    done
    [ -n "$chosen" ] || { echo "MISSING:$group"; continue; }
    echo "$chosen"
  done
}
declare -A closure=()
queue=($(needed_by_field "$(dpkg-deb --field "$package" Depends), $(dpkg-deb --field "$package" Pre-Depends)"))
while [ ${#queue[@]} -gt 0 ]; do
  name=${queue[0]}
  queue=("${queue[@]:1}")
  case "$name" in MISSING:*) fail "no installed package satisfies ${name#MISSING:}" ;; esac
  [ -n "${closure[$name]:-}" ] && continue
  closure[$name]=1
  fields=$(dpkg-query -W -f='${Depends}, ${Pre-Depends}' "$name")
  queue+=($(needed_by_field "$fields"))
done
echo "the root holds: ${!closure[*]}"

for name in "${!closure[@]}"; do
  dpkg-query -L "$name" | while read -r path; do
    [ -L "$path" ] || [ -f "$path" ] || continue
    # Through the root's merged directories, /lib/x.so lands in /usr/lib.
    mkdir -p "$root$(dirname "$path")"
    cp -a "$path" "$root$path"
  done
  dpkg-query -s "$name" >>"$root/var/lib/dpkg/status"
  echo >>"$root/var/lib/dpkg/status"
  for list in /var/lib/dpkg/info/"$name".list /var/lib/dpkg/info/"$name":*.list; do
    [ -f "$list" ] && cp "$list" "$root/var/lib/dpkg/info/"
  done
done

# dpkg checks the Depends against the root's own database: a dependency left out fails here.
dpkg --root="$root" --log=/dev/null --force-script-chrootless -i "$package" >"$work/dpkg.log" 2>&1 \
  || fail "dpkg --root -i: $(cat "$work/dpkg.log")"
dpkg --root="$root" -s tarvolk | grep -qx 'Status: install ok installed' \
  || fail "the package is not installed in the root"
for file in /usr/bin/tarvolk /usr/bin/qorsend /usr/bin/qz /usr/share/man/man1/qz.1.gz \
            /usr/share/doc/tarvolk/copyright /usr/share/doc/tarvolk/changelog.gz \
            /usr/share/doc/tarvolk/README.md /usr/share/mime/packages/tarvolk.xml \
            /usr/share/applications/tarvolk.desktop /usr/lib/systemd/user/tarvolk.socket \
            /usr/lib/systemd/user/tarvolk.service /usr/share/unifont/unifont_jp.hex \
            /usr/share/bash-completion/completions/qz \
            /usr/share/bash-completion/completions/qorsend; do
  [ -f "$root$file" ] || fail "$file is not in the root"
done
# Nothing of the build tree or the host's /usr/local is reachable from the root.
[ -z "$(ls -A "$root/usr/local" 2>/dev/null)" ] || fail "the root has /usr/local files"

# Inside the root: the programs as a user of the installed package runs them.
unshare --mount --propagation private bash -s "$root" <<'INSIDE'
set -euo pipefail
root=$1
fail() { echo "FAIL: $*"; exit 1; }
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mkdir -p "$root/work/c" "$root/work/data" "$root/work/run"
chmod 700 "$root/work/run"
# Every command runs in the root with nothing of this machine's environment.
chroot=$(command -v chroot)
in_root() {
  env -i PATH=/usr/bin HOME=/work XDG_DATA_HOME=/work/data QORWIN_RUNTIME_DIR=/work/run \
    QORWIN_DRIVES='c=/work/c;z=/' QORWIN_DISPLAY=headless TZ=UTC \
    "$chroot" --userspec=0:0 "$root" "$@"
}
in_root /usr/bin/qz --version | grep -q '^qz 1\.' || fail "qz --version"
seq 1 30000 >"$root/work/c/notes.txt"
cp "$root/work/c/notes.txt" "$root/work/original.txt"
in_root /usr/bin/qz -q pack /work/c/notes.txt || fail "qz pack"
rm "$root/work/c/notes.txt"
in_root /usr/bin/qz test /work/c/notes.txt.qz | grep -q 'OK' || fail "qz test"
in_root /usr/bin/qz -q unpack /work/c/notes.txt.qz || fail "qz unpack"
cmp -s "$root/work/c/notes.txt" "$root/work/original.txt" || fail "qz restored other bytes"

trap 'in_root /usr/bin/qorsend close >/dev/null 2>&1 || true' EXIT
in_root /usr/bin/qorsend --start send --class Tarvolk --msg 0 --wparam 0 >"$root/work/start.log" 2>&1 \
  || fail "qorsend --start: $(cat "$root/work/start.log") $(cat "$root/work/run/tarvolk.log" 2>/dev/null)"
size=$(in_root /usr/bin/qorsend compress /work/c/notes.txt /work/c/sent.qz) || fail "qorsend compress"
[ "$size" -gt 64 ] || fail "compress gave $size"
cmp -s "$root/work/c/sent.qz" "$root/work/c/notes.txt.qz" || fail "tarvolk's container differs from qz's"
[ "$(in_root /usr/bin/qorsend restore /work/c/sent.qz /work/c/back.txt)" = "$(stat -c %s "$root/work/original.txt")" ] \
  || fail "qorsend restore"
cmp -s "$root/work/c/back.txt" "$root/work/original.txt" || fail "tarvolk restored other bytes"
# The program that answered is the installed one, started from beside the installed qorsend.
pid=$(find "$root/work/run" -name '*.sock' -printf '%f\n' | sed -n 's/^\([0-9]*\)\.sock$/\1/p' | head -1)
[ -n "$pid" ] && [ "$(readlink "/proc/$pid/root")" = "$root" ] || fail "no tarvolk runs in the root"
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/bin/tarvolk" ] || fail "tarvolk is $(readlink "/proc/$pid/exe")"
case "$(cat "$root/work/run/tarvolk.log" 2>/dev/null)" in
  *"cannot be read"*|*"not started"*) fail "tarvolk: $(cat "$root/work/run/tarvolk.log")" ;;
esac
in_root /usr/bin/qorsend close >/dev/null || fail "qorsend close"
trap - EXIT
for _ in $(seq 100); do
  [ -d "/proc/$pid" ] || break
  sleep 0.1
done
[ ! -d "/proc/$pid" ] || fail "tarvolk did not end on close"
INSIDE

# The manual pages render from the root, as man finds them compressed.
for page in qz qorsend tarvolk; do
  MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>"$work/man.log" | grep -q "^NAME" \
    || fail "man $page: $(cat "$work/man.log")"
done
# Every link of the installed README leads to an installed file.
docs=$root/usr/share/doc/tarvolk
grep -o '](\([^)#]*\))' "$docs/README.md" | sed 's/^](//; s/)$//' | grep -v '://' | while read -r link; do
  [ -f "$docs/$link" ] || fail "README.md links $link, which is not installed"
done
grep -q '^License: Expat' "$docs/copyright" || fail "copyright names no licence"

# What the desktop reads: the file type, the launcher, the user units.
bash "$(dirname "$0")/desktop_files.sh" "$root/usr" /usr/bin/tarvolk "$root/work/c/sent.qz" \
  || fail "the desktop's files"
echo "install test: the package installed into a root of its own ($(dpkg-deb --field "$package" Depends)), and qz, qorsend --start and tarvolk ran there"
