#!/usr/bin/env bash
# What `cmake --install` lays out for a build: the programs, the recorder
# library with its soname links and its public header, every program and
# library built for the build's processor.
# Usage: check_install.sh BUILD_DIR WANT_VORNAK(0|1) [ELF_MACHINE]
set -euo pipefail
build=$1
want_vornak=$2
machine=${3:-}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
missing() { echo "not installed: $1" >&2; fail=1; }
wanted=(bin/benchtest bin/smtpSend share/benchtest/config.ini include/pexa/PexaRecorder.h)
((want_vornak)) && wanted+=(bin/vornak)
for f in "${wanted[@]}"; do
    [[ -f "$prefix/$f" ]] || missing "$f"
done
shopt -s nullglob
libdirs=("$prefix"/lib*)
libdir=${libdirs[0]:-}
[[ -n $libdir && -f $libdir/libpexarecorder.so.1.0.0 ]] || missing "libpexarecorder.so.1.0.0"
# The mail and HTTP modules the program loads from its run path.
[[ -n $libdir && -f $libdir/vornak/libvornaksmtp.so ]] || missing "vornak/libvornaksmtp.so"
[[ -n $libdir && -f $libdir/vornak/libvornakhttp.so ]] || missing "vornak/libvornakhttp.so"
if ((want_vornak)) && [[ -n $libdir ]]; then
    readelf -d "$prefix/bin/vornak" | grep -q "R.*PATH.*\\\$ORIGIN/../${libdir##*/}/vornak" ||
        { echo "bin/vornak does not look for its mail module in ${libdir##*/}/vornak" >&2; fail=1; }
fi
[[ -n $libdir && -L $libdir/libpexarecorder.so.1 && -L $libdir/libpexarecorder.so ]] ||
    missing "the links libpexarecorder.so.1 and libpexarecorder.so"

if [[ -n $machine ]]; then
    while IFS= read -r -d '' elf; do
        readelf -h "$elf" | grep -q "Machine:[[:space:]]*$machine\$" || {
            echo "not built for $machine: ${elf#"$prefix"/}" >&2
            fail=1
        }
    done < <(find "$prefix/bin" ${libdir:+"$libdir"} -type f -print0)
fi

(cd "$prefix" && find . \( -type f -o -type l \) | sort | sed 's|^\./|  |')
((fail == 0)) && echo "install layout ok"
exit "$fail"
