#!/bin/sh
# Installs the Debian packages Quillora needs to build, test, run and
# package. The print tests run their own CUPS server with cups-pdf queues
# (Debian's package of cups-pdf is printer-driver-cups-pdf) and read the
# PDFs with poppler-utils.
set -e
packages="cmake g++ make pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6sql6-sqlite qt6-qpa-plugins
  libsodium-dev libsqlite3-dev libxlsxwriter-dev libzip-dev qtkeychain-qt6-dev libssl-dev
  libqrencode-dev libzbar-dev fonts-noto-cjk
  qt6-translations-l10n libqt6sql6-psql libpq-dev postgresql poppler-utils
  libcups2-dev cups printer-driver-cups-pdf
  librsvg2-bin desktop-file-utils appstream dpkg-dev fakeroot file lintian"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
fi
