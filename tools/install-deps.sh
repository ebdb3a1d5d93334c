#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and a run need; only missing ones.
set -euo pipefail
# timgm6mb-soundfont: the General MIDI sound set the music's MIDI synthesizer plays with.
# xvfb, xdotool, x11-apps: the test that walks the player in a real window under a virtual screen.
packages=(g++ cmake ninja-build make pkg-config libgtest-dev libsdl2-dev libsdl2-mixer-dev
    timgm6mb-soundfont xvfb xdotool x11-apps)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
