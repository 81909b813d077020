#!/usr/bin/env bash
# Installs, with apt-get, every Debian 12 package that building, testing and running the wizard need.
# Only what is missing is installed, so a second run is quick. Needs root.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config
  # Qt 6 (widgets, SVG for the artwork, the resource compiler)
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # fonts the language resource files are rendered with (Noto Sans CJK for both Chinese scripts)
  fonts-liberation2 fonts-dejavu-core fonts-noto-cjk
  # tests: GoogleTest, curl against the router simulator, clang and its runtime for the fuzzers
  libgtest-dev libgmock-dev curl clang libclang-rt-14-dev
  # the naming rule and the checks of .clang-tidy over src/ and tools/
  clang-tidy
  # the Wi-Fi QR code of the closing page, and a QR decoder that reads it back in the tests
  libqrencode-dev zbar-tools
  # a virtual display for running the wizard where no desktop is at hand, and X's Python bindings to
  # close the wizard there as a window manager does (WM_DELETE_WINDOW)
  xvfb xauth python3-xlib
  # the wizard as a screen reader sees it in a test: the accessibility bus (AT-SPI) and its Python
  # bindings, in a private D-Bus session (dbus-run-session, from dbus below)
  at-spi2-core python3-pyatspi
  # the PC's network: rtnetlink (libnl), NetworkManager over D-Bus, file capabilities for the probes
  libnl-route-3-dev dbus libcap2-bin
  # the check sums of the language files (zlib's CRC-32)
  zlib1g-dev
  # the simulated home network of the tests and the demo: namespaces, a DHCP server, sysctl, and a
  # NetworkManager stand-in on a private bus
  iproute2 dnsmasq-base procps dbus-daemon python3-dbusmock python3-dbus
  # the journeys in the simulated home network: a DHCP client for pc (busybox's udhcpc), a real HTTP
  # proxy on the internet side, and a firewall rule that swallows connections to it
  busybox tinyproxy-bin nftables
  # the Debian package (scripts/package.sh) and its check: debhelper, lintian, the validators of the
  # desktop entry and the AppStream file, and xdotool to click the installed wizard under Xvfb
  debhelper dpkg-dev lintian desktop-file-utils appstream xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
