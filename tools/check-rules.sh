#!/usr/bin/env bash
# Mechanical checks of the code base's rules: no `extern` declarations in .cpp files, and the
# engine never includes a header of the layers above it.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(grep -rln --include='*.cpp' -E '^\s*extern\s' Engine game audio tools tests 2>/dev/null || true)
if [ -n "$bad" ]; then
    echo "extern declarations belong in headers:" >&2
    echo "$bad" >&2
    exit 1
fi
bad=$(grep -rnE '^\s*#\s*include\s*[<"](\.\./)*(game|audio)/' Engine 2>/dev/null || true)
if [ -n "$bad" ]; then
    echo "the engine includes a header of game/ or audio/ (install a hook instead):" >&2
    echo "$bad" >&2
    exit 1
fi
