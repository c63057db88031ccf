#!/usr/bin/env bash
# The manual page of kvxctl against the program: every command and print subcommand that
# `kvxctl --help` and `kvxctl print` list has its entry under COMMANDS, every entry there is
# a command, and every option the usage lines name is described.
# Usage: manual_test.sh BUILD_DIR MANUAL
set -euo pipefail
KVXCTL=$1/app/kvxctl
MANUAL=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$KVXCTL" --help >"$WORK/help" 2>&1 || fail "kvxctl --help ended with $?"
# An empty folder of its own: the usage of print is all that is wanted.
"$KVXCTL" --home "$WORK" print >"$WORK/print" 2>&1 && fail "kvxctl print without a printout succeeded"
sed -n '/^commands:$/,$p' "$WORK/help" | grep -oE '^  [a-z][a-z-]*' | sed 's/^  //' | sort -u >"$WORK/help.commands"
grep -oE '^  kvxctl( --home DIR)? print [a-z]+' "$WORK/print" | sed -E 's/.* print /print /' |
    sort -u >>"$WORK/help.commands"
sort -u -o "$WORK/help.commands" "$WORK/help.commands"
[ "$(grep -c '^print ' "$WORK/help.commands")" -ge 5 ] ||
    fail "kvxctl print listed no subcommands: $(cat "$WORK/print")"

# The tag after each .TP of COMMANDS: its quoted words or its first word, unescaped.
awk '/^\.SH /{inside = ($2 == "COMMANDS")} inside && tag {print; tag = 0} inside && /^\.TP/{tag = 1}' \
    "$MANUAL" | sed -E 's/^\.B[RI]* +//; s/\\-/-/g' |
    sed -E 's/^"([^"]*)".*/\1/; t; s/^([^ ]+) .*/\1/' |
    sort -u >"$WORK/manual.commands"
# print alone stands for its subcommands.
if ! diff <(grep -vx print "$WORK/help.commands") "$WORK/manual.commands" >"$WORK/diff"; then
    fail "the commands of kvxctl (<) and of its manual page (>) differ: $(cat "$WORK/diff")"
fi

sed 's/\\-/-/g' "$MANUAL" >"$WORK/manual.text"
for option in $(cat "$WORK/help" "$WORK/print" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" "$WORK/manual.text" || fail "the manual page does not name $option"
done

[ "$failures" = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "manual page matches kvxctl: $(wc -l <"$WORK/manual.commands") commands"
