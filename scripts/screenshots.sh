#!/bin/sh
# Takes the README's screenshots of both roles on a virtual 1920 x 1080
# screen: docs/designer.png and docs/panel.png. Run after a build.
set -eu
BUILD_DIR=${BUILD_DIR:-build}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-97}
ROOT=$(mktemp -d)
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$ROOT"' EXIT

Xvfb ":$DISPLAY_NUMBER" -screen 0 1920x1080x24 -nolisten tcp &
XVFB=$!
sleep 1

shoot() { # role, file
    VELMORA_DATA_DIR="$ROOT/$1" DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb \
        "$BUILD_DIR/runner/Velmora_Touch" "--role=$1" >/dev/null 2>&1 &
    PROGRAM=$!
    # The loading placeholder stays three seconds.
    sleep 6
    DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$BUILD_DIR/tools/screen_grab" "$2"
    kill "$PROGRAM" 2>/dev/null || true
    wait "$PROGRAM" 2>/dev/null || true
}

shoot designer docs/designer.png
# The panel runs the example configuration from its storage.
mkdir -p "$ROOT/panel/storage/emulated/0"
cp examples/demo.template "$ROOT/panel/storage/emulated/0/demo.orvane"
shoot panel docs/panel.png
echo "docs/designer.png docs/panel.png written"
