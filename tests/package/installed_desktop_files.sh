#!/usr/bin/env bash
# desktop_files.sh over the tree that `cmake --install` makes of this build, with a container
# packed by the built qz. Usage: installed_desktop_files.sh BUILD_DIR PROGRAM, PROGRAM the path
# the service was configured to start.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
seq 1 5000 >"$work/notes.txt"
"$build/tools/qz/qz" -q pack "$work/notes.txt"
exec bash "$(dirname "$0")/desktop_files.sh" "$work/prefix" "$2" "$work/notes.txt.qz"
