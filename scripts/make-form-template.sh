#!/bin/sh
# Writes the delivered template for pre-printed continuous receipt forms and
# lays the picture of the form under it (also kept for the user guide).
#   scripts/make-form-template.sh [BUILD_DIR]
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
template=$(python3 scripts/make-form-template.py)
cmake --build "$build" --target quillora-draw-form
QT_QPA_PLATFORM=offscreen "$build"/quillora-draw-form "$template" docs/images/form-receipt-241x93.png
