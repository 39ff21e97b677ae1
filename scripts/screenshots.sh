#!/bin/sh
# Takes the screenshots of both roles on a virtual 1920 x 1080 screen: the
# README's docs/designer.png and docs/panel.png, then the gallery of every
# screen the screen audit opens (both roles, a demanding and an empty
# configuration, every dialog, wizard step, editor, card and overlay) as
# $BUILD_DIR/gallery/<role>-<screen>.png. Run after a build; GALLERY_ONLY=1
# leaves the README's pictures alone.
set -eu
BUILD_DIR=${BUILD_DIR:-build}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-97}
GALLERY_ONLY=${GALLERY_ONLY:-0}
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

if [ "$GALLERY_ONLY" != 1 ]; then
    shoot designer docs/designer.png
    # The panel runs the example configuration from its storage.
    mkdir -p "$ROOT/panel/storage/emulated/0"
    cp examples/demo.template "$ROOT/panel/storage/emulated/0/demo.orvane"
    shoot panel docs/panel.png
    echo "docs/designer.png docs/panel.png written"
fi

# The audit's own walk, on the X display; each screen it checks is written
# as it was rendered. Its findings go to the log, not into the pictures.
GALLERY="$BUILD_DIR/gallery"
rm -rf "$GALLERY"
mkdir -p "$GALLERY"
# The audits lie in the views' test executables (the tour's among them).
for tests in "$BUILD_DIR"/tests/views*_tests; do
    VELMORA_GALLERY_DIR="$GALLERY" DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb \
        "$tests" --gtest_filter='*ScreenAudit.*' >>"$GALLERY/audit.log" 2>&1 || true
done
echo "$(ls "$GALLERY"/*.png | wc -l) screens in $GALLERY (the audit's log: $GALLERY/audit.log)"
