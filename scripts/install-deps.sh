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
  # the tests read what went over a private system bus (dbus-monitor's capture) with libdbus
  libdbus-1-dev
  # the check sums of the language files (zlib's CRC-32)
  zlib1g-dev
  # the simulated home network of the tests and the demo: namespaces, a DHCP server, sysctl, and a
  # NetworkManager stand-in on a private bus
  iproute2 dnsmasq-base procps dbus-daemon python3-dbusmock python3-dbus
  # the real NetworkManager with its PPTP and L2TP plug-ins and polkit, which the tests start only
  # inside their own namespaces (see below), and setpriv/unshare from util-linux
  network-manager network-manager-pptp network-manager-l2tp polkitd util-linux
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

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

# The daemons that come with the NetworkManager packages must never run on this machine itself: a
# NetworkManager there would take over the machine's own network interfaces and could cut it off.
# The tests start them only inside namespaces of their own. So while packages are installed no
# service may start (a policy-rc.d that refuses every start, which invoke-rc.d and
# deb-systemd-invoke both ask), and afterwards the services of the daemon packages installed now are
# masked for systemd and their init scripts disabled for SysV init, so that they do not start at the
# next boot either. The services of packages that were here before are left as they are.
declare -A daemon_units=(
  [network-manager]="NetworkManager.service NetworkManager-wait-online.service NetworkManager-dispatcher.service nm-priv-helper.service"
  [xl2tpd]="xl2tpd.service"
  [strongswan-starter]="strongswan-starter.service ipsec.service"
)
declare -A daemon_scripts=([xl2tpd]="xl2tpd" [strongswan-starter]="ipsec")

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

policy=/usr/sbin/policy-rc.d
saved_policy=/usr/sbin/policy-rc.d.orvane-saved
restore_policy() {
  rm -f "$policy"
  if [ -e "$saved_policy" ] || [ -L "$saved_policy" ]; then
    mv "$saved_policy" "$policy"
  fi
}
if [ -e "$saved_policy" ] || [ -L "$saved_policy" ]; then
  echo "install-deps: $saved_policy exists (an earlier run was interrupted): put it back as $policy first" >&2
  exit 1
fi
if [ -e "$policy" ] || [ -L "$policy" ]; then
  mv "$policy" "$saved_policy"
fi
trap restore_policy EXIT
printf '#!/bin/sh\n# Written by install-deps.sh for the time of its install: no service starts.\nexit 101\n' >"$policy"
chmod 0755 "$policy"

new_daemon_packages=()
for p in "${!daemon_units[@]}"; do
  installed "$p" || new_daemon_packages+=("$p")
done

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"

# Without a running systemd, systemctl --root changes the unit files alone.
systemctl=(systemctl --quiet)
[ -d /run/systemd/system ] || systemctl+=(--root=/)
for p in ${new_daemon_packages[@]+"${new_daemon_packages[@]}"}; do
  installed "$p" || continue
  if command -v systemctl >/dev/null; then
    for unit in ${daemon_units[$p]}; do
      "${systemctl[@]}" mask "$unit"
      echo "install-deps: masked $unit, which must not run on this machine ('systemctl unmask $unit' undoes it)"
    done
  fi
  for script in ${daemon_scripts[$p]:-}; do
    if [ -e "/etc/init.d/$script" ] && command -v update-rc.d >/dev/null; then
      update-rc.d "$script" disable >/dev/null 2>&1 || true
      echo "install-deps: disabled the init script $script, which must not run on this machine"
    fi
  done
done
