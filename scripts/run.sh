#!/usr/bin/env bash
# Installs what is missing, builds the project and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
vorla_install_dependencies "${VORLA_PACKAGES[@]}"
# Quiet while it works; the whole build output when it fails, so its errors show.
log="$(mktemp)"
if ! vorla_build build >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "The build failed; the editor was not started." >&2
    exit 1
fi
rm -f "$log"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are not set): start the editor from a desktop session." >&2
    exit 1
fi
exec build/src/mainwindow/vorla-text-editor
