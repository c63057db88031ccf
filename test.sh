#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ROOT/scripts/setup.sh"
install_missing_packages
fetch_postal_dictionary
build_project
cd "$ROOT/build"
exec ctest --output-on-failure -j2 "$@"
