#!/usr/bin/env bash
# The package as a user gets it: installed into this machine with apt, the installed orvane-wizard run
# from the PATH in a simulated home network through the detection, and with the helper's capabilities
# on to the closing page (drive_wizard.sh, with the installed orvane-routersim as the router), and
# purged again, leaving no file behind. Whatever happens, the
# packages are purged at the end, with any package that apt added for them.
# Needs root: without it the test is skipped, or fails when CI is set (../support/needs-root.sh).
#
# The privileges as a local user meets them: the helper orvane-netprobe alone holds file capabilities
# and gives them up before it reads the network; the wizard, run as nobody with a plugin of the test's
# own through each route Qt and libproxy load code by, lends that code no capability.
#
# Usage: install_test.sh SOURCE_DIR PACKAGE_DIR HOMENET_SCRIPT SNAPSHOT_PROGRAM SCREEN_MATCH
#                        GENERIC_MARKER PLATFORM_MARKER PROXY_MARKER
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../support/needs-root.sh"
needs_root "installing a package and the simulated home network need root"
. "$here/packages.sh"
source_dir=${1:?the source folder}
find_packages "$source_dir" "${2:?the package folder}"
homenet=${3:?the home network script}
snapshot=${4:?orvane-snapshot}
match=${5:?package_screen_match}
generic_marker=${6:?the generic plugin marker}
platform_marker=${7:?the platform plugin marker}
proxy_marker=${8:?the libproxy module marker}
helper=/usr/libexec/orvane-wizard/orvane-netprobe

. "$here/../support/checks.sh"
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"
}
# Every package dpkg has in any state but "not installed".
installed_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' | awk 'substr($1, 2, 1) != "n" {print $2}' | sort
}
# The files of the system that a package can leave behind, without the package manager's own
# records and other programs' changing state.
system_files() {
    find /usr /etc /opt /srv /var/lib /var/lib/dpkg/info -xdev \
        \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/lib/systemd -o -path /var/lib/PackageKit \
           -o -path /var/lib/private -o -path /var/lib/postgresql -o -name __pycache__ \) -prune -o -print |
        sort -u
}

for package in orvane-wizard orvane-routersim; do
    if dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^.[^n]'; then
        echo "$package is on this machine already; this test installs and purges it itself and leaves" \
             "an installation it did not make alone" >&2
        exit 1
    fi
done

work=$(mktemp -d)
chmod 755 "$work"
installed_packages >"$work/packages-before"
system_files >"$work/files-before"

purged=
purge() {
    [ -z "$purged" ] || return 0
    purged=1
    dpkg -L orvane-wizard orvane-routersim >"$work/package-files" 2>/dev/null
    # The packages, and whatever apt installed for them that was not there before (marked as installed
    # automatically, so that a package someone installs meanwhile is left alone).
    installed_packages >"$work/packages-during"
    apt-mark showauto | sort >"$work/automatic"
    local added
    added=$(comm -13 "$work/packages-before" "$work/packages-during" |
                while read -r package; do
                    case $package in
                    orvane-wizard:* | orvane-routersim:*) echo "$package" ;;
                    *) grep -qx "${package%:*}" "$work/automatic" && echo "$package" ;;
                    esac
                done)
    if [ -n "$added" ]; then
        # shellcheck disable=SC2086
        apt_get purge $added >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "apt-get purge failed"; }
    fi
}
trap 'purge; rm -rf "$work"' EXIT

# --- install with apt, as a user would
echo "--- apt-get install"
if ! apt_get install --no-install-recommends "$wizard_deb" "$routersim_deb" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "apt-get install failed"
    exit 1
fi
cat "$work/install.log"

[ "$(command -v orvane-wizard)" = /usr/bin/orvane-wizard ] || fail "orvane-wizard on the PATH is $(command -v orvane-wizard)"
[ "$(command -v orvane-routersim)" = /usr/bin/orvane-routersim ] || fail "orvane-routersim is not on the PATH"
dpkg -L orvane-wizard >"$work/wizard-files"
for file in /usr/bin/orvane-wizard "$helper" /usr/share/applications/orvane-wizard.desktop \
            /usr/share/metainfo/com.orvane.wizard.metainfo.xml /usr/share/man/man1/orvane-wizard.1.gz; do
    grep -qx "$file" "$work/wizard-files" || fail "the package lacks $file"
done
# The language files: one per row of the language table, each with its twin of the pictures drawn at 2x
# ("ResEN@2x.rcc" beside "ResEN.rcc").
expected_rcc=$(/usr/bin/python3 -c 'import json, sys; print("\n".join(sorted("/usr/share/orvane-wizard/" + name for row in json.load(open(sys.argv[1]))["languages"] for name in (row["file"], row["file"][:-len(".rcc")] + "@2x.rcc"))))' \
                   "$source_dir/resources/languages.json")
[ "$(grep '\.rcc$' "$work/wizard-files" | LC_ALL=C sort)" = "$expected_rcc" ] ||
    fail "the package's language files are $(grep -c '\.rcc$' "$work/wizard-files"), not those of resources/languages.json"
while read -r file; do
    [ -f "$file" ] || fail "$file is not installed"
done <<<"$expected_rcc"
# Never set-user-ID or set-group-ID; the helper's capabilities as the postinst sets them, or its
# warning, and no file of the packages but the helper with any.
setid=$(dpkg -L orvane-wizard orvane-routersim | xargs -d '\n' find 2>/dev/null -maxdepth 0 ! -type d -perm /6000)
[ -z "$setid" ] || fail "set-user-ID or set-group-ID files: $setid"
with_capabilities=$(dpkg -L orvane-wizard orvane-routersim | while read -r file; do
                        [ -f "$file" ] && getcap "$file"
                    done)
echo "getcap: ${with_capabilities:-no file has capabilities}"
expect_capabilities=
if [ "$with_capabilities" = "$helper cap_net_bind_service,cap_net_raw=ep" ]; then
    expect_capabilities=1
elif [ -z "$with_capabilities" ] && grep -q "could not be given the capabilities" "$work/install.log"; then
    echo "this file system took no capabilities, and the postinst said so"
else
    fail "the capabilities are not the helper's alone, nor did the postinst say why not: $with_capabilities"
fi

# The postinst where setcap fails, and where it is missing: it says so, succeeds, and makes nothing
# set-user-ID.
mkdir -p "$work/failing-setcap" "$work/no-setcap"
printf '#!/bin/sh\necho "Operation not supported" >&2\nexit 1\n' >"$work/failing-setcap/setcap"
chmod +x "$work/failing-setcap/setcap"
for case in failing-setcap no-setcap; do
    path=$work/$case
    [ "$case" = no-setcap ] || path=$path:$PATH
    if ! PATH=$path /var/lib/dpkg/info/orvane-wizard.postinst configure >"$work/$case.out" 2>&1; then
        fail "the postinst fails with $case: $(cat "$work/$case.out")"
    fi
    grep -q "could not be given the capabilities" "$work/$case.out" || fail "the postinst is silent with $case"
    [ -z "$(find /usr/bin/orvane-wizard "$helper" -perm /6000)" ] || fail "the postinst made a program set-user-ID"
done
cat "$work/failing-setcap.out"

# --- the privileges, as the user nobody
echo "--- the helper and the wizard as the user nobody"
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
plugins=$work/plugins
mkdir -p "$plugins/qt/generic" "$plugins/platforms" "$plugins/proxy" "$work/marks"
cp "$generic_marker" "$plugins/qt/generic/"
cp "$platform_marker" "$plugins/platforms/"
cp "$proxy_marker" "$plugins/proxy/"
chmod -R a+rX "$plugins"
chmod 1777 "$work/marks"

if [ -n "$expect_capabilities" ]; then
    # The installed helper as nobody holds its capabilities until it gives them up: it opens its raw
    # socket (an echo to the loopback address comes back) ...
    out=$("${as_nobody[@]}" env -i "$helper" echo 127.0.0.1 128 0 1000)
    status=$?
    { [ "$status" = 0 ] && [[ $out == "reply "* ]]; } ||
        fail "the installed helper as nobody could not ping the loopback address (status $status: $out)"
    # ... and binds port 68, in a network of this test's own where nothing answers its discover. While
    # it waits for an answer it holds no capability any more.
    out=$(unshare --net bash -c '
        ip link set lo up || exit 90
        "$@" dhcp lo >"$0/dhcp.out" &
        pid=$!
        seen=
        for _ in $(seq 100); do
            if grep -q "^CapPrm:[[:space:]]*0000000000000000" "/proc/$pid/status" 2>/dev/null &&
               grep -q "^CapEff:[[:space:]]*0000000000000000" "/proc/$pid/status" &&
               grep -q "^NoNewPrivs:[[:space:]]*1" "/proc/$pid/status" &&
               ss -Hlunp "sport = :68" | grep -q "pid=$pid,"; then
                seen=1
                break
            fi
            sleep 0.02
        done
        wait "$pid"
        echo "status=$? dropped=${seen:-no} $(cat "$0/dhcp.out")"' "$work" "${as_nobody[@]}" env -i "$helper")
    [ "$out" = "status=4 dropped=1 silence" ] ||
        fail "the installed helper as nobody did not bind port 68 and wait without its capabilities: $out"
    echo "the helper as nobody: pinged the loopback address, bound port 68, and held no capability while it waited"
    # The same program without the file capabilities can do neither: the control of the two above.
    cp "$helper" "$plugins/uncapable-netprobe"
    out=$("${as_nobody[@]}" env -i "$plugins/uncapable-netprobe" echo 127.0.0.1 128 0 1000)
    [ "$out" = "unavailable socket EPERM" ] || fail "the helper without capabilities answered: $out"
    # glibc's secure mode ignores LD_PRELOAD for the helper with its capabilities, not for the copy.
    "${as_nobody[@]}" env -i LD_PRELOAD="$plugins/proxy/$(basename "$proxy_marker")" \
        ORVANE_MARKER_FILE="$work/marks/preloaded" "$helper" echo 127.0.0.1 128 0 1000 >/dev/null 2>&1
    [ ! -e "$work/marks/preloaded" ] || fail "LD_PRELOAD loaded code into the helper: $(cat "$work/marks/preloaded")"
    "${as_nobody[@]}" env -i LD_PRELOAD="$plugins/proxy/$(basename "$proxy_marker")" \
        ORVANE_MARKER_FILE="$work/marks/preloaded" "$plugins/uncapable-netprobe" echo 127.0.0.1 128 0 1000 \
        >/dev/null 2>&1
    [ -s "$work/marks/preloaded" ] || fail "LD_PRELOAD was not honoured even without capabilities (no control)"
    echo "a copy without the capabilities: no raw socket, and LD_PRELOAD honoured, which the helper ignores"
fi

# The installed wizard as nobody, with the test's own plugin through each route that Qt loads code by
# at start-up: the plugin runs, and holds nothing. The system bus is out of reach.
wizard_with_plugin() { # route, then the environment and arguments
    local route=$1 home runtime pid
    shift
    home=$(mktemp -d)
    runtime=$(mktemp -d)
    chown nobody:nogroup "$home" "$runtime"
    chmod 700 "$runtime"
    "${as_nobody[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 \
        DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session_bus_socket \
        ORVANE_MARKER_FILE="$work/marks/$route" "$@" >"$work/wizard-$route.log" 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        [ -s "$work/marks/$route" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -rf "$home" "$runtime"
    check_marker "$route"
}
check_marker() { # route
    local expected="route=${1%%-*} uid=65534 CapEff=0000000000000000 CapPrm=0000000000000000 raw=EPERM bind68=EACCES"
    if [ ! -s "$work/marks/$1" ]; then
        fail "the plugin of route $1 was not loaded: $(tail -n 5 "$work/wizard-$1.log" 2>/dev/null)"
    elif ! grep -qx "$expected" "$work/marks/$1"; then
        fail "the plugin of route $1 found: $(cat "$work/marks/$1")"
    else
        echo "route $1: the plugin ran as nobody without any capability, raw socket and port 68 refused"
    fi
}
wizard_with_plugin generic-QT_PLUGIN_PATH QT_PLUGIN_PATH="$plugins/qt" QT_QPA_GENERIC_PLUGINS=orvanemarker \
    QT_QPA_PLATFORM=offscreen orvane-wizard
wizard_with_plugin platform-QT_QPA_PLATFORM_PLUGIN_PATH QT_QPA_PLATFORM_PLUGIN_PATH="$plugins/platforms" \
    QT_QPA_PLATFORM=orvanemarker orvane-wizard
wizard_with_plugin platform-platformpluginpath orvane-wizard -platformpluginpath "$plugins/platforms" \
    -platform orvanemarker

# --- the installed wizard in a simulated home network, through the detection
echo "--- the installed wizard in the simulated home network"
mkdir "$work/snapshots" "$work/drive"
chmod 755 "$work/snapshots" "$work/drive"
# The pictures of the steps to expect, rendered with the language file the package installed.
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$snapshot" --resources /usr/share/orvane-wizard \
    --out "$work/snapshots" >"$work/snapshot.log" 2>&1 ||
    { cat "$work/snapshot.log" >&2; fail "orvane-snapshot failed"; }
# With the helper's capabilities the drive goes on to the closing page, through the status check's
# proxy query, where libproxy loads its modules: the test's own among them (PX_MODULE_PATH).
if ! EXPECT_CAPABILITIES=$expect_capabilities PX_MODULE_DIR="$plugins/proxy" \
        PROXY_MARKER_FILE="$work/marks/proxy-PX_MODULE_PATH" \
        bash "$homenet" run --routersim /usr/bin/orvane-routersim --dhcp \
        --timeout 300 -- bash "$here/drive_wizard.sh" "$match" "$work/snapshots" "$work/drive"; then
    fail "the installed wizard did not get through the detection (and, with the helper's capabilities, to the closing page)"
    if [ -f "$work/drive/last-window.png" ]; then
        kept=$(mktemp --suffix=.png /tmp/orvane-package-test-window-XXXXXX)
        cp "$work/drive/last-window.png" "$kept" && echo "the window's last picture: $kept" >&2
    fi
fi

if [ -n "$expect_capabilities" ]; then
    check_marker proxy-PX_MODULE_PATH
fi

# --- purge, and nothing is left
echo "--- apt-get purge"
purge
cat "$work/purge.log"
for package in orvane-wizard orvane-routersim; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null)
    [ -z "$status" ] || [ "${status:1:1}" = n ] || fail "$package is still known to dpkg ($status)"
done
grep -q /usr/bin/orvane-wizard "$work/package-files" || fail "dpkg -L did not list the package's files before the purge"
while read -r file; do
    [ -d "$file" ] && continue
    [ ! -e "$file" ] && [ ! -L "$file" ] || fail "$file is left behind"
done <"$work/package-files"
ls /var/lib/dpkg/info/orvane-wizard.* /var/lib/dpkg/info/orvane-routersim.* 2>/dev/null && fail "dpkg's records of the packages are left"
installed_packages >"$work/packages-after"
diff -u "$work/packages-before" "$work/packages-after" || fail "the installed packages differ from before"
system_files >"$work/files-after"
diff -u "$work/files-before" "$work/files-after" || fail "the system's files differ from before"

end_checks "installed, ran through the detection (with the helper's capabilities on to the closing page), and purged without a trace"
