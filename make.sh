#!/usr/bin/env bash
# Sets up a Debian 12 machine for Kalvento, builds it, and runs it or its tests.
#   ./make.sh run [files...]   install what is missing, build, start the organiser
#   ./make.sh test             install what is missing, build, run every test
#   ./make.sh bench            install what is missing, build, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    qt6-base-dev libgl-dev qt6-translations-l10n libsdl2-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-dbfread python3-dateutil
    poppler-utils xvfb xauth openbox xdotool x11-utils fonts-liberation2 mscompress desktop-file-utils
    cups-daemon printer-driver-cups-pdf cups-client
)
BUILD_DIR=${KALV_BUILD_DIR:-build}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    [ -f "$BUILD_DIR/build.ninja" ] ||
        cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALV_WERROR=ON "$@"
    cmake --build "$BUILD_DIR"
}

command=${1:-run}
[ $# -gt 0 ] && shift
install_missing_packages
case "$command" in
run)
    build
    exec "$BUILD_DIR/bin/kalvento" "$@"
    ;;
test)
    build
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
    ;;
bench)
    build
    # The benchmarks draw offscreen: they need no display.
    for benchmark in "$BUILD_DIR"/bench/bench_*; do
        if [ -x "$benchmark" ]; then
            QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$benchmark" --benchmark_min_time=0.2
        fi
    done
    ;;
*)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
