#!/usr/bin/env bash
# Installs what is missing, builds, creates the database on first use and starts kvx.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ROOT/scripts/setup.sh"
install_missing_packages
fetch_postal_dictionary
build_project
APP="$ROOT/build/app"
source "$ROOT/scripts/first_database.sh"
create_database_if_missing "$APP"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found; starting under Xvfb." >&2
    exec xvfb-run -a "$APP/kvx" --home "$APP" "$@"
fi
exec "$APP/kvx" --home "$APP" "$@"
