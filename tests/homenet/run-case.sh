#!/usr/bin/env bash
# Runs a test program of the simulated home network so that every test case gets a network of its
# own: CTest starts each case (or the whole program) through this script, which sets up a fresh network
# for it (see scripts/homenet.sh run) and removes it afterwards. Listing the program's tests needs no
# network. Without root there is no network: the script says so and exits with 77 (skipped), or fails
# when the CI variable is set (../support/needs-root.sh).
#
# Usage: run-case.sh HOMENET_SCRIPT [run options...] -- PROGRAM [ARGS...]
set -euo pipefail
script=${1:?the home network script is missing}
shift
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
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
exec bash "$script" run ${options[@]+"${options[@]}"} -- "$@"
