#!/usr/bin/env bash
# The simulated home network of the tests and the demo: three network namespaces joined by veth pairs,
#
#   pc 192.168.0.100/24 -- 192.168.0.1/24 rtr 203.0.113.2/24 -- 203.0.113.1/24 isp (+203.0.113.53, +203.0.113.99)
#
# The internet side is a documentation range (203.0.113.0/24): no address of it is a private one, and
# nothing sent to it ever leaves the namespaces.
#
# with the router simulator and a DHCP server (dnsmasq) in rtr on request. Every name carries a
# suffix of the run's own, so that runs side by side never meet; everything a network started is
# stopped when it is taken down. Needs root. See --help.
set -euo pipefail

readonly PC_ADDR=192.168.0.100
readonly RTR_LAN_ADDR=192.168.0.1
readonly RTR_WAN_ADDR=203.0.113.2
readonly ISP_ADDR=203.0.113.1
readonly DNS_ADDR=203.0.113.53
readonly PROBE_ADDR=203.0.113.99
readonly DHCP_RANGE=192.168.0.150,192.168.0.199,255.255.255.0,10m

SCRIPT_PATH=$(readlink -f "${BASH_SOURCE[0]}")
readonly SCRIPT_PATH
# Per-network state (pid files, logs, the lease file) lives under a root that only root may write.
STATE_ROOT=${HOMENET_STATE_ROOT:-/run/orvane-homenet}
readonly STATE_ROOT

usage() {
    cat <<EOF
Usage: ${0##*/} COMMAND [ARGS]

The simulated home network (network namespaces pc-SFX, rtr-SFX and isp-SFX):

  pc  $PC_ADDR/24 -- $RTR_LAN_ADDR/24  rtr  $RTR_WAN_ADDR/24 -- $ISP_ADDR/24  isp (+$DNS_ADDR, +$PROBE_ADDR)

pc's default route goes via $RTR_LAN_ADDR, rtr forwards with its default route via $ISP_ADDR (as a
router's WAN gateway), isp routes 192.168.0.0/24 back via $RTR_WAN_ADDR; isp has no default route, so
nothing leaves the three namespaces. SFX is 1 to 8 lower-case letters or digits. Every command needs root.

Commands:
  run [OPTIONS] -- CMD [ARGS...]
        Sets up a network with a fresh suffix, runs CMD inside pc with the HOMENET_* variables (see
        'env'), and takes the network down again when CMD ends, fails, or this script gets SIGINT,
        SIGTERM or SIGHUP. Exits with CMD's status; 125 when the network could not be set up; 124
        when CMD ran out of time. Networks of earlier runs whose owner died are removed first.
  up SFX [OPTIONS]
        Sets up the network SFX. Fails, changing nothing, when any part of SFX exists already.
  down SFX
        Stops every process in the namespaces of SFX and removes them and SFX's state. Quiet and
        successful when SFX does not exist.
  env SFX
        Prints the HOMENET_* variables of SFX as shell assignments.
  dhcp-start SFX | dhcp-stop SFX | dhcp-status SFX
        Starts, stops or asks about dnsmasq in rtr: DHCP only (no DNS), on rtr's LAN interface,
        addresses 192.168.0.150 to .199, --no-ping (it answers at once).
  routersim-start SFX [BIN [ARGS...]] | routersim-stop SFX
        Starts or stops orvane-routersim in rtr: --listen 0.0.0.0 --port 80 --udp-port 9, a log and a
        scenario file in SFX's state folder, --restart-icmp-sysctl, then ARGS. Without BIN the last
        BIN and ARGS of SFX are used again. Start waits for the simulator's "OK" line.
  lanhost-start SFX ADDR/PREFIX [ARGS...] | lanhost-stop SFX
        Starts or removes another host on the LAN between pc and rtr: the namespace lan-SFX, whose
        one interface (a macvlan on rtr's LAN link) has ADDR/PREFIX, e.g. 192.168.0.50/24 in pc's
        subnet or 192.168.1.50/24 outside it, running the router simulator that routersim-start
        started (the same program) with --listen 0.0.0.0 --port 80 --udp-port 9, a log of its own
        (HOMENET_LANHOST_LOG) and ARGS: it answers "QD" and logs every request it gets. Start
        replaces a host that runs already.
  list
        Prints the suffixes of the networks that exist.
  sweep
        Takes down every network whose owning 'run' process is gone (a run killed with SIGKILL).

Options of run and up:
  --routersim BIN       start BIN as the router simulator in rtr
  --routersim-arg ARG   one more argument for the simulator (repeatable), e.g. --password
  --dhcp                start dnsmasq in rtr
  --timeout SECONDS     run only: end CMD (SIGTERM, then SIGKILL 10 s later) after SECONDS

Options of run for CMD's own session in pc (a mount namespace of its own, private mounts):
  --private-dbus        /run/dbus is an empty folder of the session's own, so that nothing in it can
                        reach the machine's system bus (the socket is a file, not per network namespace)
  --networkmanager      implies --private-dbus. A private system bus on the session's
                        /run/dbus/system_bus_socket (Debian's system bus configuration, starting no
                        services), polkitd on it with the rules folder of the session (answers below),
                        and the real NetworkManager (keyfile profiles, its internal DHCP client,
                        no DNS, host name or resolv.conf of its own) managing pc's interface alone,
                        which it takes over without addresses. /sys is read-only and NetworkManager's
                        run-time and state folders are the session's own. CMD starts once
                        NetworkManager has finished starting, with every message on the bus captured.
  --networkmanager-profiles FOLDER
                        NetworkManager's profiles at start: the *.nmconnection keyfiles of FOLDER,
                        root-owned 0600, with @PC_IF@ replaced by pc's interface name
  --as-user USER        implies --private-dbus. CMD runs as USER without any capability, as the
                        installed wizard does (the privileged probes go through orvane-netprobe),
                        HOME and XDG_RUNTIME_DIR in folders of the session

Variables CMD sees (run) and env prints:
  HOMENET_SUFFIX, HOMENET_PC, HOMENET_RTR, HOMENET_ISP (namespace names), HOMENET_PC_IF (pc's
  interface), HOMENET_RTR_LAN_IF, HOMENET_RTR_WAN_IF, HOMENET_ISP_IF, HOMENET_SCRIPT (this script),
  HOMENET_STATE_DIR, HOMENET_ROUTERSIM_LOG, HOMENET_ROUTERSIM_SCENARIO (options the simulator
  re-reads while it runs; empty at start), HOMENET_DHCP_LOG, HOMENET_PC_ADDR, HOMENET_ROUTER_ADDR,
  HOMENET_ROUTER_WAN_ADDR, HOMENET_ISP_ADDR, HOMENET_DNS_ADDR, HOMENET_PROBE_ADDR.
  With --networkmanager also DBUS_SYSTEM_BUS_ADDRESS (the private bus), HOMENET_BUS_CAPTURE (every
  message on it since CMD started, in pcap format, as dbus-monitor --pcap writes it),
  HOMENET_POLKIT_ANSWERS (a folder CMD may write: a file named after a polkit action id holding
  "yes", "no" or "auth" gives polkit's answer for that action of NetworkManager; "auth" asks for an
  administrator's password, which no agent can give here; without a file the answer is "no"),
  HOMENET_NM_LOG (NetworkManager's log) and HOMENET_NM_INTERFACE (the interface it manages).
EOF
}

die() {
    echo "homenet: $*" >&2
    exit 1
}

need_root() {
    [ "$(id -u)" -eq 0 ] || die "network namespaces need root (run this as root)"
}

check_suffix() {
    [[ ${1:-} =~ ^[a-z0-9]{1,8}$ ]] || die "bad suffix '${1:-}': 1 to 8 lower-case letters or digits"
}

# Sets the names of network $1.
names() {
    SFX=$1
    PC=pc-$SFX
    RTR=rtr-$SFX
    ISP=isp-$SFX
    PC_IF=hpc$SFX
    RTR_LAN_IF=hrl$SFX
    RTR_WAN_IF=hrw$SFX
    ISP_IF=hisp$SFX
    LAN=lan-$SFX
    LAN_IF=hln$SFX
    STATE=$STATE_ROOT/$SFX
}

find_program() {
    command -v "$1" 2>/dev/null || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; } || die "$1 is not installed"
}

# Serialises the commands that change network $SFX (up, down, starts and stops). The lock file lives
# beside the state folder so that it outlasts the folder's removal.
lock_network() {
    mkdir -p -m 0755 "$STATE_ROOT"
    exec 9>"$STATE_ROOT/.$SFX.lock"
    flock 9
}

unlock_network() {
    flock -u 9
    exec 9>&-
}

ns_exists() {
    [ -e "/run/netns/$1" ]
}

# True when process $1 lives in namespace $2 (compares the namespace files' identities).
pid_in_ns() {
    local pid=$1 ns=$2 want have
    want=$(stat -L -c %i "/run/netns/$ns" 2>/dev/null) || return 1
    have=$(readlink "/proc/$pid/ns/net" 2>/dev/null) || return 1
    [ "$have" = "net:[$want]" ]
}

# True while process $1 runs. A process that ended but was not yet collected by its parent (a
# zombie) has ended.
alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat:0:1}" != Z ]
}

# Ends process $1 (SIGTERM, SIGKILL after 5 s) and waits until it is gone.
end_process() {
    local pid=$1 i
    kill -TERM "$pid" 2>/dev/null || return 0
    for i in $(seq 100); do
        alive "$pid" || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    for i in $(seq 100); do
        alive "$pid" || return 0
        sleep 0.05
    done
    echo "homenet: process $pid does not end" >&2
}

# Ends the process of pid file $1 if it still runs in namespace $2, and removes the file.
stop_pidfile() {
    local file=$1 ns=$2 pid
    [ -f "$file" ] || return 0
    pid=$(cat "$file" 2>/dev/null || true)
    if [[ $pid =~ ^[0-9]+$ ]] && pid_in_ns "$pid" "$ns"; then
        end_process "$pid"
    fi
    rm -f "$file"
}

env_lines() {
    local sim_log="" scenario=""
    if [ -f "$STATE/routersim.bin" ]; then
        sim_log=$STATE/routersim.log
        scenario=$STATE/routersim.scenario
    fi
    printf '%s\n' \
        "HOMENET_SUFFIX=$SFX" "HOMENET_PC=$PC" "HOMENET_RTR=$RTR" "HOMENET_ISP=$ISP" \
        "HOMENET_PC_IF=$PC_IF" "HOMENET_RTR_LAN_IF=$RTR_LAN_IF" "HOMENET_RTR_WAN_IF=$RTR_WAN_IF" \
        "HOMENET_ISP_IF=$ISP_IF" "HOMENET_SCRIPT=$SCRIPT_PATH" "HOMENET_STATE_DIR=$STATE" \
        "HOMENET_ROUTERSIM_LOG=$sim_log" "HOMENET_ROUTERSIM_SCENARIO=$scenario" \
        "HOMENET_DHCP_LOG=$STATE/dnsmasq.log" "HOMENET_LANHOST=$LAN" \
        "HOMENET_LANHOST_LOG=$STATE/lanhost.log" \
        "HOMENET_PC_ADDR=$PC_ADDR" "HOMENET_ROUTER_ADDR=$RTR_LAN_ADDR" \
        "HOMENET_ROUTER_WAN_ADDR=$RTR_WAN_ADDR" "HOMENET_ISP_ADDR=$ISP_ADDR" \
        "HOMENET_DNS_ADDR=$DNS_ADDR" "HOMENET_PROBE_ADDR=$PROBE_ADDR"
}

# ---- the network itself ----------------------------------------------------------------------------

build_network() {
    local ns
    for ns in "$PC" "$RTR" "$ISP"; do
        ip netns add "$ns"
        ip -n "$ns" link set lo up
    done
    ip link add name "$PC_IF" netns "$PC" type veth peer name "$RTR_LAN_IF" netns "$RTR"
    ip link add name "$RTR_WAN_IF" netns "$RTR" type veth peer name "$ISP_IF" netns "$ISP"

    ip -n "$PC" addr add "$PC_ADDR/24" broadcast + dev "$PC_IF"
    ip -n "$RTR" addr add "$RTR_LAN_ADDR/24" broadcast + dev "$RTR_LAN_IF"
    ip -n "$RTR" addr add "$RTR_WAN_ADDR/24" broadcast + dev "$RTR_WAN_IF"
    ip -n "$ISP" addr add "$ISP_ADDR/24" broadcast + dev "$ISP_IF"
    ip -n "$ISP" addr add "$DNS_ADDR/32" dev "$ISP_IF"
    ip -n "$ISP" addr add "$PROBE_ADDR/32" dev "$ISP_IF"
    ip -n "$PC" link set "$PC_IF" up
    ip -n "$RTR" link set "$RTR_LAN_IF" up
    ip -n "$RTR" link set "$RTR_WAN_IF" up
    ip -n "$ISP" link set "$ISP_IF" up

    ip netns exec "$RTR" sysctl -q -w net.ipv4.ip_forward=1
    ip -n "$PC" route add default via "$RTR_LAN_ADDR" dev "$PC_IF"
    ip -n "$RTR" route add default via "$ISP_ADDR" dev "$RTR_WAN_IF"
    ip -n "$ISP" route add 192.168.0.0/24 via "$RTR_WAN_ADDR" dev "$ISP_IF"
}

# up SFX [--routersim BIN] [--routersim-arg ARG]... [--dhcp] [--owner PID]
cmd_up() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    shift
    local sim="" dhcp=0 owner="" sim_args=()
    while [ $# -gt 0 ]; do
        case $1 in
        --routersim) sim=${2:?--routersim needs a program}; shift 2 ;;
        --routersim-arg) sim_args+=("${2?--routersim-arg needs a value}"); shift 2 ;;
        --dhcp) dhcp=1; shift ;;
        --owner) owner=${2:?--owner needs a process id}; shift 2 ;;
        *) die "up: unknown option '$1'" ;;
        esac
    done
    if [ -n "$sim" ]; then
        [ -x "$sim" ] || die "router simulator '$sim' is not an executable file"
    fi

    lock_network
    local ns
    for ns in "$PC" "$RTR" "$ISP"; do
        ! ns_exists "$ns" || die "network $SFX exists already (namespace $ns)"
    done
    mkdir -m 0700 "$STATE" 2>/dev/null || die "network $SFX exists already ($STATE)"
    # From here on a failure removes what was made.
    if [ -n "$owner" ]; then
        echo "$owner $(process_start "$owner")" >"$STATE/owner"
    fi
    local status=0
    set +e
    (set -e; build_network)
    status=$?
    set -e
    if [ "$status" != 0 ]; then
        echo "homenet: setting up network $SFX failed" >&2
        teardown
        unlock_network
        return 1
    fi
    unlock_network

    if [ "$dhcp" = 1 ] && ! cmd_dhcp_start "$SFX"; then
        cmd_down "$SFX"
        return 1
    fi
    if [ -n "$sim" ] && ! cmd_routersim_start "$SFX" "$sim" ${sim_args[@]+"${sim_args[@]}"}; then
        cmd_down "$SFX"
        return 1
    fi
}

# Removes network $SFX; the caller holds its lock.
teardown() {
    local ns pid pass
    stop_pidfile "$STATE/routersim.pid" "$RTR"
    stop_pidfile "$STATE/dnsmasq.pid" "$RTR"
    stop_pidfile "$STATE/lanhost.pid" "$LAN"
    # Whatever else still runs in the namespaces (a test's helpers, a command of a killed run).
    for pass in 1 2; do
        for ns in "$PC" "$RTR" "$ISP" "$LAN"; do
            ns_exists "$ns" || continue
            for pid in $(ip netns pids "$ns" 2>/dev/null); do
                [ "$pid" != "$$" ] || continue
                if [ $pass = 1 ]; then kill -TERM "$pid" 2>/dev/null || true; else end_process "$pid"; fi
            done
        done
        [ $pass = 2 ] || sleep 0.2
    done
    for ns in "$LAN" "$PC" "$RTR" "$ISP"; do
        if ns_exists "$ns"; then
            ip netns del "$ns" || echo "homenet: could not remove namespace $ns" >&2
        fi
    done
    rm -rf "$STATE"
}

cmd_down() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    lock_network
    teardown
    unlock_network
    rm -f "$STATE_ROOT/.$SFX.lock"
}

cmd_env() {
    check_suffix "${1:-}"
    names "$1"
    [ -d "$STATE" ] || die "network $SFX does not exist"
    local line
    while IFS= read -r line; do
        printf '%s=%q\n' "${line%%=*}" "${line#*=}"
    done < <(env_lines)
}

cmd_list() {
    local ns
    for ns in $(ip netns list 2>/dev/null | awk '{print $1}'); do
        case $ns in pc-*) [ -e "/run/netns/rtr-${ns#pc-}" ] && echo "${ns#pc-}" ;; esac
    done | sort -u
}

# The start time of process $1 in clock ticks since boot, so that a reused process id is noticed.
process_start() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
    stat=${stat##*) }
    # Field 22 of the whole line is the 20th after the command name.
    echo "$stat" | awk '{print $20}'
}

cmd_sweep() {
    need_root
    local dir owner start
    [ -d "$STATE_ROOT" ] || return 0
    for dir in "$STATE_ROOT"/*/; do
        [ -f "$dir/owner" ] || continue
        read -r owner start <"$dir/owner" || continue
        if ! alive "$owner" || [ "$(process_start "$owner")" != "$start" ]; then
            local sfx
            sfx=$(basename "$dir")
            echo "homenet: removing network $sfx left behind by a run that ended" >&2
            (cmd_down "$sfx")
        fi
    done
}

# ---- services in rtr -------------------------------------------------------------------------------

need_network() {
    [ -d "$STATE" ] && ns_exists "$RTR" || die "network $SFX does not exist"
}

cmd_dhcp_start() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    lock_network
    need_network
    if dhcp_running; then
        unlock_network
        return 0
    fi
    local dnsmasq
    dnsmasq=$(find_program dnsmasq)
    rm -f "$STATE/dnsmasq.leases" "$STATE/dnsmasq.pid"
    : >"$STATE/dnsmasq.leases"
    # No configuration file, no DNS (--port=0), only rtr's LAN interface; --no-ping: offer at once
    # instead of first pinging the address for about 3 s.
    ip netns exec "$RTR" "$dnsmasq" --keep-in-foreground --conf-file=/dev/null --port=0 \
        --interface="$RTR_LAN_IF" --bind-interfaces --dhcp-range="$DHCP_RANGE" \
        --dhcp-option=option:router,"$RTR_LAN_ADDR" --dhcp-option=option:dns-server,"$DNS_ADDR" \
        --dhcp-authoritative --no-ping --dhcp-leasefile="$STATE/dnsmasq.leases" \
        --pid-file="$STATE/dnsmasq.self.pid" --log-dhcp --log-facility="$STATE/dnsmasq.log" \
        </dev/null >>"$STATE/dnsmasq.out" 2>&1 &
    local pid=$! i
    echo "$pid" >"$STATE/dnsmasq.pid"
    # The new process enters rtr only once ip has switched namespaces, which takes a while on a busy
    # machine: until then it is alive but not yet in rtr. Only its end counts as a failed start.
    for i in $(seq 100); do
        alive "$pid" || break
        if pid_in_ns "$pid" "$RTR" && ip netns exec "$RTR" ss -Hlun 'sport = :67' 2>/dev/null | grep -q .; then
            unlock_network
            return 0
        fi
        sleep 0.1
    done
    echo "homenet: dnsmasq did not start in $RTR:" >&2
    cat "$STATE/dnsmasq.out" >&2 2>/dev/null || true
    # Still this shell's child (not collected, so its id is not reused): end it wherever it got to.
    end_process "$pid"
    rm -f "$STATE/dnsmasq.pid"
    unlock_network
    return 1
}

dhcp_running() {
    local pid
    [ -f "$STATE/dnsmasq.pid" ] || return 1
    pid=$(cat "$STATE/dnsmasq.pid")
    [[ $pid =~ ^[0-9]+$ ]] && pid_in_ns "$pid" "$RTR"
}

cmd_dhcp_stop() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    [ -d "$STATE" ] || return 0
    lock_network
    stop_pidfile "$STATE/dnsmasq.pid" "$RTR"
    rm -f "$STATE/dnsmasq.leases" "$STATE/dnsmasq.self.pid"
    unlock_network
}

cmd_dhcp_status() {
    check_suffix "${1:-}"
    names "$1"
    if dhcp_running; then
        echo "dnsmasq runs in $RTR"
    else
        echo "dnsmasq does not run in $RTR"
        return 1
    fi
}

cmd_routersim_start() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    shift
    lock_network
    need_network
    local bin args=()
    if [ $# -gt 0 ]; then
        bin=$1
        shift
        args=("$@")
        [ -x "$bin" ] || { unlock_network; die "router simulator '$bin' is not an executable file"; }
        printf '%s' "$bin" >"$STATE/routersim.bin"
        if [ $# -gt 0 ]; then printf '%s\0' "$@" >"$STATE/routersim.args"; else : >"$STATE/routersim.args"; fi
    else
        [ -f "$STATE/routersim.bin" ] || { unlock_network; die "no router simulator was started in $SFX before"; }
        bin=$(cat "$STATE/routersim.bin")
        mapfile -d '' -t args <"$STATE/routersim.args"
    fi
    stop_pidfile "$STATE/routersim.pid" "$RTR"
    [ -f "$STATE/routersim.scenario" ] || echo "# options the simulator re-reads while it runs" >"$STATE/routersim.scenario"
    : >"$STATE/routersim.out"
    ip netns exec "$RTR" "$bin" --listen 0.0.0.0 --port 80 --udp-port 9 --log "$STATE/routersim.log" \
        --restart-icmp-sysctl --scenario "$STATE/routersim.scenario" ${args[@]+"${args[@]}"} \
        </dev/null >"$STATE/routersim.out" 2>"$STATE/routersim.err" &
    local pid=$! i
    echo "$pid" >"$STATE/routersim.pid"
    # Sanitizer builds start slowly: allow 30 s for the "OK <http> <udp>" line.
    for i in $(seq 300); do
        if grep -q '^OK ' "$STATE/routersim.out" 2>/dev/null; then
            unlock_network
            return 0
        fi
        alive "$pid" || break
        sleep 0.1
    done
    echo "homenet: the router simulator did not start in $RTR:" >&2
    cat "$STATE/routersim.out" "$STATE/routersim.err" >&2 2>/dev/null || true
    stop_pidfile "$STATE/routersim.pid" "$RTR"
    unlock_network
    return 1
}

cmd_routersim_stop() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    [ -d "$STATE" ] || return 0
    lock_network
    stop_pidfile "$STATE/routersim.pid" "$RTR"
    unlock_network
}

# ---- a session of its own for CMD in pc: private /run/dbus, the real NetworkManager ------------------

# Everything of a session lives in its private /run/dbus, which vanishes with its mount namespace.
readonly SESSION_BUS_SOCKET=/run/dbus/system_bus_socket
readonly SESSION_BUS=unix:path=$SESSION_BUS_SOCKET
readonly SESSION_DIR=/run/dbus/homenet

# The variables CMD sees in a session with these options.
session_env_lines() {
    local networkmanager=0
    while [ $# -gt 0 ]; do
        case $1 in --networkmanager) networkmanager=1 ;; esac
        shift
    done
    [ "$networkmanager" = 1 ] || return 0
    printf '%s\n' "DBUS_SYSTEM_BUS_ADDRESS=$SESSION_BUS" "HOMENET_BUS_CAPTURE=$SESSION_DIR/bus.pcap" \
        "HOMENET_POLKIT_ANSWERS=$SESSION_DIR/polkit-answers" \
        "HOMENET_NM_LOG=$SESSION_DIR/networkmanager/NetworkManager.log" "HOMENET_NM_INTERFACE=$PC_IF"
}

SESSION_PIDS=()
SESSION_CHILD=""

session_end() {
    local status=$? i
    trap - EXIT INT TERM HUP
    if [ -n "$SESSION_CHILD" ] && alive "$SESSION_CHILD"; then
        end_process "$SESSION_CHILD"
    fi
    # Newest first: the capture, NetworkManager, polkitd, the bus.
    for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        end_process "${SESSION_PIDS[$i]}"
    done
    exit "$status"
}

session_fail() {
    local log
    echo "homenet: $1" >&2
    for log in "${@:2}"; do
        [ -f "$log" ] && { echo "--- $log:" >&2; tail -n 40 "$log" >&2; }
    done
    exit 125
}

# Runs "$2..." up to $1 times a tenth of a second apart until it succeeds.
wait_for() {
    local tries=$1 i
    shift
    for i in $(seq "$tries"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

bus_call() {
    dbus-send --bus="$SESSION_BUS" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "$@"
}

name_has_owner() {
    bus_call org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# Debian's system bus configuration, listening on the session's socket, which is where it listens
# anyway; but it starts no services (no service folders, no launch helper), writes no pid file, logs
# nothing to the machine's log, reads no local configuration files of the machine and takes its
# policy folders by absolute names.
session_bus_config() {
    local source=/usr/share/dbus-1/system.conf element
    for element in "<listen>$SESSION_BUS</listen>" '<includedir>system.d</includedir>' \
        '<standard_system_servicedirs/>' '<servicehelper>'; do
        grep -qF "$element" "$source" || { echo "homenet: $source has no $element" >&2; return 1; }
    done
    sed -e '/<fork\/>/d' -e '/<pidfile>/d' -e '/<syslog\/>/d' -e '/<standard_system_servicedirs\/>/d' \
        -e '/<servicehelper>/d' -e '/<servicedir>/d' \
        -e 's|<includedir>system.d</includedir>|<includedir>/usr/share/dbus-1/system.d</includedir>|' \
        -e '\|<include ignore_missing="yes">/etc/dbus-1/system.conf</include>|d' \
        -e '\|<include ignore_missing="yes">/etc/dbus-1/system-local.conf</include>|d' "$source"
}

session_start_bus() {
    session_bus_config >"$SESSION_DIR/bus.conf" || session_fail "no configuration for the private bus"
    if grep -qE '<(servicedir|servicehelper|standard_system_servicedirs)' "$SESSION_DIR/bus.conf"; then
        session_fail "the private bus would start services"
    fi
    dbus-daemon --config-file="$SESSION_DIR/bus.conf" --nofork --nopidfile </dev/null \
        >"$SESSION_DIR/bus.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_for 300 bus_call org.freedesktop.DBus.GetId ||
        session_fail "the private system bus did not start" "$SESSION_DIR/bus.log"
}

# polkitd reads its rules only from fixed folders: the session's rules take the place of both. The
# one rule answers NetworkManager's actions from the files in the answers folder.
session_start_polkitd() {
    local owner=$1 folder
    for folder in /etc/polkit-1/rules.d /usr/share/polkit-1/rules.d; do
        [ -d "$folder" ] || session_fail "$folder is missing (is polkitd installed?)"
    done
    mkdir -m 0755 "$SESSION_DIR/polkit-rules" "$SESSION_DIR/polkit-none" "$SESSION_DIR/polkit-answers"
    chown "$owner" "$SESSION_DIR/polkit-answers"
    cat >"$SESSION_DIR/polkit-rules/10-homenet.rules" <<RULES
// The answers of the test that runs in this session: for each action of NetworkManager, the word in
// the file of the action's name in $SESSION_DIR/polkit-answers ("yes", "no" or "auth" for an
// administrator's password); without a file, "no".
polkit.addRule(function(action, subject) {
    if (action.id.indexOf("org.freedesktop.NetworkManager.") !== 0) {
        return polkit.Result.NOT_HANDLED;
    }
    var answer = "no";
    try {
        answer = polkit.spawn(["/bin/cat", "$SESSION_DIR/polkit-answers/" + action.id]).trim();
    } catch (error) {
    }
    if (answer === "yes") {
        return polkit.Result.YES;
    }
    if (answer === "auth") {
        return polkit.Result.AUTH_ADMIN;
    }
    return polkit.Result.NO;
});
RULES
    mount --bind "$SESSION_DIR/polkit-rules" /etc/polkit-1/rules.d
    mount --bind "$SESSION_DIR/polkit-none" /usr/share/polkit-1/rules.d
    DBUS_SYSTEM_BUS_ADDRESS=$SESSION_BUS /usr/lib/polkit-1/polkitd --no-debug </dev/null \
        >"$SESSION_DIR/polkitd.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_for 300 name_has_owner org.freedesktop.PolicyKit1 ||
        session_fail "polkitd did not start on the private bus" "$SESSION_DIR/polkitd.log"
}

session_start_networkmanager() {
    local profiles=$1 nm=$SESSION_DIR/networkmanager file
    [ -d /var/lib/NetworkManager ] || session_fail "/var/lib/NetworkManager is missing (is network-manager installed?)"
    mkdir -m 0755 "$nm"
    mkdir -m 0700 "$nm/profiles" "$nm/conf.d"
    # With a writable /sys NetworkManager waits for udev to announce the devices, and they stay
    # unmanaged. Read-only for this mount alone.
    mount -o remount,bind,ro /sys
    # Its run-time and state folders are the session's. (An empty /run/NetworkManager is made on the
    # machine where there is none, to mount on.)
    [ -d /run/NetworkManager ] || mkdir -m 0755 /run/NetworkManager
    mount -t tmpfs -o mode=0755,nosuid,nodev homenet-nm-run /run/NetworkManager
    mount -t tmpfs -o mode=0700,nosuid,nodev homenet-nm-state /var/lib/NetworkManager
    if [ -n "$profiles" ]; then
        for file in "$profiles"/*.nmconnection; do
            [ -f "$file" ] || continue
            sed "s/@PC_IF@/$PC_IF/g" "$file" >"$nm/profiles/${file##*/}"
            chmod 0600 "$nm/profiles/${file##*/}"
        done
    fi
    chown -R root:root "$nm/profiles"
    cat >"$nm/NetworkManager.conf" <<CONF
# The session's NetworkManager: pc's interface only, profiles in keyfiles of the session, its own DHCP
# client, and nothing of the machine's: no DNS, resolv.conf or host name, no connectivity check.
[main]
plugins=keyfile
dhcp=internal
dns=none
rc-manager=unmanaged
systemd-resolved=false
hostname-mode=none
no-auto-default=*
auth-polkit=true

[keyfile]
path=$nm/profiles
unmanaged-devices=except:interface-name:$PC_IF

[connectivity]
enabled=false

[device-homenet-pc]
match-device=interface-name:$PC_IF
managed=1
CONF
    # NetworkManager takes the interface over as it is: without the addresses and routes the network
    # was made with.
    ip -4 addr flush dev "$PC_IF"
    DBUS_SYSTEM_BUS_ADDRESS=$SESSION_BUS NetworkManager --debug --config="$nm/NetworkManager.conf" \
        --config-dir="$nm/conf.d" --system-config-dir="$nm/conf.d" \
        --intern-config="$nm/NetworkManager-intern.conf" --state-file="$nm/NetworkManager.state" \
        --pid-file="$nm/NetworkManager.pid" </dev/null >"$nm/NetworkManager.log" 2>&1 &
    SESSION_PIDS+=($!)
    wait_for 300 name_has_owner org.freedesktop.NetworkManager ||
        session_fail "NetworkManager did not start on the private bus" "$nm/NetworkManager.log"
    # Started: its devices known and the profiles that start by themselves activated.
    DBUS_SYSTEM_BUS_ADDRESS=$SESSION_BUS nm-online --wait-for-startup --quiet --timeout=60 ||
        session_fail "NetworkManager did not finish starting" "$nm/NetworkManager.log"
    local state
    state=$(DBUS_SYSTEM_BUS_ADDRESS=$SESSION_BUS nmcli --get-values GENERAL.STATE device show "$PC_IF" 2>&1 || true)
    case $state in
    "" | *unmanaged* | *Error*) session_fail "NetworkManager does not manage $PC_IF ($state)" "$nm/NetworkManager.log" ;;
    esac
    chmod 0644 "$nm/NetworkManager.log"
}

# Every message on the bus from now on, in a file the command can read.
session_start_capture() {
    : >"$SESSION_DIR/bus.pcap"
    chmod 0644 "$SESSION_DIR/bus.pcap"
    dbus-monitor --address "$SESSION_BUS" --pcap >"$SESSION_DIR/bus.pcap" 2>"$SESSION_DIR/monitor.log" &
    SESSION_PIDS+=($!)
    # The monitor has begun once a call made after its start shows in the file (beyond the file's
    # 24-byte header).
    local i size
    for i in $(seq 300); do
        bus_call org.freedesktop.DBus.GetId >/dev/null 2>&1 || true
        size=$(stat -c %s "$SESSION_DIR/bus.pcap")
        [ "$size" -le 24 ] || return 0
        sleep 0.1
    done
    session_fail "the bus capture did not start" "$SESSION_DIR/monitor.log"
}

# pc-session SFX [--private-dbus] [--networkmanager] [--networkmanager-profiles FOLDER] [--as-user USER]
#            -- CMD...
# Internal: the session 'run' starts inside pc, in a mount namespace of its own (see run's options).
cmd_pc_session() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    shift
    local networkmanager=0 profiles="" user=""
    while [ $# -gt 0 ]; do
        case $1 in
        --private-dbus) shift ;;
        --networkmanager) networkmanager=1; shift ;;
        --networkmanager-profiles) profiles=$2; shift 2 ;;
        --as-user) user=$2; shift 2 ;;
        --) shift; break ;;
        *) die "pc-session: unknown option '$1'" ;;
        esac
    done
    [ $# -gt 0 ] || die "pc-session: no command given after --"
    pid_in_ns $$ "$PC" || die "pc-session runs only inside $PC"
    # Only in a mount namespace of its own: the mounts below must never reach the machine.
    [ "$(readlink /proc/$$/ns/mnt)" != "$(readlink /proc/1/ns/mnt)" ] || die "pc-session needs a mount namespace of its own"
    local owner=root
    if [ -n "$user" ]; then
        owner=$(id -u "$user"):$(id -g "$user") || die "no user '$user'"
    fi

    trap session_end EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    [ -d /run/dbus ] || session_fail "/run/dbus is missing (is dbus installed?)"
    mount -t tmpfs -o mode=0755,nosuid,nodev homenet-dbus /run/dbus
    mkdir -m 0755 "$SESSION_DIR"
    if [ "$networkmanager" = 1 ]; then
        session_start_bus
        session_start_polkitd "$owner"
        session_start_networkmanager "$profiles"
        session_start_capture
    fi

    local runner=("$@")
    if [ -n "$user" ]; then
        mkdir -m 0700 "$SESSION_DIR/home" "$SESSION_DIR/runtime"
        chown "$owner" "$SESSION_DIR/home" "$SESSION_DIR/runtime"
        runner=(setpriv --reuid="${owner%%:*}" --regid="${owner##*:}" --clear-groups
                env HOME="$SESSION_DIR/home" XDG_RUNTIME_DIR="$SESSION_DIR/runtime" USER="$user"
                LOGNAME="$user" "$@")
    fi
    "${runner[@]}" &
    SESSION_CHILD=$!
    local status=0
    wait "$SESSION_CHILD" || status=$?
    SESSION_CHILD=""
    exit "$status"
}

# ---- another host on the LAN -----------------------------------------------------------------------

# Removes the LAN host of $SFX (its simulator, its namespace); the caller holds the network's lock.
remove_lanhost() {
    stop_pidfile "$STATE/lanhost.pid" "$LAN"
    if ns_exists "$LAN"; then
        ip netns del "$LAN" || echo "homenet: could not remove namespace $LAN" >&2
    fi
}

# lanhost-start SFX ADDR/PREFIX [ARGS...]
cmd_lanhost_start() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    local cidr=${2:-}
    [[ $cidr =~ ^([0-9]{1,3}\.){3}[0-9]{1,3}/[0-9]{1,2}$ ]] || die "lanhost-start: expected ADDR/PREFIX, got '$cidr'"
    shift 2
    lock_network
    need_network
    [ -f "$STATE/routersim.bin" ] || { unlock_network; die "lanhost-start: no router simulator was started in $SFX"; }
    local bin
    bin=$(cat "$STATE/routersim.bin")
    remove_lanhost
    local status=0
    set +e
    (
        set -e
        ip netns add "$LAN"
        ip -n "$LAN" link set lo up
        # A macvlan in bridge mode on rtr's end of the LAN link: a host of its own on pc's segment.
        ip -n "$RTR" link add link "$RTR_LAN_IF" name "$LAN_IF" type macvlan mode bridge
        ip -n "$RTR" link set "$LAN_IF" netns "$LAN"
        ip -n "$LAN" addr add "$cidr" broadcast + dev "$LAN_IF"
        ip -n "$LAN" link set "$LAN_IF" up
    )
    status=$?
    set -e
    if [ "$status" != 0 ]; then
        echo "homenet: the LAN host could not be set up" >&2
        remove_lanhost
        unlock_network
        return 1
    fi
    : >"$STATE/lanhost.out"
    : >"$STATE/lanhost.log"
    ip netns exec "$LAN" "$bin" --listen 0.0.0.0 --port 80 --udp-port 9 --log "$STATE/lanhost.log" "$@" \
        </dev/null >"$STATE/lanhost.out" 2>"$STATE/lanhost.err" &
    local pid=$! i
    echo "$pid" >"$STATE/lanhost.pid"
    for i in $(seq 300); do
        if grep -q '^OK ' "$STATE/lanhost.out" 2>/dev/null; then
            unlock_network
            return 0
        fi
        alive "$pid" || break
        sleep 0.1
    done
    echo "homenet: the LAN host's simulator did not start in $LAN:" >&2
    cat "$STATE/lanhost.out" "$STATE/lanhost.err" >&2 2>/dev/null || true
    remove_lanhost
    unlock_network
    return 1
}

cmd_lanhost_stop() {
    need_root
    check_suffix "${1:-}"
    names "$1"
    [ -d "$STATE" ] || return 0
    lock_network
    remove_lanhost
    unlock_network
}

# ---- run -------------------------------------------------------------------------------------------

RUN_CHILD=""
RUN_SFX=""

run_cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$RUN_CHILD" ] && alive "$RUN_CHILD"; then
        end_process "$RUN_CHILD"
    fi
    # Only a network this run made: a suffix that was taken meanwhile belongs to someone else.
    local owner=""
    if [ -n "$RUN_SFX" ] && [ -f "$STATE_ROOT/$RUN_SFX/owner" ]; then
        read -r owner _ <"$STATE_ROOT/$RUN_SFX/owner" || true
    fi
    if [ "$owner" = "$$" ]; then
        (cmd_down "$RUN_SFX") || true
    fi
    exit "$status"
}

run_signal() {
    echo "homenet: got SIG$1, taking network ${RUN_SFX:-?} down" >&2
    case $1 in INT) exit 130 ;; HUP) exit 129 ;; *) exit 143 ;; esac
}

cmd_run() {
    need_root
    local up_args=() timeout="" session_args=()
    while [ $# -gt 0 ]; do
        case $1 in
        --routersim) up_args+=("$1" "${2:?--routersim needs a program}"); shift 2 ;;
        --routersim-arg) up_args+=("$1" "${2?--routersim-arg needs a value}"); shift 2 ;;
        --dhcp) up_args+=("$1"); shift ;;
        --timeout) timeout=${2:?--timeout needs seconds}; shift 2 ;;
        --private-dbus) session_args+=("$1"); shift ;;
        --networkmanager) session_args+=("$1"); shift ;;
        --networkmanager-profiles) session_args+=("$1" "$(readlink -f "${2:?$1 needs a folder}")"); shift 2 ;;
        --as-user) session_args+=("$1" "${2:?--as-user needs a user}"); shift 2 ;;
        --) shift; break ;;
        *) die "run: unknown option '$1' (the command comes after --)" ;;
        esac
    done
    [ $# -gt 0 ] || die "run: no command given after --"
    if [ -n "$timeout" ] && ! [[ $timeout =~ ^[1-9][0-9]*$ ]]; then
        die "run: --timeout needs a whole number of seconds"
    fi

    cmd_sweep || true
    trap run_cleanup EXIT
    trap 'run_signal INT' INT
    trap 'run_signal TERM' TERM
    trap 'run_signal HUP' HUP

    local sfx i
    for i in $(seq 20); do
        sfx=$(od -An -N4 -tx4 /dev/urandom | tr -d ' \n')
        sfx=${sfx:0:6}
        names "$sfx"
        if ! ns_exists "$PC" && ! ns_exists "$RTR" && ! ns_exists "$ISP" && [ ! -e "$STATE" ]; then
            break
        fi
    done
    RUN_SFX=$sfx
    if ! (cmd_up "$sfx" --owner $$ ${up_args[@]+"${up_args[@]}"}); then
        echo "homenet: the network could not be set up" >&2
        exit 125
    fi
    names "$sfx"

    local vars=()
    mapfile -t vars < <(env_lines)
    local runner=(ip netns exec "$PC" env "${vars[@]}" "$@")
    if [ ${#session_args[@]} -gt 0 ]; then
        mapfile -t -O "${#vars[@]}" vars < <(session_env_lines "${session_args[@]}")
        # A mount namespace of the command's own (private mounts), where /run/dbus is its own.
        runner=(ip netns exec "$PC" unshare --mount --propagation private -- env "${vars[@]}"
                bash "$SCRIPT_PATH" pc-session "$SFX" "${session_args[@]}" -- "$@")
    fi
    if [ -n "$timeout" ]; then
        runner=(timeout --kill-after=10 "$timeout" "${runner[@]}")
    fi
    "${runner[@]}" &
    RUN_CHILD=$!
    local status=0
    wait "$RUN_CHILD" || status=$?
    RUN_CHILD=""
    if [ "$status" = 124 ] && [ -n "$timeout" ]; then
        echo "homenet: '$1' did not end within $timeout s" >&2
    fi
    exit "$status"
}

main() {
    local command=${1:-}
    [ $# -gt 0 ] && shift
    case $command in
    run) cmd_run "$@" ;;
    up) cmd_up "$@" ;;
    down) cmd_down "$@" ;;
    env) cmd_env "$@" ;;
    list) cmd_list ;;
    sweep) cmd_sweep ;;
    dhcp-start) cmd_dhcp_start "$@" ;;
    dhcp-stop) cmd_dhcp_stop "$@" ;;
    dhcp-status) cmd_dhcp_status "$@" ;;
    routersim-start) cmd_routersim_start "$@" ;;
    routersim-stop) cmd_routersim_stop "$@" ;;
    pc-session) cmd_pc_session "$@" ;;
    lanhost-start) cmd_lanhost_start "$@" ;;
    lanhost-stop) cmd_lanhost_stop "$@" ;;
    -h | --help | help) usage ;;
    "") usage >&2; exit 2 ;;
    *) echo "homenet: unknown command '$command'" >&2; usage >&2; exit 2 ;;
    esac
}

main "$@"
