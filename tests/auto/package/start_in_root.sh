#!/usr/bin/env bash
# Starts the program installed in QUENWICK_TEST_ROOT as QUENWICK_TEST_USER, with
# only the environment a desktop session gives it. The root shares this
# machine's network namespace, so the program reaches the X server that
# run_end_to_end.sh started through its abstract socket.
set -euo pipefail
root=${QUENWICK_TEST_ROOT:?the root the package is installed in}
user=${QUENWICK_TEST_USER:?the user to run the program as}
uid=$(chroot "$root" id -u "$user")
gid=$(chroot "$root" id -g "$user")

runtime_dir=/tmp/runtime-$user
install -d -m 700 -o "$uid" -g "$gid" "$root$runtime_dir"
session=(DISPLAY="$DISPLAY" HOME="/home/$user" USER="$user" LANG=C.UTF-8 PATH=/usr/bin:/bin
    XDG_RUNTIME_DIR="$runtime_dir")
if [ -n "${XAUTHORITY:-}" ]; then
    install -m 600 -o "$uid" -g "$gid" "$XAUTHORITY" "$root$runtime_dir/Xauthority"
    session+=(XAUTHORITY="$runtime_dir/Xauthority")
fi
exec chroot --userspec="$uid:$gid" "$root" env -i "${session[@]}" QuenwickDEMO
