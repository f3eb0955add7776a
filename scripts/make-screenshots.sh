#!/bin/sh
# Makes the pictures of the user guide (docs/images/) from the real windows,
# offscreen, in a throw-away program folder: run it after changing a window.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target quillora-screenshots
QT_QPA_PLATFORM=offscreen build/quillora-screenshots docs/images Data
