#!/bin/sh
# Renders every delivered template (Data/Template) to PDF with a twelve-line
# receipt, logo, QR code and long remarks, and each PDF page to a PNG, so
# the forms can be looked at page by page after a change.
#
#   scripts/render-templates.sh [build folder] [output folder]
#
# Defaults: build, and build/template-renders. Needs pdftoppm (poppler-utils)
# for the PNGs; without it only the PDFs are written.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
out=${2:-"$build/template-renders"}

cmake --build "$build" --target quillora-render-templates
rm -rf "$out"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$build/quillora-render-templates" "$here/Data" "$out"

if command -v pdftoppm >/dev/null 2>&1; then
    for pdf in "$out"/*.pdf; do
        pdftoppm -png -r 60 "$pdf" "${pdf%.pdf}"
    done
    echo "PNG pages in $out"
else
    echo "pdftoppm not found (apt-get install poppler-utils): only the PDFs are in $out"
fi
