#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ROOT/scripts/setup.sh"
install_missing_packages
fetch_postal_dictionary
build_project
cd "$ROOT/build"
# The fresh Debian root test downloads a system: only `ctest -L fresh` runs it. Label options
# given here choose the tests alone.
labels=(-LE fresh)
for arg in "$@"; do
    case $arg in
    -L | -LE | -L?* | -LE?* | --label-regex* | --label-exclude*) labels=() ;;
    esac
done
exec ctest --output-on-failure -j2 "${labels[@]}" "$@"
