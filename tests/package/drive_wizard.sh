#!/usr/bin/env bash
# Runs inside pc of a simulated home network (scripts/homenet.sh run, with the installed
# orvane-routersim in rtr): starts the installed orvane-wizard from the PATH as an ordinary user on an
# X display of its own (Xvfb), and clicks it with xdotool through the detection, from Install Device
# step 1 to Internet Setting step 1. Before each click it waits until the window shows the step it
# expects, compared with orvane-snapshot's picture of that step (package_screen_match); afterwards it
# reads the router simulator's log for the detection's requests. With EXPECT_CAPABILITIES (the helper
# orvane-netprobe holds its capabilities) it goes on to the closing page: the settings sent, the
# restarted router pinged and the status check passed, every ping through the helper. PX_MODULE_DIR
# and PROXY_MARKER_FILE, when set, give the wizard a libproxy module of the test's own and the file
# it marks (see install_test.sh).
#
# Usage: drive_wizard.sh SCREEN_MATCH SNAPSHOT_DIR WORK_DIR
# Exit status 0 when every check passed; the window's last picture is left in WORK_DIR on failure.
set -uo pipefail
match=${1:?package_screen_match}
snapshots=${2:?the folder of orvane-snapshot pictures}
work=${3:?a work folder}

xvfb_pid=
wizard_pid=
user_dirs=()
finish() {
    [ -z "$wizard_pid" ] || kill "$wizard_pid" 2>/dev/null
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    [ ${#user_dirs[@]} -eq 0 ] || rm -rf "${user_dirs[@]}"
}
trap finish EXIT
die() {
    echo "FAIL: $*" >&2
    if [ -s "$work/wizard.log" ]; then
        echo "--- the wizard's output" >&2
        cat "$work/wizard.log" >&2
    fi
    exit 1
}

# An X display of this network's own.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || die "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || die "Xvfb named no display"
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY

# The wizard as the user nobody, found on the PATH, with a home and runtime folder of its own; the
# system bus is out of reach, so that the adapter's DHCP state comes from its addresses.
home=$(mktemp -d)
runtime=$(mktemp -d)
user_dirs=("$home" "$runtime")
chown nobody:nogroup "$home" "$runtime"
chmod 700 "$runtime"
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" \
    QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
    ${PX_MODULE_DIR:+PX_MODULE_PATH="$PX_MODULE_DIR"} ${PROXY_MARKER_FILE:+ORVANE_MARKER_FILE="$PROXY_MARKER_FILE"} \
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session_bus_socket \
    orvane-wizard --internet-probe-address "$HOMENET_PROBE_ADDR" >"$work/wizard.log" 2>&1 &
wizard_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$wizard_pid" | head -n1)
[ -n "$window" ] || die "the wizard showed no window within 60 s"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 720 ] && [ "$HEIGHT" = 480 ] || die "the window is ${WIDTH}x$HEIGHT, not 720x480"
echo "the wizard (pid $wizard_pid) shows window $window at $X,$Y on display $DISPLAY"

# The program that runs is the package's, as nobody without any capability (the helper holds them),
# and its language file is the one in the install folder.
[ "$(readlink "/proc/$wizard_pid/exe")" = /usr/bin/orvane-wizard ] ||
    die "the program running is $(readlink "/proc/$wizard_pid/exe"), not /usr/bin/orvane-wizard"
[ "$(stat -c %U "/proc/$wizard_pid")" = nobody ] || die "the wizard does not run as nobody"
for set in CapEff CapPrm; do
    held=$(sed -n "s/^$set:\s*//p" "/proc/$wizard_pid/status")
    [ "$held" = 0000000000000000 ] || die "the wizard holds capabilities: $set $held"
done
# The wizard reads its language file into memory (it checks the file's seal there), so the file is not
# mapped: with none beside the program, the pictures matched below come from the install folder's.
[ -f /usr/share/orvane-wizard/ResEN.rcc ] && [ ! -e /usr/bin/ResEN.rcc ] ||
    die "the wizard's language file is not /usr/share/orvane-wizard/ResEN.rcc alone"

# By default the step list and the step's text on the right of the window, which name the page and
# step shown.
shows() { # snapshot [seconds] [region]
    QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$match" --window "$X,$Y" --region "${3:-520,56,200,354}" \
        --expect "$snapshots/$1.png" --timeout "${2:-60}" --save "$work/last-window.png"
}
# The same with the Back and Next buttons below, which are enabled only once the step has done its
# work (the wireless step reads the router's channels first).
WithButtons=520,56,200,400
# The closing page's message on the left (the right holds the QR code of the wireless network sent).
ClosingMessage=0,56,520,354
click_next() {
    xdotool mousemove "$((X + 675))" "$((Y + 437))" click 1
}

shows install-device-1 || die "the window does not show Install Device step 1"
click_next
shows install-device-2 || die "Next did not lead to Install Device step 2"
click_next
shows install-device-3 || die "Next did not lead to Install Device step 3"
click_next
# Step 4's detection: the discovery, the login and the state page, each with its fixed waits.
shows internet-setting-1-type 180 || die "the detection did not hand over to Internet Setting step 1"
echo "the window shows Internet Setting step 1"

# What the router received: the discovery datagram, answered; the start page and the state page with
# the login accepted, then the state page again for the connection type step.
/usr/bin/python3 - "$HOMENET_ROUTERSIM_LOG" <<'PYTHON' || die "the router's log does not show the detection"
import json, sys
entries = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
datagrams = [e for e in entries if e.get("udp")]
requests = [e for e in entries if not e.get("udp")]
problems = []
if [(d.get("payload"), d.get("answered")) for d in datagrams] != [("QD", True)]:
    problems.append("datagrams: %r" % datagrams)
paths = [r.get("path") for r in requests]
if paths != ["/", "/brevant.htm", "/brevant.htm"]:
    problems.append("paths: %r" % paths)
elif requests[1].get("query") != [["rc", ""], ["rf", "0004"]]:
    problems.append("the state page was asked as %r" % requests[1].get("query"))
if any(r.get("auth") != "accepted" or r.get("status") != 200 for r in requests):
    problems.append("a request was not accepted and answered: %r" % requests)
for problem in problems:
    print(problem, file=sys.stderr)
print("the router received: %d datagram(s), %s" % (len(datagrams), " ".join(paths)))
sys.exit(1 if problems else 0)
PYTHON

if [ -n "${EXPECT_CAPABILITIES:-}" ]; then
    # The connection type the router reported, the wireless name the form suggests, then the sending.
    click_next
    shows internet-setting-4-wireless 60 "$WithButtons" || die "Next did not lead to Internet Setting step 4"
    click_next
    shows internet-setting-5-ready 60 "$WithButtons" || die "Next did not lead to Internet Setting step 5"
    click_next
    shows network-status-2-finished 240 "$ClosingMessage" || die "the sending and the status check did not end on the closing page"
    echo "the window shows the closing page"
fi
exit 0
