#!/bin/sh
# Builds the Debian package in a build folder (default: build) and shows
# what lintian says of it; fails when lintian finds an error.
set -e
build="${1:-build}"
cd "$build"
rm -f quillora_*.deb
cpack -G DEB
for deb in quillora_*.deb; do
  echo "lintian $deb:"
  lintian --info "$deb"
  echo "lintian: no errors"
done
