#!/usr/bin/env bash
# Installs what is missing, builds the wizard and the router simulator, and shows the wizard on this
# desktop inside the simulated home network: the wizard runs in the namespace pc, the simulator and
# a DHCP server in rtr (see scripts/homenet.sh). The network is removed when the wizard ends.
# Needs root (network namespaces); started with sudo, the wizard itself runs as the desktop user
# without any privilege, and its helper orvane-netprobe in the build folder gets the two file
# capabilities the package gives it. Arguments go to the wizard (e.g. -FR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANE_BUILD_DIR:-$here/build}

if [ "$(id -u)" -ne 0 ]; then
    echo "The demo builds a simulated home network (network namespaces with a router simulator and a" >&2
    echo "DHCP server), which needs root. Run it as: sudo $0 $*" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No desktop display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). Run this from a" >&2
    echo "terminal on the desktop; with sudo, keep the display: sudo --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_RUNTIME_DIR $0" >&2
    exit 1
fi

"$here/scripts/install-deps.sh"

# Started with sudo from a desktop user's terminal: build and run as that user, so that the build
# folder stays theirs; root is kept only for the network namespaces.
as_user=()
if [ -n "${SUDO_UID:-}" ] && [ "${SUDO_UID}" != 0 ]; then
    user_home=$(getent passwd "$SUDO_UID" | cut -d: -f6)
    if [ -n "${DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -f "$user_home/.Xauthority" ]; then
        export XAUTHORITY=$user_home/.Xauthority
    fi
    as_user=(setpriv --reuid="$SUDO_UID" --regid="$SUDO_GID" --init-groups
             env HOME="$user_home" USER="$SUDO_USER" LOGNAME="$SUDO_USER")
    # A build folder that an earlier run made as root is given back to the user.
    if [ -d "$build" ] && [ "$(stat -c %u "$build")" = 0 ] && [ "$(stat -c %u "$here")" = "$SUDO_UID" ]; then
        chown -R "$SUDO_UID:$SUDO_GID" "$build"
    fi
fi

if [ -z "${ORVANE_BUILD_DIR:-}" ]; then
    ${as_user[@]+"${as_user[@]}"} "$here/scripts/build.sh" "$build" -DORVANE_BUILD_TESTS=OFF
fi

# The helper of the DHCP probe and the raw ICMP echo gets its two capabilities, as the package's
# postinst gives them; the wizard gets none. (A rebuild makes a new file without them: this runs
# again at every start.)
helper=$build/bin/orvane-netprobe
if ! setcap cap_net_raw,cap_net_bind_service+ep "$helper"; then
    echo "Could not give $helper its capabilities (setcap, from libcap2-bin, on a file system with" >&2
    echo "extended attributes): for a user other than root, the DHCP probe and the ping through it find nothing." >&2
fi

# The internet probe address is the simulated internet's probe host (homenet.sh run names it in
# HOMENET_PROBE_ADDR), so that nothing the wizard sends leaves the namespaces.
exec "$here/scripts/homenet.sh" run --routersim "$build/bin/orvane-routersim" --dhcp -- \
    ${as_user[@]+"${as_user[@]}"} sh -c 'exec "$0" --internet-probe-address "$HOMENET_PROBE_ADDR" "$@"' \
    "$build/bin/orvane-wizard" "$@"
