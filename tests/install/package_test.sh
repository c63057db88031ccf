#!/usr/bin/env bash
# The Debian package of a build: its control data, files and documents as dpkg-deb shows
# them and lintian judges them, then unpacked into a throw-away root, where kvxctl makes a
# fresh application folder on first use and leaves an edited template alone on the next.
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
    "qt6-qpa-plugins" "qt6-translations-l10n" "libreoffice-calc-nogui \| libreoffice-calc" \
    "python3-uno" \
    "poppler-utils" "cups-client" "fonts-ipafont-gothic" "fonts-ipafont-mincho" "adduser" \
    "^ Recommends: .*postgresql-client" "^ Recommends: .*cups(,|$)"
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tv)
expect_in "$control" "the control files" "^-rwxr-xr-x .* \./preinst$" "^-rwxr-xr-x .* \./postinst$" \
    "^-rwxr-xr-x .* \./postrm$"
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" = /etc/kvx/MIRALDOS.INI ] ||
    fail "conffiles is not /etc/kvx/MIRALDOS.INI alone"

contents=$(dpkg-deb --contents "$deb")
expect_in "$contents" "dpkg-deb --contents" \
    " \./usr/lib/kvx/kvx$" " \./usr/lib/kvx/kvxctl$" " \./etc/kvx/MIRALDOS.INI$" \
    " \./usr/share/kvx/templates/領収書ひな形A5.xlsx$" " \./usr/share/kvx/templates/領収書ひな形B5.xlsx$" \
    " \./usr/share/kvx/templates/売上集計表.xlsx$" " \./usr/share/kvx/templates/日次売上集計表.xlsx$" \
    " \./usr/share/kvx/templates/はがきひな形.xlsx$" " \./usr/share/kvx/templates/精算表.xlsx$" \
    " \./usr/share/kvx/postal/json/100.json$" \
    " \./usr/bin/kvx -> \.\./lib/kvx/kvx$" " \./usr/bin/kvxctl -> \.\./lib/kvx/kvxctl$" \
    " \./usr/share/applications/kvx.desktop$" " \./usr/share/icons/hicolor/scalable/apps/kvx.svg$" \
    " \./usr/share/man/man1/kvx\.1\.gz$" " \./usr/share/man/man1/kvxctl\.1\.gz$" \
    " \./usr/share/doc/kvx/copyright$" " \./usr/share/doc/kvx/changelog\.gz$" \
    " \./usr/share/doc/kvx/README\.md\.gz$"
# Nothing of the build's own leaks into the package, and nothing goes to /opt: dpkg would
# remove /opt itself with the package where nothing else is there.
if grep -qE "CMakeFiles|_autogen|kvx\.mde|\.part$" <<<"$contents"; then
    fail "the package holds build files"
fi
grep -qE " \./opt/" <<<"$contents" && fail "the package installs into /opt"

lintian --fail-on error "$deb" >"$WORK/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$WORK/lintian.log")"

ROOT=$WORK/root
dpkg-deb -x "$deb" "$ROOT"
KVXCTL=$ROOT/usr/lib/kvx/kvxctl
desktop=$ROOT/usr/share/applications/kvx.desktop
expect_in "$(cat "$desktop")" "kvx.desktop" "^Name\[ja\]=旅館フロント会計$" "^Name=" \
    "^Exec=kvx$" "^Icon=kvx$"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
xmllint --noout "$ROOT/usr/share/icons/hicolor/scalable/apps/kvx.svg" || fail "the icon is no SVG"
for page in kvx kvxctl; do
    man --warnings -l "$ROOT/usr/share/man/man1/$page.1.gz" >/dev/null 2>"$WORK/man.log" ||
        fail "man $page"
    [ -s "$WORK/man.log" ] && fail "man $page warns: $(cat "$WORK/man.log")"
done
doc=$ROOT/usr/share/doc/kvx
# The newest changelog entry is this version, in Debian's form.
[ "$(zcat "$doc/changelog.gz" | head -n 1)" = "kvx (${version#kvxctl }) bookworm; urgency=medium" ] ||
    fail "the changelog does not start with ${version#kvxctl }: $(zcat "$doc/changelog.gz" | head -n 1)"
# Its first line, read by head: grep -q would stop zcat early, which pipefail counts as failing.
case "$(zcat "$doc/README.md.gz" | head -n 1)" in "# kvx"*) ;; *) fail "README.md.gz is not the README" ;; esac
# Every Files stanza of the copyright file names a licence, and each licence is spelt out.
awk -v RS= '
    /^Files:/ {
        if (!match($0, /(^|\n)License: [^\n]+/)) { print "no License in: " $0; bad = 1; next }
        name = substr($0, RSTART, RLENGTH); sub(/.*License: /, "", name)
        if ($0 !~ /\nLicense: [^\n]+\n /) used[name] = 1
    }
    /^License:/ { name = $0; sub(/^License: /, "", name); sub(/\n.*/, "", name); texts[name] = 1 }
    END { for (n in used) if (!(n in texts)) { print "no text of " n; bad = 1 }; exit bad }' \
    "$doc/copyright" >"$WORK/copyright.log" ||
    fail "the copyright file: $(cat "$WORK/copyright.log")"
grep -q "Permission is hereby granted" "$doc/copyright" || fail "the copyright lacks the MIT licence text"
[ -x "$KVXCTL" ] || fail "kvxctl is not executable"
[ "$("$KVXCTL" --version)" = "$version" ] || fail "the packaged kvxctl --version"
# An installed kvxctl finds its folder itself: its usage lines name no --home.
usage=$("$KVXCTL" --help 2>&1) || fail "the installed kvxctl --help"
grep -q "^usage: kvxctl <command>" <<<"$usage" || fail "the installed usage line: $usage"
usage=$("$KVXCTL" --home "$WORK" print 2>&1) && fail "print without a printout succeeded"
grep -q "^  kvxctl print guests" <<<"$usage" || fail "the installed print usage: $usage"
grep -q -- "--home DIR" <<<"$usage" && fail "the installed print usage names --home"

# First use as an ordinary user with nothing named: ~/.local/share/kvx is made, with the
# database and its starting masters.
export HOME=$WORK/home
unset XDG_DATA_HOME
mkdir -p "$HOME"
data=$HOME/.local/share/kvx
if ! "$KVXCTL" sql <<<"SELECT COUNT(*) FROM T_KVX_KOMOKU" >"$WORK/first.out" 2>"$WORK/first.err"; then
    cat "$WORK/first.err" >&2
    fail "the first kvxctl run"
fi
grep -qF "$data/" "$WORK/first.err" || fail "the first run does not say where the folder is"
for file in MIRALDOS.INI kvx.mde 領収書ひな形A5.xlsx 領収書ひな形B5.xlsx 売上集計表.xlsx 日次売上集計表.xlsx 精算表.xlsx はがきひな形.xlsx; do
    [ -f "$data/$file" ] || fail "$data/$file was not made"
done
cmp -s "$ROOT/etc/kvx/MIRALDOS.INI" "$data/MIRALDOS.INI" || fail "MIRALDOS.INI differs from the package's"
# Standard output is the command's alone, the first start's notes go to standard error.
[ "$(wc -l <"$WORK/first.out")" = 2 ] ||
    fail "the first run's standard output holds more than the query: $(cat "$WORK/first.out")"
[ "$(tail -n 1 "$WORK/first.out")" -gt 0 ] 2>/dev/null || fail "no starting masters: $(cat "$WORK/first.out")"

# --home names another fresh folder; a second start leaves an edited template alone.
other="$WORK/旅館 データ"
"$KVXCTL" --home "$other" holidays 2026 >/dev/null 2>"$WORK/other.err" ||
    { cat "$WORK/other.err" >&2; fail "kvxctl --home on a fresh folder"; }
[ -s "$other/kvx.mde" ] || fail "--home: no kvx.mde in $other"
printf 'edited by the inn' >>"$other/領収書ひな形A5.xlsx"
cp "$other/領収書ひな形A5.xlsx" "$WORK/edited.xlsx"
cp "$other/kvx.mde" "$WORK/first.mde"
"$KVXCTL" --home "$other" holidays 2026 >/dev/null 2>"$WORK/second.err" ||
    fail "the second start"
cmp -s "$WORK/edited.xlsx" "$other/領収書ひな形A5.xlsx" || fail "the second start changed an edited template"
ls "$other" | grep -q "新版" && fail "the second start offered a template the package did not change"
[ -s "$WORK/second.err" ] && fail "the second start told something: $(cat "$WORK/second.err")"

# init on a fresh folder takes the package's postal dictionary, nothing else named.
unset KVX_POSTAL_DIR KVX_POSTAL_CACHE XDG_CACHE_HOME
"$KVXCTL" --home "$WORK/demo" init --demo >"$WORK/demo.out" 2>&1 ||
    { cat "$WORK/demo.out" >&2; fail "init --demo in a fresh folder"; }
grep -q "^郵便番号辞書: [1-9]" "$WORK/demo.out" || fail "init did not import the package's dictionary"

[ "$failures" = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package $deb checked"
