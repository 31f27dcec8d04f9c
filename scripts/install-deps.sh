#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need (run as root).
set -euo pipefail
packages=(qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-svg-dev
          cmake ninja-build g++ libgtest-dev xvfb xauth socat imagemagick xdotool fonts-dejavu-core
          clang libclang-rt-14-dev libmosquitto-dev libsystemd-dev mosquitto mosquitto-clients
          libmodbus-dev mbpoll
          lintian desktop-file-utils dpkg-dev systemd)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
