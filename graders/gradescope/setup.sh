#!/usr/bin/env bash
# Gradescope runs this once, as root, while it builds the autograder's image
# (Ubuntu 22.04 or 24.04): installs what the build needs, Z3's C++ library
# among it for --prove, builds ctrsim-grade from source/ctrsim (or
# $CTRSIM_SOURCE) and installs it into /usr/local/bin (or $PREFIX/bin).
# PrairieLearn's Dockerfile runs it too.
set -euo pipefail
root="${AUTOGRADER_ROOT:-/autograder}"
source_tree="${CTRSIM_SOURCE:-$root/source/ctrsim}"
export DEBIAN_FRONTEND=noninteractive

packages=()
command -v cmake >/dev/null || packages+=(cmake)
command -v ninja >/dev/null || packages+=(ninja-build)
command -v g++ >/dev/null || packages+=(g++)
command -v python3 >/dev/null || packages+=(python3)
dpkg -s libz3-dev >/dev/null 2>&1 || packages+=(libz3-dev)
if [ ${#packages[@]} -gt 0 ]; then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${packages[@]}"
fi

# The build needs CMake 3.25 and a C++20 compiler as recent as GCC 12;
# Ubuntu 22.04 has CMake 3.22 and GCC 11.
version_at_least() { [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n1)" = "$2" ]; }
if ! version_at_least "$(cmake --version | head -n1 | awk '{print $3}')" 3.25; then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends python3-pip
    python3 -m pip install --quiet 'cmake>=3.25'
    hash -r
fi
compiler=g++
if ! version_at_least "$(g++ -dumpfullversion)" 12; then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends g++-12
    compiler=g++-12
fi

# Only ctrsim-grade: the platforms run nothing else.
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
cmake -S "$source_tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build" --target ctrsim-grade
# A machine against itself: ctrsim-grade ends with 2 when it has no prover.
printf '(#, a, *, =) -> (#, +, =)\n' > "$build/check.ctr"
if ! "$build/ctrsim-grade" --reference "$build/check.ctr" --max-length=1 --prove "$build/check.ctr" >/dev/null; then
    echo "setup.sh: ctrsim-grade was built without --prove: Z3's C++ library (libz3-dev) does not link with $compiler" >&2
    exit 1
fi
install -D -m 0755 "$build/ctrsim-grade" "${PREFIX:-/usr/local}/bin/ctrsim-grade"
