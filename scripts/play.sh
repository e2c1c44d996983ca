#!/usr/bin/env bash
# Installs what is missing, builds Zellora (optimised) and starts it. Arguments go to the game:
#   scripts/play.sh [random | FILE.mzt | FILE.smg]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

(
    cd "$root"
    scripts/install-deps.sh
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(nproc)"
)

# --help and --version answer without a window; the game itself needs a display.
case "${1:-}" in
    --help | -h | --version) ;;
    *)
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
            echo "No display found: start Zellora from a desktop session (or set QT_QPA_PLATFORM)." >&2
            exit 1
        fi
        ;;
esac
# Started from the caller's folder, so that a file named relative to it is found.
exec "$root/build/release/bin/zellora" "$@"
