#!/usr/bin/env bash
# Installs the Debian packages Fabrisca needs to build, run and test, when
# any of them is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake g++ clang clang-format libclang-rt-14-dev
    qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev
    libboost-dev libglu1-mesa-dev libgl1-mesa-dri
    libgtest-dev libbenchmark-dev
    xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
