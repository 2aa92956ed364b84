#!/usr/bin/env bash
# Gradescope runs this once, as root, while it builds the autograder's image
# (Ubuntu 22.04 or 24.04): installs what the build needs, builds ctrsim from
# source/ctrsim and installs the programs into /usr/local (or $PREFIX).
set -euo pipefail
root="${AUTOGRADER_ROOT:-/autograder}"
export DEBIAN_FRONTEND=noninteractive

packages=()
command -v cmake >/dev/null || packages+=(cmake)
command -v ninja >/dev/null || packages+=(ninja-build)
command -v g++ >/dev/null || packages+=(g++)
command -v python3 >/dev/null || packages+=(python3)
if [ ${#packages[@]} -gt 0 ]; then
    apt-get update -qq
    apt-get install -y -qq "${packages[@]}"
fi

# The build needs CMake 3.25 and a C++20 compiler as recent as GCC 12;
# Ubuntu 22.04 has CMake 3.22 and GCC 11.
version_at_least() { [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n1)" = "$2" ]; }
if ! version_at_least "$(cmake --version | head -n1 | awk '{print $3}')" 3.25; then
    apt-get update -qq
    apt-get install -y -qq python3-pip
    python3 -m pip install --quiet 'cmake>=3.25'
    hash -r
fi
compiler=g++
if ! version_at_least "$(g++ -dumpfullversion)" 12; then
    apt-get update -qq
    apt-get install -y -qq g++-12
    compiler=g++-12
fi

build="$(mktemp -d)"
cmake -S "$root/source/ctrsim" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build"
cmake --install "$build" --prefix "${PREFIX:-/usr/local}"
rm -rf "$build"
