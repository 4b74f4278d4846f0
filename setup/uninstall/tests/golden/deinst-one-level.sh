#!/bin/sh
# Deletes what the uninstaller left behind, then this script and the
# program folder with every folder above it that is empty by then.
# A file that will not go is tried again for ten seconds.
kv_delete() {
    n=0
    while [ -e "$1" ] || [ -L "$1" ]; do
        rm -f -- "$1"
        n=$((n + 1))
        [ "$n" -ge 10 ] && return 1
        [ -e "$1" ] || [ -L "$1" ] || return 0
        sleep 1
    done
    return 0
}
rm -f -- '/MIX/deinst.pif' '/MIX/deinst.sh'
rmdir -- '/MIX' 2>/dev/null
exit 0
