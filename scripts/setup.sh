#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Safe to run twice: only missing packages are installed, and the package
# lists are refreshed only when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build ccache g++ pkg-config make clang-format
  # the linker of the test executables
  lld
  # fuzzing (libFuzzer and the sanitizer runtimes come with clang)
  clang-14 libclang-rt-14-dev
  # libraries
  qt6-base-dev qt6-svg-dev qt6-tools-dev qcoro-qt6-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libzip-dev libssl-dev uuid-dev libtelnet-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # test peers and runtime tools
  busybox-static socat xvfb fonts-dejavu-core iproute2 iputils-ping util-linux
  # recording the functions a start runs (scripts/record_startup_functions.sh)
  valgrind
  # the stand-in for the theme's "Segoe UI", and the emoji of the tour's last card
  fonts-liberation2 fonts-noto-color-emoji
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
