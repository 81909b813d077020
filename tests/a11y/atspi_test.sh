#!/usr/bin/env bash
# The wizard as a screen reader on a Linux desktop sees it: the real program on an X server of its own
# (Xvfb), in a private D-Bus session with the accessibility bus (at-spi2-core) and Qt's AT-SPI bridge
# switched on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1); a script over AT-SPI (python3-pyatspi) walks the
# tree, finds step 1's text and the button "Next", presses it and finds step 2.
#
# Usage: atspi_test.sh WIZARD CATALOGUE-JSON FIND-SCRIPT
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
    # Inside the X server and the D-Bus session.
    shift
    wizard=$1 catalogue=$2 script=$3
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    # Qt asks the session bus for the accessibility bus once, when the program starts: the launcher
    # must answer by then, or the program stays unseen by AT-SPI for the whole run.
    for _ in $(seq 300); do
        if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1; then
            break
        fi
        sleep 0.1
    done
    # The system bus the wizard would ask about the network is one that does not exist: this test
    # reads and changes nothing of the machine's.
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/orvane-atspi-test \
        "$wizard" &
    wizard_pid=$!
    status=0
    /usr/bin/python3 "$script" --pid "$wizard_pid" --catalogue "$catalogue" || status=$?
    kill "$wizard_pid" "$launcher" 2>/dev/null || true
    wait "$wizard_pid" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
    exit "$status"
fi

wizard=${1:?usage: atspi_test.sh WIZARD CATALOGUE-JSON FIND-SCRIPT}
catalogue=${2:?the English catalogue}
script=${3:?the script that looks through the AT-SPI tree}
missing=()
for tool in xvfb-run xauth dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
    echo "atspi_test.sh: missing ${missing[*]} (scripts/install-deps.sh installs them)" >&2
    exit 1
fi

# A runtime folder of its own: the wizard's single-instance lock must not meet another run's.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
exec xvfb-run -a -s "-screen 0 1024x768x24" \
    dbus-run-session -- bash "$0" --inside "$wizard" "$catalogue" "$script"
