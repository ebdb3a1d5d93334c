#!/usr/bin/env bash
# The run hook's trace must not depend on the build: runs the sanitizer build and the release
# build twice each on the sample data with the same scripted keys and compares their traces.
set -euo pipefail
cd "$(dirname "$0")/.."
tics=${TRACE_TICS:-90}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/datakit sample "$work/data" >/dev/null
printf '5 17 down\n20 17 up\n30 57419 down\n31 57419 up\n' >"$work/keys.txt"
n=0
for exe in build/test/brax3d build/release/brax3d build/test/brax3d build/release/brax3d; do
    n=$((n + 1))
    (cd "$work/data" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy BRAX3D_END_TICS=$tics \
        BRAX3D_TRACE=1 BRAX3D_KEYS="$work/keys.txt" "$OLDPWD/$exe" -map WORKS1.MAP <<<y) \
        | grep '^TIC ' >"$work/trace$n" || true
    if [ "$(wc -l <"$work/trace$n")" -ne "$tics" ]; then
        echo "trace-check: $exe printed $(wc -l <"$work/trace$n") of $tics trace lines" >&2
        exit 1
    fi
    if ! cmp -s "$work/trace1" "$work/trace$n"; then
        echo "trace-check: the trace of run $n ($exe) differs from run 1:" >&2
        diff "$work/trace1" "$work/trace$n" | head -5 >&2
        exit 1
    fi
done
echo "trace-check: $tics tics traced alike by 4 runs of the sanitizer and release builds"
