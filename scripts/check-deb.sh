#!/usr/bin/env bash
# Checks the Debian package on this machine, as root (it installs and removes the package):
#   scripts/check-deb.sh build/release/zellora_VERSION_amd64.deb [SCREENSHOT.png]
# Installs it with dpkg and lets apt-get pull what it depends on, lists its files, starts the
# installed game with an empty home folder under a private X server, opens a bundled mosaic and
# takes a screenshot, then removes the package and shows what is left of it.
set -euo pipefail
deb="$(realpath "$1")"
shot="$(realpath -m "${2:-zellora-installed.png}")"
[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh: run as root" >&2; exit 2; }
for tool in xvfb-run xwininfo import; do
    command -v "$tool" >/dev/null ||
        { echo "check-deb.sh: needs $tool (scripts/install-deps.sh screenshots)" >&2; exit 2; }
done
name="$(dpkg-deb -f "$deb" Package)"

echo "== Installing $deb"
dpkg -i "$deb" || true
DEBIAN_FRONTEND=noninteractive apt-get -f install -y --no-install-recommends
dpkg-query -W -f='${Package} ${Version} ${Status}\n' "$name"
echo "== dpkg -L $name"
dpkg -L "$name" | tee /tmp/check-deb-files.txt

echo "== What the desktop now knows"
env -i PATH=/usr/bin:/bin HOME=/nonexistent sh -c '
    echo "type of a bundled mosaic: $(xdg-mime query filetype /usr/share/zellora/mosaics/citrus-fruits-4x4.mzt)"
    echo "opened by: $(xdg-mime query default application/x-zellora-mosaic)"
    echo "saved games opened by: $(xdg-mime query default application/x-zellora-saved-game)"
    echo "manual pages: $(man -w zellora) $(man -w zellora-mzt)"
'
thumbnail="$(mktemp --suffix=.png)"
exec_line="$(sed -n "s/^Exec=//p" /usr/share/thumbnailers/io.github.zellora.Zellora.thumbnailer)"
exec_line="${exec_line//%i//usr/share/zellora/mosaics/citrus-fruits-6x6.mzt}"
exec_line="${exec_line//%o/$thumbnail}"
echo "thumbnailer: $(${exec_line//%s/128})"
rm -f "$thumbnail"

echo "== Starting $(command -v zellora) with an empty home folder"
home="$(mktemp -d)"
runtime="$(mktemp -d)"
mosaics=/usr/share/zellora/mosaics
# A new user's first start opens a bundled mosaic at random; the next start opens the mosaic it
# is given, as the desktop entry's Exec passes it, and a further start hands its mosaic over to
# the running game, as a double-click in a file manager does.
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 \
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
        title() { xwininfo -root -tree | grep -o "\"Зеллорчики :: [^\"]*\"" | head -n 1; }
        wait_title() {
            tries=0
            until title | grep -q "$1"; do
                tries=$((tries + 1)); [ $tries -gt 600 ] && { echo "no window $1" >&2; return 1; }
                sleep 0.1
            done
            echo "window: $(title)"
        }
        zellora & game=$!
        wait_title "Зеллорчики :: "
        kill $game; wait $game; echo "first start ended with $?"
        zellora "$1/citrus-fruits-5x5.mzt" & game=$!
        wait_title citrus-fruits-5x5
        zellora "$1/european-honey-bee-6x6.mzt"; echo "the start that handed over ended with $?"
        wait_title european-honey-bee-6x6
        import -window root "$2"
        kill $game; wait $game; echo "zellora ended with $?"
    ' sh "$mosaics" "$shot"
echo "Screenshot: $shot"
echo "== What the game left in the empty home folder (user files)"
find "$home" -type f
rm -rf "$home" "$runtime"

echo "== Removing $name"
dpkg -r "$name"
echo "== Files of the package still on the machine"
left=0
while read -r path; do
    if [ -e "$path" ] && [ ! -d "$path" ]; then echo "left: $path"; left=1; fi
done < /tmp/check-deb-files.txt
for dir in /usr/share/zellora /usr/share/doc/zellora; do
    [ -e "$dir" ] && { echo "left: $dir"; left=1; }
done
[ $left -eq 0 ] && echo "none"
dpkg-query -W -f='${Package} ${Status}\n' "$name" 2>/dev/null || echo "$name: not installed"
