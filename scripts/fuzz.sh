#!/usr/bin/env bash
# Runs the fuzz targets (built by the main build into build/fuzz).
#   scripts/fuzz.sh [seconds] [target...]
# runs each target (all by default: jet_sql ini xlsx postal sql_console) for the given time
# (300 s by default), growing its corpus in build/fuzz/corpus/<target>. The tests call it with
# --scratch first: the corpus then lives in a temporary folder and is thrown away.
# Inputs that crash or hang are kept in build/fuzz/findings/<target>/; the exit code is not 0
# when a target found one.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KVX_BUILD_DIR:-$ROOT/build}

# The targets write files for each input: memory is much faster than a disk.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

scratch=
if [ "${1:-}" = --scratch ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    shift
fi
seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(jet_sql ini xlsx postal sql_console)

status=0
for target in "${targets[@]}"; do
    fuzzer=$BUILD/fuzz/${target}_fuzzer
    [ -x "$fuzzer" ] || { echo "$fuzzer is missing: build first (cmake --build build)" >&2; exit 2; }
    corpus=${scratch:-$BUILD/fuzz/corpus}/$target
    findings=$BUILD/fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    for seeds in "$ROOT/fuzz/corpus/$target" "$BUILD/fuzz/seeds/$target"; do
        [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    done
    options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -close_fd_mask=3
             -print_final_stats=1 -artifact_prefix="$findings/")
    case $target in
    jet_sql | sql_console) options+=(-dict="$ROOT/fuzz/jet_sql.dict") ;;
    esac
    echo "== $target: $seconds s"
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} "$fuzzer" "${options[@]}" "$corpus" || status=1
done
exit $status
