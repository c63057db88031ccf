#!/usr/bin/env bash
# Builds kvx and its Debian package: build/package/kvx_VERSION_ARCH.deb.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/setup.sh"
install_missing_packages
fetch_postal_dictionary
build_project
cpack --config "$ROOT/build/CPackConfig.cmake" -B "$ROOT/build/package"
ls "$ROOT"/build/package/kvx_*.deb
