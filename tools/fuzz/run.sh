#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the file and packet readers with clang under ASan and
# UBSan and runs each on seeds from the data kit (the transport's reader makes its own, the game
# packet reader's come from a game the test program plays, the saved-game and the demo loaders
# make their own on the kit's sample level). Not part of CI.
# Usage: tools/fuzz/run.sh [RUNS] [JOBS] [TARGETS...]
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang++ >/dev/null || { echo "tools/fuzz/run.sh needs clang++ (Debian package clang)" >&2; exit 1; }
runs=${1:-1000000}
jobs=${2:-1}
build=build/fuzz
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRAX_SANITIZE=ON -DBRAX_FUZZ=ON >/dev/null
targets=("${@:3}")
if [ "${#targets[@]}" -eq 0 ]; then
    targets=(anm rts net packets save demo)
fi
cmake --build "$build" -j4 --target datakit fuzz_anm fuzz_rts fuzz_net fuzz_packets fuzz_save fuzz_demo
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
"$build/datakit" sample "$seeds/kit" >/dev/null
mkdir -p "$seeds/anm" "$seeds/rts"
# Whole files get an even first byte in front (the harness's file mode).
for f in "$seeds"/kit/data/*.anm "$seeds"/kit/data/*.ANM; do
    { printf '\0'; cat "$f"; } >"$seeds/anm/$(basename "$f")"
done
cp "$seeds/kit/BRAX.RTS" "$seeds/rts/"
mkdir -p "$seeds/net"
BRAX_FUZZ_NET_SEEDS="$seeds/net" "$build/fuzz_net"
# The game packet reader's seeds are the packets of a real game: two copies through the test
# relay (from the sanitizer build's test program; build it first with make test).
mkdir -p "$seeds/packets" "$seeds/capture"
tests=build/test/brax3d_tests
[ -x "$tests" ] || { echo "tools/fuzz/run.sh needs $tests for the packet seeds (make test)" >&2; exit 1; }
BRAX3D_NET_CAPTURE="$PWD/$seeds/capture" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$tests" --gtest_filter=NetGame.TwoCopiesPlayAlikeThroughLossAndReordering >/dev/null
BRAX_FUZZ_PACKETS_CAPTURE="$seeds/capture" BRAX_FUZZ_PACKETS_SEEDS="$seeds/packets" "$build/fuzz_packets"
mkdir -p "$seeds/save" "$seeds/demo"
BRAX_FUZZ_SAVE_SEEDS="$seeds/save" "$build/fuzz_save"
BRAX_FUZZ_DEMO_SEEDS="$seeds/demo" "$build/fuzz_demo"
# From the build folder, where libFuzzer leaves its logs and any crashing input.
cd "$build"
for target in "${targets[@]}"; do
    mkdir -p "corpus_$target"
    echo "== fuzz_$target: $runs runs in each of $jobs jobs"
    parallel=()
    if [ "$jobs" -gt 1 ]; then
        parallel=(-jobs="$jobs" -workers="$jobs")
    fi
    "./fuzz_$target" -runs="$runs" -max_len=140000 "${parallel[@]}" -print_final_stats=1 \
        "corpus_$target" "seeds/$target"
done
