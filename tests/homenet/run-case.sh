#!/usr/bin/env bash
# Runs a test program of the simulated home network so that every test case gets a network of its
# own: CTest starts each case (or the whole program) through this script, which sets up a fresh network
# for it (see scripts/homenet.sh run) and removes it afterwards. Listing the program's tests needs no
# network. Without root there is no network: the script says so and exits with 77 (skipped), or fails
# when the CI variable is set (../support/needs-root.sh).
#
# --netprobe-capabilities HELPER (before the run options) first gives the helper orvane-netprobe of the
# build its two file capabilities, as the package's postinst does, for the tests that run the wizard
# as an unprivileged user.
#
# Usage: run-case.sh HOMENET_SCRIPT [--netprobe-capabilities HELPER] [run options...] -- PROGRAM [ARGS...]
set -euo pipefail
script=${1:?the home network script is missing}
shift
options=()
helper=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    if [ "$1" = --netprobe-capabilities ]; then
        helper=${2:?--netprobe-capabilities needs the helper}
        shift 2
        continue
    fi
    options+=("$1")
    shift
done
[ "${1:-}" = -- ] || { echo "run-case: no program given after --" >&2; exit 2; }
shift
for argument in "$@"; do
    if [ "$argument" = --gtest_list_tests ]; then
        exec "$@"
    fi
done
. "$(dirname "${BASH_SOURCE[0]}")/../support/needs-root.sh"
needs_root "the simulated home network is made of network namespaces"
if [ -n "$helper" ] && ! "$(command -v setcap || echo /usr/sbin/setcap)" cap_net_raw,cap_net_bind_service+ep "$helper"; then
    echo "run-case: could not give $helper its capabilities (setcap, on a file system with extended attributes)" >&2
    exit 1
fi
exec bash "$script" run ${options[@]+"${options[@]}"} -- "$@"
