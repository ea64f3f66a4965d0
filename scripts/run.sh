#!/usr/bin/env bash
# Installs what is missing, builds the project and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
vorla_install_dependencies "${VORLA_PACKAGES[@]}"
vorla_build build >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are not set): start the editor from a desktop session." >&2
    exit 1
fi
exec build/src/ui/vorla-text-editor
