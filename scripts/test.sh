#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# Where the time goes: each stage says when it ended, in seconds from the start.
stage() { echo "test.sh: $1 after ${SECONDS} s"; }
"$here/scripts/install-deps.sh"
build=$here/build-test
BUILD_TYPE=Debug "$here/scripts/build.sh" "$build" -DORVANE_SANITIZE=ON -DORVANE_WERROR=ON
stage "the sanitizer build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$here/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$build" && ctest --output-on-failure --timeout 600 -j 2 -LE 'homenet|package')
stage "the tests outside the home network"

# The tests in the simulated home network mostly wait on the router's fixed times, each in a network of
# its own: many run side by side. Meanwhile the processor is nearly idle, so the naming rule's check and
# the other builds run beside them, the Debian packages last (their tests come at the end).
tsan=$here/build-tsan
fuzz=$here/build-fuzz
beside_log=$build/beside.log
(
    set -e
    "$here/scripts/tidy.sh" "$build" 2
    stage "beside: the clang-tidy check"
    "$here/scripts/tidy-names.sh" "$build" 2
    stage "beside: the naming rule over the tests, the benchmarks and the picture renderer"
    BUILD_TYPE=Debug "$here/scripts/build.sh" "$tsan" -DORVANE_TSAN=ON -DORVANE_WERROR=ON
    stage "beside: the ThreadSanitizer build"
    CXX=clang++ BUILD_TYPE=Debug "$here/scripts/build.sh" "$fuzz" -DORVANE_FUZZ=ON -DORVANE_WERROR=ON
    stage "beside: the fuzz build"
    "$here/scripts/package.sh" "$here/build-package"
    stage "beside: the Debian packages"
) >"$beside_log" 2>&1 &
beside=$!
homenet_status=0
(cd "$build" && ctest --output-on-failure --timeout 600 -j 8 -L homenet -LE package) || homenet_status=$?
stage "the home-network tests"
beside_status=0
wait "$beside" || beside_status=$?
if [ "$beside_status" -ne 0 ]; then
    cat "$beside_log" >&2
    echo "test.sh: the clang-tidy checks or a build beside the home-network tests failed" >&2
    exit 1
fi
grep -h '^tidy.sh:\|^tidy-names.sh:\|^test.sh: beside' "$beside_log"
[ "$homenet_status" -eq 0 ] || exit "$homenet_status"

# The HTTP worker again under ThreadSanitizer, then the parsers of what the router and the network send,
# fuzzed for a short time; beside them the Debian packages built beside the home-network tests (in
# build-package/, where the tests look for them): lintian and the validators, then the package
# installed, run and purged, which mostly waits on dpkg and the router's times.
tails_log=$build/tails.log
(
    set -e
    cd "$tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure --timeout 600
    cd "$fuzz" && ctest --output-on-failure --timeout 600 -j 2
) >"$tails_log" 2>&1 &
tails=$!
package_status=0
(cd "$build" && ctest --output-on-failure --timeout 900 -L package) || package_status=$?
tails_status=0
wait "$tails" || tails_status=$?
cat "$tails_log"
stage "the package, ThreadSanitizer and fuzz tests"
if [ "$tails_status" -ne 0 ]; then
    echo "test.sh: the ThreadSanitizer or the fuzz tests failed" >&2
    exit "$tails_status"
fi
exit "$package_status"
