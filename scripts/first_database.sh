#!/usr/bin/env bash
# Creates kvx.mde in the given application folder when there is none (or an empty file,
# which holds nothing). Sourced.
create_database_if_missing() {
    local app=$1
    # A terminal of a server inn keeps no file (kvxctl init would refuse to make one).
    if grep -qiE '^[[:space:]]*ServerConnect[[:space:]]*=' "$app/MIRALDOS.INI" 2>/dev/null; then
        return 0
    fi
    if [ ! -s "$app/kvx.mde" ]; then
        echo "Creating the database in $app"
        "$app/kvxctl" --home "$app" init --postal "$KVX_POSTAL_DIR"
    fi
}
