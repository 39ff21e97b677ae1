#!/bin/sh
# Installs the build tree into a temporary prefix and starts the installed
# program offscreen: it has to find the installed library through its own
# run path (none pointing into the build tree, no LD_LIBRARY_PATH) and load
# it, then it is ended.
# Usage: installed_program_starts.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$prefix"' EXIT
pid=

PANEL_INSTALL_TEST_TREE=1 cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" || {
  cat "$prefix/install.log"; exit 1; }
program=$prefix/bin/Velmora_Touch
library=$(find "$prefix" -name 'libpanel_app.so.[0-9]*' -type f | head -n 1)
for file in "$program" "$library" "$prefix"/share/applications/*.desktop "$prefix"/share/icons/hicolor/scalable/apps/*.svg; do
  [ -e "$file" ] || { echo "not installed: ${file:-libpanel_app.so.N}"; exit 1; }
done
unset LD_LIBRARY_PATH
found=$(ldd "$program" | sed -n 's/^[[:space:]]*libpanel_app\.so\.[0-9]* => \([^ ]*\) .*/\1/p')
if [ "$(readlink -f "$found")" != "$(readlink -f "$library")" ]; then
  echo "the installed program does not find the installed library ($library):"; ldd "$program"; exit 1
fi
if ! readelf -d "$program" | grep -F '(RUNPATH)' | grep -qF '$ORIGIN/'; then
  echo "the installed program has no run path relative to itself:"; readelf -d "$program" | grep -E 'R(UN)?PATH'; exit 1
fi
if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$(cd "$build" && pwd)"; then
  echo "the installed program's run path points into the build tree:"; readelf -d "$program" | grep -E 'R(UN)?PATH'; exit 1
fi

mkdir "$prefix/data"
QT_QPA_PLATFORM=offscreen VELMORA_DATA_DIR="$prefix/data" "$program" > "$prefix/out.log" 2>&1 &
pid=$!
# Polls for the line of a finished start, with a deadline.
deadline=$(($(date +%s) + 60))
until grep -q "The application has been loaded" "$prefix/out.log"; do
  if ! kill -0 "$pid" 2>/dev/null || [ "$(date +%s)" -ge "$deadline" ]; then
    echo "the installed program did not start:"; cat "$prefix/out.log"; exit 1
  fi
  sleep 0.1
done
if ! grep -qF "$(readlink -f "$library")" "/proc/$pid/maps"; then
  echo "the installed program runs without the installed library $library"; exit 1
fi
echo "the installed program started with $library"
