#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, if any is missing;
# with package names, those instead (the scripts that need more call it so).
set -euo pipefail

packages=(
    cmake g++ make ccache pkg-config
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev
    fonts-dejavu-core fonts-liberation2
    xvfb xauth x11-apps imagemagick
    console-setup-linux zlib1g-dev
    libmosquitto-dev libssl-dev mosquitto mosquitto-clients openssl  # quillon-agent (MQTT, SHA-256), its tests: a real broker, its clients, a test CA
    clang libclang-rt-14-dev  # the fuzz targets; libFuzzer itself is in the latter
)
[ $# -gt 0 ] && packages=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
