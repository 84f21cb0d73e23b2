#!/usr/bin/env bash
# Usage: install_package.sh DEB_DIR RUN_END_TO_END WORK_DIR [FACE...]
# Installs the package into a fresh minimal Debian 12 root, as a user would with
# apt, checks that each font FACE is found there, starts the program there on
# Xvfb, then purges the package and checks that nothing of it is left. WORK_DIR
# keeps downloaded packages for the next run.
set -euo pipefail
deb=$(ls "$1"/*.deb)
run_end_to_end=$2
work=$3
faces=("${@:4}")
here=$(cd "$(dirname "$0")" && pwd)
root=$work/root
cache=$work/cache
user=tester

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "installing into a fresh root needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
chroot / true 2>/dev/null || skip "chroot is not permitted here, so debootstrap cannot run"

# Never delete through a mount a killed run left behind.
release_root() {
    if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
    rm -rf --one-file-system "$root"
}
release_root
trap release_root EXIT
mkdir -p "$cache/debootstrap" "$cache/apt"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
# The root has no pseudo-terminals for dpkg's output log.
apt_get() { in_root apt-get -q -y -o Dpkg::Use-Pty=0 "$@"; }

# The archive this machine's apt uses; debootstrap's own default otherwise.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 'Release: bookworm' 'Component: main' |
    head -n 1 || true)
# Without the archive there is nothing to install from: one line, and a skip.
if [ -n "$mirror" ] && ! wget -q --spider --tries=1 --timeout=30 "${mirror%/}/dists/bookworm/Release"; then
    skip "the Debian archive $mirror cannot be reached"
fi
echo "making a minimal Debian 12 root from ${mirror:-the default archive of debootstrap}"
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$root" ${mirror:+"$mirror"} >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; fail "debootstrap could not make the root; its log is $work/debootstrap.log"; }
mount -t proc proc "$root/proc"

echo "installing what the package depends on, without recommended packages"
cp "$cache"/apt/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
apt_get update >/dev/null
apt_get satisfy --no-install-recommends "$(dpkg-deb --field "$deb" Depends)" >"$work/dependencies.log" 2>&1 ||
    { tail -n 20 "$work/dependencies.log"; fail "apt could not install the package's dependencies"; }
cp -n "$root"/var/cache/apt/archives/*.deb "$cache/apt/" 2>/dev/null || true
grep -E '^[0-9]+ upgraded' "$work/dependencies.log"
in_root useradd --create-home "$user"

# Everything outside the users' homes and the package manager's own records,
# caches and logs: a purge must leave it as the package found it.
system_files() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./run -o -path ./home \
        -o -path ./root -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o -path ./var/lib/dpkg \) \
        -prune -o -print) | sort
}
system_files >"$work/before-install"

cp "$deb" "$root/tmp/"
apt_get install --no-install-recommends "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt could not install the package"; }
grep -E '^[0-9]+ upgraded' "$work/install.log"

for face in "${faces[@]}"; do
    found=$(in_root fc-match --format '%{family[0]}' "$face")
    [ "$found" = "$face" ] || fail "the font $face is not installed with the package: fontconfig gives $found instead"
    echo "font $face: found"
done

echo "starting the installed program as user $user"
QUENWICK_TEST_ROOT=$root QUENWICK_TEST_USER=$user "$run_end_to_end" "$here/start_in_root.sh"

apt_get purge quenwick-demo >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt could not purge the package"; }
status=$(in_root dpkg-query -W -f='${db:Status-Status}' quenwick-demo 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "after the purge, dpkg still lists the package as $status"
system_files >"$work/after-purge"
diff "$work/before-install" "$work/after-purge" >"$work/left-behind" ||
    { cat "$work/left-behind"; fail "the purge left the root changed (< gone, > left behind)"; }
echo "purged: nothing of the package is left"
