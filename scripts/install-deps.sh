#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarnwick need.
# Quiet and quick when everything is already there; uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-format
  # libraries
  libicu-dev libcurl4-openssl-dev nlohmann-json3-dev libstb-dev
  libimgui-dev libglfw3-dev libgl-dev libfontconfig-dev
  # fonts
  fonts-dejavu-core fonts-noto-core fonts-material-design-icons-iconfont
  fonts-wqy-microhei  # Chinese, Japanese and Korean names: one compact font (5 MB)
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev dnsmasq-base xvfb xauth x11-utils iproute2
  xdotool x11-apps
  libgl1-mesa-dri libglx-mesa0 python3
  # the Windows build of the libraries and its tests under Wine
  g++-mingw-w64-x86-64-posix googletest wine wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
