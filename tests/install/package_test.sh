#!/usr/bin/env bash
# The Debian package of a build: its control data and files as dpkg-deb shows them, then
# unpacked into a throw-away root, where kvxctl makes a fresh application folder on first
# use and leaves an edited template alone on the next.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_in() { # TEXT WHAT PATTERN...
    local text=$1 what=$2; shift 2
    for pattern in "$@"; do
        grep -qE -- "$pattern" <<<"$text" || fail "$what lacks $pattern"
    done
}

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
shopt -s nullglob
debs=("$WORK"/out/kvx_*.deb)
[ ${#debs[@]} = 1 ] || { echo "FAIL: expected one kvx_*.deb, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

version=$("$BUILD/app/kvxctl" --version)
info=$(dpkg-deb --info "$deb")
expect_in "$info" "dpkg-deb --info" \
    "^ Package: kvx$" "^ Version: ${version#kvxctl }$" "^ Architecture: amd64$" \
    "^ Depends: .*libqt6widgets6" "libqt6pdf6" "libsqlite3-0" "libpq5" "libsodium23" \
    "qt6-qpa-plugins" "libreoffice-calc-nogui \| libreoffice-calc" "python3-uno" \
    "cups-client" "fonts-ipafont-gothic" "fonts-ipafont-mincho"
expect_in "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" "conffiles" \
    "^/opt/kvx/share/MIRALDOS.INI$"

contents=$(dpkg-deb --contents "$deb")
expect_in "$contents" "dpkg-deb --contents" \
    " \./opt/kvx/kvx$" " \./opt/kvx/kvxctl$" " \./opt/kvx/share/MIRALDOS.INI$" \
    " \./opt/kvx/share/templates/領収書ひな形A5.xlsx$" " \./opt/kvx/share/templates/領収書ひな形B5.xlsx$" \
    " \./opt/kvx/share/templates/売上集計表.xlsx$" " \./opt/kvx/share/templates/日次売上集計表.xlsx$" \
    " \./opt/kvx/share/templates/はがきひな形.xlsx$" " \./opt/kvx/share/templates/精算表.xlsx$" \
    " \./opt/kvx/share/postal/LICENSE$" " \./opt/kvx/share/postal/json/100.json$" \
    " \./usr/bin/kvx -> /opt/kvx/kvx$" " \./usr/bin/kvxctl -> /opt/kvx/kvxctl$" \
    " \./usr/share/applications/kvx.desktop$" " \./usr/share/icons/hicolor/scalable/apps/kvx.svg$" \
    " \./usr/share/man/man1/kvxctl.1.gz$" " \./usr/share/doc/kvx/copyright$"
# Nothing of the build's own leaks into the package.
if grep -qE "CMakeFiles|_autogen|kvx\.mde|\.part$" <<<"$contents"; then
    fail "the package holds build files"
fi

ROOT=$WORK/root
dpkg-deb -x "$deb" "$ROOT"
desktop=$ROOT/usr/share/applications/kvx.desktop
expect_in "$(cat "$desktop")" "kvx.desktop" "^Name\[ja\]=旅館フロント会計$" "^Name=" \
    "^Exec=/opt/kvx/kvx$" "^Icon=kvx$"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
xmllint --noout "$ROOT/usr/share/icons/hicolor/scalable/apps/kvx.svg" || fail "the icon is no SVG"
man --warnings -l "$ROOT/usr/share/man/man1/kvxctl.1.gz" >/dev/null 2>"$WORK/man.log" ||
    fail "man kvxctl"
[ -s "$WORK/man.log" ] && fail "man kvxctl warns: $(cat "$WORK/man.log")"
[ -x "$ROOT/opt/kvx/kvxctl" ] || fail "kvxctl is not executable"
[ "$("$ROOT/opt/kvx/kvxctl" --version)" = "$version" ] || fail "the packaged kvxctl --version"

# First use as an ordinary user with nothing named: ~/.local/share/kvx is made, with the
# database and its starting masters.
export HOME=$WORK/home
unset XDG_DATA_HOME
mkdir -p "$HOME"
data=$HOME/.local/share/kvx
if ! "$ROOT/opt/kvx/kvxctl" sql <<<"SELECT COUNT(*) FROM T_KVX_KOMOKU" >"$WORK/first.out" 2>"$WORK/first.err"; then
    cat "$WORK/first.err" >&2
    fail "the first kvxctl run"
fi
grep -qF "$data/" "$WORK/first.err" || fail "the first run does not say where the folder is"
for file in MIRALDOS.INI kvx.mde 領収書ひな形A5.xlsx 領収書ひな形B5.xlsx 売上集計表.xlsx 日次売上集計表.xlsx 精算表.xlsx はがきひな形.xlsx; do
    [ -f "$data/$file" ] || fail "$data/$file was not made"
done
cmp -s "$ROOT/opt/kvx/share/MIRALDOS.INI" "$data/MIRALDOS.INI" || fail "MIRALDOS.INI differs from the package's"
# Standard output is the command's alone, the first start's notes go to standard error.
[ "$(wc -l <"$WORK/first.out")" = 2 ] ||
    fail "the first run's standard output holds more than the query: $(cat "$WORK/first.out")"
[ "$(tail -n 1 "$WORK/first.out")" -gt 0 ] 2>/dev/null || fail "no starting masters: $(cat "$WORK/first.out")"

# --home names another fresh folder; a second start leaves an edited template alone.
other="$WORK/旅館 データ"
"$ROOT/opt/kvx/kvxctl" --home "$other" holidays 2026 >/dev/null 2>"$WORK/other.err" ||
    { cat "$WORK/other.err" >&2; fail "kvxctl --home on a fresh folder"; }
[ -s "$other/kvx.mde" ] || fail "--home: no kvx.mde in $other"
printf 'edited by the inn' >>"$other/領収書ひな形A5.xlsx"
cp "$other/領収書ひな形A5.xlsx" "$WORK/edited.xlsx"
cp "$other/kvx.mde" "$WORK/first.mde"
"$ROOT/opt/kvx/kvxctl" --home "$other" holidays 2026 >/dev/null 2>"$WORK/second.err" ||
    fail "the second start"
cmp -s "$WORK/edited.xlsx" "$other/領収書ひな形A5.xlsx" || fail "the second start changed an edited template"
ls "$other" | grep -q "新版" && fail "the second start offered a template the package did not change"
[ -s "$WORK/second.err" ] && fail "the second start told something: $(cat "$WORK/second.err")"

# init on a fresh folder takes the package's postal dictionary, nothing else named.
unset KVX_POSTAL_DIR KVX_POSTAL_CACHE XDG_CACHE_HOME
"$ROOT/opt/kvx/kvxctl" --home "$WORK/demo" init --demo >"$WORK/demo.out" 2>&1 ||
    { cat "$WORK/demo.out" >&2; fail "init --demo in a fresh folder"; }
grep -q "^郵便番号辞書: [1-9]" "$WORK/demo.out" || fail "init did not import the package's dictionary"

[ "$failures" = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package $deb checked"
