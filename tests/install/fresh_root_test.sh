#!/usr/bin/env bash
# The package on a fresh Debian 12 (debootstrap minbase) as an inn's PC gets it: apt installs
# it with everything it needs, an ordinary account prints a receipt and 30 postcards to PDF,
# a second account reads none of it, both share /srv/kvx through the group kvx, purge leaves
# /opt and the account's data; then an upgrade from 1.0.0's /opt/kvx layout
# carries the administrator's MIRALDOS.INI to /etc/kvx. Slow (downloads some 400 MB): ctest
# label `fresh`. Skips (exit 77) when not root or when no Debian root can be made here.
# Usage: fresh_root_test.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root (debootstrap, chroot, apt inside it)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/packages.txt)"
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk '$2 == "bookworm" {print $1; exit}')
[ -n "$mirror" ] || skip "no bookworm source in this machine's apt sources"

WORK=$(mktemp -d)
ROOT=$WORK/root
cleanup() {
    # Whatever still runs inside the root (a LibreOffice, a service a package started).
    for link in /proc/[0-9]*/root; do
        [ "$(readlink "$link" 2>/dev/null)" = "$ROOT" ] || continue
        pid=${link#/proc/}
        kill -9 "${pid%/root}" 2>/dev/null || true
    done
    for mount in "$ROOT/dev/shm" "$ROOT/proc"; do
        mountpoint -q "$mount" && umount -l "$mount"
    done
    if mountpoint -q "$ROOT/proc" || mountpoint -q "$ROOT/dev/shm"; then
        echo "left $WORK: still mounted" >&2
    else
        rm -rf "$WORK"
    fi
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
inside() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"; }
# An ordinary account with a login's environment and nothing of root's: as_user USER GROUPS CMD.
as_user() { chroot --userspec="$1:$1" --groups="$2" "$ROOT" env -i HOME="/home/$1" \
    USER="$1" PATH=/usr/bin:/bin LANG=C.UTF-8 sh -c "$3"; }
as_clerk() { as_user clerk clerk "$1"; }

start=$(date +%s)
cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$WORK"/out/kvx_*.deb)

debootstrap --variant=minbase bookworm "$ROOT" "$mirror" >"$WORK/debootstrap.log" 2>&1 ||
    skip "debootstrap could not make a bookworm root from $mirror: $(tail -n 3 "$WORK/debootstrap.log")"
apt-get indextargets --format 'deb $(REPO_URI) $(RELEASE) main' | grep " bookworm" | sort -u \
    >"$ROOT/etc/apt/sources.list"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
mount -t proc proc "$ROOT/proc"
mount -t tmpfs -o mode=1777 shm "$ROOT/dev/shm"
echo "debootstrap: $(($(date +%s) - start)) s"

# The package as the tester installed it: apt with its recommends.
cp "$deb" "$ROOT/tmp/"
inside apt-get update -qq >"$WORK/apt.log" 2>&1 &&
    inside apt-get install -y -qq "/tmp/$(basename "$deb")" >>"$WORK/apt.log" 2>&1 ||
    { tail -n 30 "$WORK/apt.log" >&2; echo "FAIL: apt-get install" >&2; exit 1; }
echo "apt-get install: $(($(date +%s) - start)) s"
for program in pdfunite pdftotext soffice lp pg_dump cupsd; do
    inside sh -c "command -v $program" >/dev/null || fail "$program is not installed with kvx"
done
inside getent group kvx >/dev/null || fail "the postinst made no group kvx"
[ -L "$ROOT/usr/bin/kvxctl" ] && [ -x "$ROOT/usr/lib/kvx/kvxctl" ] || fail "kvxctl is not in place"

inside useradd --create-home --shell /bin/sh clerk
# First use with nothing named makes ~/.local/share/kvx; then a demo inn of its own.
as_clerk 'echo "SELECT COUNT(*) FROM T_KVX_KOMOKU" | kvxctl sql' >"$WORK/first.out" 2>&1 ||
    fail "the first kvxctl run: $(cat "$WORK/first.out")"
[ -s "$ROOT/home/clerk/.local/share/kvx/kvx.mde" ] || fail "no ~/.local/share/kvx/kvx.mde"
as_clerk 'kvxctl --home ~/demo init --demo' >"$WORK/demo.out" 2>&1 ||
    fail "init --demo: $(cat "$WORK/demo.out")"
# A stay still to come has its receipt open.
stay=$(as_clerk 'echo "SELECT ID, CKIDATE FROM T_KVX_MEISAI WHERE RYOSYUNO = 1 AND RYOSYUDT IS NULL ORDER BY CKIDATE DESC, ID LIMIT 1" |
    kvxctl --home ~/demo sql' 2>/dev/null | sed -n 2p | tr '\t' ' ')
as_clerk "kvxctl --home ~/demo print statement $stay 1 --pdf ~/receipt.pdf" >"$WORK/receipt.out" 2>&1 ||
    fail "print statement $stay: $(cat "$WORK/receipt.out")"
receipt=$(inside pdftotext /home/clerk/receipt.pdf - 2>&1) || true
grep -q "領収" <<<"$receipt" || fail "the receipt PDF holds no 領収: $receipt"
guests=$(as_clerk 'echo "SELECT ID FROM T_KVX_USER ORDER BY ID LIMIT 30" |
    kvxctl --home ~/demo sql' 2>/dev/null | sed -n '2,31p' | tr '\n' ' ')
as_clerk "kvxctl --home ~/demo print postcards $guests --pdf ~/postcards.pdf" \
    >"$WORK/postcards.out" 2>&1 || fail "print postcards: $(cat "$WORK/postcards.out")"
pages=$(inside pdfinfo /home/clerk/postcards.pdf 2>/dev/null | awk '/^Pages:/ {print $2}')
[ "$pages" = 30 ] || fail "the postcards PDF has ${pages:-no} pages, not 30"
echo "printed: $(($(date +%s) - start)) s"

# A second account reads nothing of the clerk's: neither the database nor the folder.
inside useradd --create-home --shell /bin/sh maid
as_user maid maid 'cat ~clerk/.local/share/kvx/kvx.mde' >/dev/null 2>&1 &&
    fail "another account read the clerk's database"
as_user maid maid 'cat ~clerk/demo/kvx.mde' >/dev/null 2>&1 &&
    fail "another account read the clerk's demo database"
modes=$(stat -c '%a' "$ROOT/home/clerk/.local/share/kvx" "$ROOT/home/clerk/.local/share/kvx/kvx.mde" \
    "$ROOT/home/clerk/receipt.pdf" | tr '\n' ' ')
[ "$modes" = "700 600 600 " ] || fail "the clerk's folder, database and PDF are $modes, not 700 600 600"

# The inn's shared folder: both accounts in group kvx use one database and see each other's stay.
inside kvxctl init-shared /srv/kvx >"$WORK/shared.log" 2>&1 || fail "init-shared: $(cat "$WORK/shared.log")"
inside adduser --quiet clerk kvx && inside adduser --quiet maid kvx
as_user clerk clerk,kvx 'kvxctl --home /srv/kvx init' >"$WORK/shared-init.out" 2>&1 ||
    fail "init of /srv/kvx: $(cat "$WORK/shared-init.out")"
stay_of() { # GUEST NAME: a guest and a one-night stay on 2026/12/20
    printf '%s\n' "INSERT INTO T_KVX_USER (ID, NAME1) VALUES ('$1', '$2')" \
        "INSERT INTO T_KVX_RIYOU (ID, CKIDATE, HAKUSU, CKODATE, NINZU1, NINZU2, SOKYAKU) VALUES ('$1', #2026/12/20#, 1, #2026/12/21#, 1, 0, 0)"
}
as_user clerk clerk,kvx "echo \"$(stay_of 000901 山田)\" | kvxctl --home /srv/kvx sql" >/dev/null 2>&1 ||
    fail "the clerk could not save a stay in /srv/kvx"
as_user maid maid,kvx "echo \"$(stay_of 000902 佐藤)\" | kvxctl --home /srv/kvx sql" >/dev/null 2>&1 ||
    fail "the maid could not save a stay in /srv/kvx"
for who in clerk maid; do
    seen=$(as_user $who $who,kvx 'kvxctl --home /srv/kvx stays 2026/12/20' 2>&1)
    grep -q 山田 <<<"$seen" && grep -q 佐藤 <<<"$seen" || fail "$who does not see both stays: $seen"
done
echo "shared: $(($(date +%s) - start)) s"

# Purge removes kvx's own paths only.
inside apt-get purge -y -qq kvx >"$WORK/purge.log" 2>&1 || fail "purge: $(cat "$WORK/purge.log")"
[ -d "$ROOT/opt" ] || fail "purge removed /opt"
for path in /etc/kvx /usr/lib/kvx /usr/share/kvx /usr/bin/kvxctl; do
    [ -e "$ROOT$path" ] && fail "purge left $path"
done
[ -s "$ROOT/home/clerk/.local/share/kvx/kvx.mde" ] || fail "purge took the clerk's data"

# 1.0.0 as it was laid out (the same files under /opt/kvx, no maintainer scripts), its INI
# edited by the administrator, then upgraded.
OLD=$WORK/old
dpkg-deb -x "$deb" "$OLD"
mkdir -p "$OLD/opt/kvx" "$OLD/DEBIAN"
mv "$OLD/usr/lib/kvx"/* "$OLD/opt/kvx/" && rmdir "$OLD/usr/lib/kvx"
mv "$OLD/usr/share/kvx" "$OLD/opt/kvx/share"
mv "$OLD/etc/kvx/MIRALDOS.INI" "$OLD/opt/kvx/share/" && rm -r "$OLD/etc"
ln -sf /opt/kvx/kvx "$OLD/usr/bin/kvx"
ln -sf /opt/kvx/kvxctl "$OLD/usr/bin/kvxctl"
{
    echo "Version: 1.0.0"
    dpkg-deb --field "$deb" Depends | sed 's/ poppler-utils,//; s/, adduser$//; s/^/Depends: /'
    dpkg-deb --field "$deb" Package Architecture Maintainer Description
} >"$OLD/DEBIAN/control"
echo /opt/kvx/share/MIRALDOS.INI >"$OLD/DEBIAN/conffiles"
dpkg-deb --build --root-owner-group "$OLD" "$ROOT/tmp/kvx_1.0.0_amd64.deb" >/dev/null
inside dpkg -i /tmp/kvx_1.0.0_amd64.deb >"$WORK/old.log" 2>&1 || fail "1.0.0: $(cat "$WORK/old.log")"
printf '[SYSTEM]\nHOME_PATH=/srv/kvx\n' >"$ROOT/opt/kvx/share/MIRALDOS.INI"
inside apt-get install -y -qq "/tmp/$(basename "$deb")" >"$WORK/upgrade.log" 2>&1 ||
    fail "the upgrade: $(cat "$WORK/upgrade.log")"
grep -q "^HOME_PATH=/srv/kvx$" "$ROOT/etc/kvx/MIRALDOS.INI" ||
    fail "the upgrade lost the edited INI: $(cat "$ROOT/etc/kvx/MIRALDOS.INI")"
[ -e "$ROOT/opt/kvx" ] && fail "the upgrade left /opt/kvx: $(find "$ROOT/opt/kvx")"
[ -d "$ROOT/opt" ] || fail "the upgrade removed /opt"
inside dpkg-query -W -f='${Conffiles}\n' kvx | grep -q "^ /etc/kvx/MIRALDOS.INI " ||
    fail "/etc/kvx/MIRALDOS.INI is not kvx's conffile"
echo "upgraded: $(($(date +%s) - start)) s"

[ "$failures" = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "fresh Debian 12 root: installed, printed, purged and upgraded in $(($(date +%s) - start)) s"
