#!/usr/bin/env bash
# Checks of scripts/homenet.sh as its users see it: the command's exit status, the network the
# command runs in, and that nothing is left behind — after success, failure, a signal, a time-out,
# a failed set-up, and a run killed outright. Only networks this test makes are looked at, so it can
# run beside other home-network tests.
# Usage: script_test.sh HOMENET_SCRIPT ROUTERSIM_BINARY
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/needs-root.sh"
needs_root "the home network script makes network namespaces"

script=${1:?the home network script}
routersim=${2:?the router simulator}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

expect_eq() { # what expected actual
    if [ "$2" != "$3" ]; then
        fail "$1: expected '$2', got '$3'"
    fi
}

alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat:0:1}" != Z ]
}

fresh_suffix() {
    echo "t$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')"
}

# Nothing of network $1 is left: namespaces, state, and the processes whose ids are in file $2.
expect_gone() {
    local sfx=$1 pids=${2:-} ns pid
    [ -n "$sfx" ] || { fail "no suffix was recorded"; return; }
    for ns in pc rtr isp; do
        [ ! -e "/run/netns/$ns-$sfx" ] || fail "namespace $ns-$sfx is left behind"
    done
    [ ! -e "/run/orvane-homenet/$sfx" ] || fail "state of $sfx is left behind"
    if [ -n "$pids" ] && [ -f "$pids" ]; then
        for pid in $(cat "$pids"); do
            ! alive "$pid" || fail "process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline")) of $sfx still runs"
        done
    fi
}

# A command for 'run' that records the suffix and the ids of the services, then does "$@".
recorder() {
    cat >"$work/record.sh" <<'EOF'
#!/usr/bin/env bash
echo "$HOMENET_SUFFIX" >"$RECORD_DIR/suffix"
cat "$HOMENET_STATE_DIR"/routersim.pid "$HOMENET_STATE_DIR"/dnsmasq.pid 2>/dev/null >"$RECORD_DIR/pids"
exec "$@"
EOF
    chmod +x "$work/record.sh"
}
recorder
export RECORD_DIR=$work

run_recorded() { # run options... -- command...
    rm -f "$work/suffix" "$work/pids"
    bash "$script" run "$@"
}

recorded_suffix() {
    cat "$work/suffix" 2>/dev/null
}

# --- the command's status passes through, and the network is gone afterwards
for status in 0 3 7; do
    run_recorded --routersim "$routersim" --dhcp -- "$work/record.sh" sh -c "exit $status"
    expect_eq "status of the command" "$status" "$?"
    expect_gone "$(recorded_suffix)" "$work/pids"
done

# --- the command runs inside pc with the names of the network
out=$(run_recorded -- "$work/record.sh" sh -c \
    'ip -4 -o addr show dev "$HOMENET_PC_IF" | awk "{print \$4}"; ip route show default; \
     readlink /proc/self/ns/net; stat -L -c "net:[%i]" "/run/netns/$HOMENET_PC"')
lines=()
mapfile -t lines <<<"$out"
expect_eq "pc's address" "192.168.0.100/24" "${lines[0]:-}"
expect_eq "pc's default route" "default via 192.168.0.1 dev hpc$(recorded_suffix) " "${lines[1]:-}"
expect_eq "the command's namespace" "${lines[3]:-none}" "${lines[2]:-}"
expect_gone "$(recorded_suffix)"

# --- the simulator answers in rtr on port 80, dnsmasq listens on 67 there; both end with the network
out=$(run_recorded --routersim "$routersim" --routersim-arg --password --routersim-arg s3cret --dhcp -- \
    "$work/record.sh" sh -c 'curl -s -o /dev/null -w "%{http_code}" -u admin:s3cret http://192.168.0.1/; \
     echo; ip netns exec "$HOMENET_RTR" ss -Hlun "sport = :67" | wc -l')
mapfile -t lines <<<"$out"
expect_eq "the simulator's answer with its password" "200" "${lines[0]:-}"
expect_eq "dnsmasq's sockets on port 67" "1" "${lines[1]:-}"
expect_gone "$(recorded_suffix)" "$work/pids"

# --- SIGTERM and SIGINT to run: the command ends, the network goes, status 128+signal
for signal in TERM INT; do
    rm -f "$work/suffix" "$work/pids"
    # A background job starts with SIGINT ignored, which a script cannot undo: give it back.
    env --default-signal=INT bash "$script" run --routersim "$routersim" --dhcp -- "$work/record.sh" sleep 120 &
    runner=$!
    for _ in $(seq 300); do [ -s "$work/suffix" ] && break; sleep 0.1; done
    kill -"$signal" "$runner"
    wait "$runner"
    status=$?
    case $signal in TERM) want=143 ;; INT) want=130 ;; esac
    expect_eq "status after SIG$signal" "$want" "$status"
    expect_gone "$(recorded_suffix)" "$work/pids"
done

# --- a command that runs too long is ended
start=$(date +%s)
run_recorded --timeout 2 -- "$work/record.sh" sleep 120
expect_eq "status after the time-out" "124" "$?"
[ $(($(date +%s) - start)) -lt 60 ] || fail "the time-out did not end the command"
expect_gone "$(recorded_suffix)"

# --- a set-up that fails leaves nothing and gives 125: a missing simulator, one that does not start
# Other runs may come and go meanwhile: what must hold is that no network is owned by the failed run
# and that no namespace is left without its network's state.
orphans() {
    local ns
    for ns in $(ip netns list | awk '{print $1}'); do
        case $ns in pc-* | rtr-* | isp-*) [ -d "/run/orvane-homenet/${ns#*-}" ] || echo "$ns" ;; esac
    done
}
for bin in /nonexistent/orvane-routersim /bin/false; do
    bash "$script" run --routersim "$bin" -- true 2>/dev/null &
    runner=$!
    wait "$runner"
    expect_eq "status when $bin cannot be started" "125" "$?"
    expect_eq "networks owned by the failed run with $bin" "" \
        "$(grep -l "^$runner " /run/orvane-homenet/*/owner 2>/dev/null)"
    expect_eq "namespaces without a network after the failed run with $bin" "" "$(orphans)"
done

# --- a run killed outright is swept by the next run
rm -f "$work/suffix"
bash "$script" run -- "$work/record.sh" sleep 120 &
runner=$!
for _ in $(seq 300); do [ -s "$work/suffix" ] && break; sleep 0.1; done
killed=$(recorded_suffix)
kill -KILL "$runner"
wait "$runner" 2>/dev/null
[ -e "/run/netns/pc-$killed" ] || fail "the killed run's network was already gone (test set-up)"
bash "$script" run -- true 2>/dev/null
expect_gone "$killed"

# --- up, services, down by hand
sfx=$(fresh_suffix)
bash "$script" up "$sfx" --routersim "$routersim" --routersim-arg --password --routersim-arg abc
expect_eq "up" "0" "$?"
bash "$script" up "$sfx" 2>/dev/null
expect_eq "a second up of the same network" "1" "$?"
[ -e "/run/netns/pc-$sfx" ] || fail "the failed second up removed the first network"
bash "$script" dhcp-status "$sfx" >/dev/null
expect_eq "dhcp-status before dhcp-start" "1" "$?"
for _ in 1 2; do
    bash "$script" dhcp-start "$sfx"
    expect_eq "dhcp-start" "0" "$?"
done
expect_eq "dnsmasq processes in rtr" "1" "$(ip netns pids "rtr-$sfx" | while read -r p; do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = dnsmasq ] && echo "$p"; done | wc -l)"
bash "$script" dhcp-stop "$sfx"
bash "$script" dhcp-status "$sfx" >/dev/null
expect_eq "dhcp-status after dhcp-stop" "1" "$?"
# On a busy machine ip takes a while to switch into rtr before it runs dnsmasq: the start waits for
# it instead of giving up, and leaves one server running.
mkdir -p "$work/slow-ip"
printf '#!/bin/sh\ncase "$*" in "netns exec rtr-%s "*dnsmasq*) sleep 1 ;; esac\nexec %s "$@"\n' \
    "$sfx" "$(command -v ip)" >"$work/slow-ip/ip"
chmod +x "$work/slow-ip/ip"
PATH="$work/slow-ip:$PATH" bash "$script" dhcp-start "$sfx"
expect_eq "dhcp-start while dnsmasq is slow to enter rtr" "0" "$?"
bash "$script" dhcp-status "$sfx" >/dev/null
expect_eq "dhcp-status after the slow start" "0" "$?"
expect_eq "dnsmasq processes in rtr after the slow start" "1" "$(ip netns pids "rtr-$sfx" | while read -r p; do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = dnsmasq ] && echo "$p"; done | wc -l)"
bash "$script" dhcp-stop "$sfx"
bash "$script" routersim-stop "$sfx"
bash "$script" routersim-start "$sfx"
expect_eq "routersim-start with the last options" "0" "$?"
expect_eq "the restarted simulator's password" "200" "$(ip netns exec "pc-$sfx" curl -s -o /dev/null \
    -w '%{http_code}' -u admin:abc http://192.168.0.1/)"
# Another host on the LAN: reached from pc on its own address, its simulator answering; a second start
# replaces it; down removes it with the network.
bash "$script" lanhost-start "$sfx" 192.168.0.50/24 --password lan
expect_eq "lanhost-start" "0" "$?"
bash "$script" lanhost-start "$sfx" 192.168.0.51/24 --password lan
expect_eq "a second lanhost-start" "0" "$?"
expect_eq "the LAN host's simulator, from pc" "200" "$(ip netns exec "pc-$sfx" curl -s -o /dev/null \
    -w '%{http_code}' -u admin:lan http://192.168.0.51/)"
expect_eq "the router, from pc, beside the LAN host" "200" "$(ip netns exec "pc-$sfx" curl -s -o /dev/null \
    -w '%{http_code}' -u admin:abc http://192.168.0.1/)"
grep -q '"path":"/"' "/run/orvane-homenet/$sfx/lanhost.log" || fail "the LAN host's log holds no request"
bash "$script" lanhost-start "$sfx" not-an-address 2>/dev/null
expect_eq "lanhost-start without ADDR/PREFIX" "1" "$?"
echo "$(cat "/run/orvane-homenet/$sfx/routersim.pid")" >"$work/pids"
echo "$(cat "/run/orvane-homenet/$sfx/lanhost.pid")" >>"$work/pids"
bash "$script" down "$sfx"
expect_eq "down" "0" "$?"
expect_gone "$sfx" "$work/pids"
[ ! -e "/run/netns/lan-$sfx" ] || fail "namespace lan-$sfx is left behind"
bash "$script" down "$sfx"
expect_eq "a second down" "0" "$?"

# --- a session of its own: /run/dbus is the command's alone (nothing is mounted on the machine), and
# --as-user runs the command as that user without any capability, as the wizard runs
machine_dbus=$(ls -A /run/dbus 2>/dev/null | sort | tr '\n' ' ')
out=$(run_recorded --private-dbus --as-user nobody -- sh -c \
    'ls -A /run/dbus/homenet | wc -l; ls -A /run/dbus | grep -vx homenet | wc -l; id -u; \
     grep ^CapEff /proc/self/status | cut -f2; grep -c homenet /proc/1/mountinfo')
mapfile -t lines <<<"$out"
expect_eq "files in the session's /run/dbus/homenet" "2" "${lines[0]:-}"
expect_eq "anything else in the session's /run/dbus" "0" "${lines[1]:-}"
expect_eq "the user of the command" "$(id -u nobody)" "${lines[2]:-}"
expect_eq "the command's capabilities (none)" "0000000000000000" "${lines[3]:-}"
expect_eq "the session's mounts seen by the machine" "0" "${lines[4]:-}"
expect_eq "the machine's /run/dbus after the session" "$machine_dbus" "$(ls -A /run/dbus 2>/dev/null | sort | tr '\n' ' ')"

# --- the real NetworkManager in the session: it manages pc's adapter with the given profiles (stored
# root-owned, 0600), NetworkManager, polkitd and the bus run in pc, nothing of theirs lands on the
# machine, and all of them end with the network
machine_state=$(ls -A /var/lib/NetworkManager /run/NetworkManager 2>/dev/null | tr '\n' ' ')
out=$(run_recorded --networkmanager --networkmanager-profiles "$(dirname "${BASH_SOURCE[0]}")/networkmanager-profiles" -- \
    "$work/record.sh" sh -c \
    'for p in $(ip netns pids "$HOMENET_PC"); do case $(cat /proc/$p/comm 2>/dev/null) in
         NetworkManager | polkitd | dbus-daemon | dbus-monitor) echo "$p" >>"$RECORD_DIR/pids" ;; esac; done
     wc -l <"$RECORD_DIR/pids"
     nmcli -g GENERAL.STATE,GENERAL.CONNECTION device show "$HOMENET_NM_INTERFACE"
     stat -c "%U %a" /run/dbus/homenet/networkmanager/profiles/* | sort -u
     ip -4 -o addr show dev "$HOMENET_PC_IF" | awk "{print \$4}"; ip route show default
     test "$DBUS_SYSTEM_BUS_ADDRESS" = unix:path=/run/dbus/system_bus_socket && echo private bus')
mapfile -t lines <<<"$out"
expect_eq "NetworkManager, polkitd, the bus and its monitor in pc" "4" "${lines[0]:-}"
expect_eq "the state of pc's adapter" "100 (connected)" "${lines[1]:-}"
expect_eq "the profile active on pc's adapter" "Wired fixed" "${lines[2]:-}"
expect_eq "the owner and mode of the stored profiles" "root 600" "${lines[3]:-}"
expect_eq "pc's address from the profile" "192.168.0.100/24" "${lines[4]:-}"
expect_eq "pc's default route from the profile" "default via 192.168.0.254 dev hpc$(recorded_suffix) proto static metric 100 " "${lines[5]:-}"
expect_eq "the command's system bus" "private bus" "${lines[6]:-}"
expect_gone "$(recorded_suffix)" "$work/pids"
expect_eq "NetworkManager's folders on the machine after the session" "$machine_state" \
    "$(ls -A /var/lib/NetworkManager /run/NetworkManager 2>/dev/null | tr '\n' ' ')"

# --- bad suffixes are refused before anything is touched
for bad in "" "../x" "UPPER" "toolongsfx" "a b" "-x"; do
    bash "$script" up "$bad" 2>/dev/null
    expect_eq "up with the suffix '$bad'" "1" "$?"
    bash "$script" down "$bad" 2>/dev/null
    expect_eq "down with the suffix '$bad'" "1" "$?"
done

end_checks "all checks passed"
