#!/usr/bin/env bash
# Builds the project and runs vorla-strings with the given arguments (its help without).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
vorla_install_dependencies
vorla_build >/dev/null
if [ $# -eq 0 ]; then set -- --help; fi
exec build/src/cli/vorla-strings "$@"
