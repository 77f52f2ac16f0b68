#!/usr/bin/env bash
# The shipped shape of libpexarecorder: its soname, the encoder kit's
# symbols left for the host, only the pexa:: interface exported, and what
# `cmake --install` lays out.
# Usage: library_shape.sh BUILD_DIR LIBRARY_FILE
set -euo pipefail
build=$1
lib=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[[ $soname == libpexarecorder.so.1 ]] || fail "soname is '$soname'"

needed=$(readelf -d "$lib" | grep NEEDED || true)
grep -qiE 'cdc|venc|encoderkit|Qt' <<<"$needed" && fail "links an encoder kit or Qt"
undefined=$(nm -D --undefined-only "$lib")
for sym in MemAdapterGetOpsS VideoEncCreate VideoEncInit VideoEncSetParameter VideoEncGetParameter \
           AddOneInputBuffer VideoEncodeOneFrame AlreadyUsedInputBuffer GetOneBitstreamFrame \
           FreeOneBitStreamFrame VideoEncDestroy; do
    grep -qw "$sym" <<<"$undefined" || fail "$sym is not left to the host"
done
# Exported functions and objects are the interface only (template instances of
# the standard library are weak and may show).
exported=$(nm -DC --defined-only "$lib" | awk '$2 ~ /^[TDB]$/' | grep -v 'pexa::PexaRecorder' || true)
[[ -z $exported ]] || fail "exports more than the interface: $exported"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --component pexarecorder --prefix "$prefix" >/dev/null
libdir=$(ls -d "$prefix"/lib*)
[[ -f $prefix/include/pexa/PexaRecorder.h ]] || fail "header not installed"
[[ -L $libdir/libpexarecorder.so && -L $libdir/libpexarecorder.so.1 ]] || fail "links not installed"
[[ -f $libdir/libpexarecorder.so.1.0.0 ]] || fail "library not installed"
# The installed header stands alone: a host compiles against it.
echo '#include <pexa/PexaRecorder.h>
int main() { pexa::PexaRecorder r; return r.start() == -1 ? 0 : 1; }' > "$prefix/host.cpp"
c++ -std=c++17 -Wall -Werror -I"$prefix/include" -c "$prefix/host.cpp" -o "$prefix/host.o" || fail "header does not compile"
echo "library shape ok"
