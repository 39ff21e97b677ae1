#!/bin/sh
# Installs the build tree into a temporary prefix and starts the installed
# program offscreen: it has to load without a run path into the build tree,
# then it is ended.
# Usage: installed_program_starts.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$prefix"' EXIT
pid=

PANEL_INSTALL_TEST_TREE=1 cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" || {
  cat "$prefix/install.log"; exit 1; }
program=$prefix/bin/Velmora_Touch
for file in "$program" "$prefix"/share/applications/*.desktop "$prefix"/share/icons/hicolor/scalable/apps/*.svg; do
  [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done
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
echo "the installed program started"
