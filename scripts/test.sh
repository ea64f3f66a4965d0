#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
vorla_install_dependencies
vorla_build
ctest --test-dir build --output-on-failure -j "$(nproc)"
