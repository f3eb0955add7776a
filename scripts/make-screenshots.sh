#!/bin/sh
# Makes the pictures of the user guide (docs/images/) from the real windows,
# offscreen, in a throw-away program folder: run it after changing a window.
# The desk is also taken as it opens on a 1366 × 768 screen, at scale 1.5,
# and on a dark desktop with the skin on and off.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target quillora-screenshots
screens="$PWD/tests/support/screens"
shots() { # screen scale arguments…
  screen=$1; scale=$2; shift 2
  QT_QPA_PLATFORM="offscreen:configfile=$screens/screen-$screen.json" QT_SCALE_FACTOR=$scale \
    build/quillora-screenshots docs/images Data "$@"
}
shots 1920x1080 1
shots 1366x768 1 --desk desk-1366x768
shots 1366x768 1.5 --desk desk-1366x768-scale-1.5 --statistics
shots 1366x768 1 --desk desk-dark --dark
shots 1366x768 1 --desk desk-dark-no-skin --dark --no-skin
