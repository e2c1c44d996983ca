#!/usr/bin/env bash
# Installs what is missing, builds Zellora (optimised) and starts it. Arguments go to the game:
#   scripts/play.sh [random | FILE.mzt | FILE.smg]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: start Zellora from a desktop session (or set QT_QPA_PLATFORM)." >&2
    exit 1
fi
exec build/release/bin/zellora "$@"
