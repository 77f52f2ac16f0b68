#!/usr/bin/env bash
# Builds the recorder and its tests under the address and undefined-behaviour
# sanitizers and under the thread sanitizer, each in a build directory of its
# own, and runs the recorder's tests there.
# Usage: recorder/tests/sanitizers.sh [BUILD_ROOT]   (default: build/)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
root=${1:-$repo/build}
jobs=${VORNAK_JOBS:-4}
targets=(pexarecorder recorder_format_test recorder_muxer_test recorder_mic_test)
[[ -f $repo/recorder/example/CMakeLists.txt ]] && targets+=(pexa_host recorder_facade_test recorder_host_test)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# Sanitized programs cannot keep a camera's pace: the host tests widen their
# tolerance for the lengths of sound and picture.
export PEXA_TEST_SLOW=1

for kind in asan tsan; do
    case $kind in
        asan) flags=address,undefined ;;
        tsan) flags=thread ;;
    esac
    dir=$root/recorder-$kind
    cmake -S "$repo" -B "$dir" -G Ninja -DVORNAK_BOARD=sim -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVORNAK_SANITIZE=$flags >/dev/null
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}" asound_module_pcm_pacedfile
    # The shape test reads the shipped library, not a sanitized one.
    ctest --test-dir "$dir" -L recorder -E recorder_library_shape -j "$jobs" --output-on-failure
done
echo "recorder tests clean under address, undefined-behaviour and thread sanitizers"
