#!/usr/bin/env bash
# Creates kvx.mde in the given application folder when there is none (or an empty file,
# which holds nothing). Sourced.
create_database_if_missing() {
    local app=$1
    if [ ! -s "$app/kvx.mde" ]; then
        echo "Creating the database in $app"
        "$app/kvxctl" --home "$app" init --postal "$KVX_POSTAL_DIR"
    fi
}
