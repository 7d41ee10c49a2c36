#!/usr/bin/env bash
# The console tools carry no desktop: `cmake --install` into a temporary prefix, then the
# installed qz and qorsend must need neither Xlib (libX11, libxcb) nor libpng, while the
# dynamic loader still lists what they do need. Usage: console_tools_libraries.sh BUILD_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
status=0
for tool in qz qorsend; do
  needed=$(ldd "$work/prefix/bin/$tool")
  if ! grep -q 'libc\.so' <<<"$needed"; then
    echo "FAIL: ldd lists no C library for $tool:"; echo "$needed"; status=1
  fi
  if grep -E 'lib(X11|xcb|png)' <<<"$needed"; then
    echo "FAIL: the installed $tool needs a display library (above)"; status=1
  fi
done
[ $status -eq 0 ] && echo "installed qz and qorsend need neither libX11, libxcb nor libpng"
exit $status
