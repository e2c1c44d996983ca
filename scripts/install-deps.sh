#!/usr/bin/env bash
# Installs the Debian packages that Zellora needs to build, run and test, if any is missing.
# Run as root or as a user who may use sudo.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev
    # Qt's own dialogs and menus in Russian.
    qt6-translations-l10n
    libjpeg62-turbo-dev zlib1g-dev
    libgtest-dev
    fonts-dejavu-core
    python3 unzip
    # Icons and manual pages; the desktop's validators and file-type tools, and an X server
    # with its inspection tools, for the desktop tests.
    librsvg2-bin help2man
    desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
    xvfb xauth x11-utils
)
# Extra packages for a purpose, e.g. "bench", "fuzz", "screenshots" or "package".
for extra in "$@"; do
    case "$extra" in
        bench) packages+=(libbenchmark-dev) ;;
        fuzz) packages+=(clang libclang-rt-14-dev) ;;
        screenshots) packages+=(imagemagick) ;;
        package) packages+=(dpkg-dev file) ;;
        *) echo "install-deps.sh: unknown extra '$extra'" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
