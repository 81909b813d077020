#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build=$here/build-test
BUILD_TYPE=Debug "$here/scripts/build.sh" "$build" -DORVANE_SANITIZE=ON -DORVANE_WERROR=ON
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$here/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$build" && ctest --output-on-failure --timeout 600 -j 2 -LE homenet)
# The tests in the simulated home network mostly wait on the router's fixed times, each in a network of
# its own: many run side by side.
(cd "$build" && ctest --output-on-failure --timeout 600 -j 8 -L homenet)

# The HTTP worker again under ThreadSanitizer.
tsan=$here/build-tsan
BUILD_TYPE=Debug "$here/scripts/build.sh" "$tsan" -DORVANE_TSAN=ON -DORVANE_WERROR=ON
(cd "$tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure --timeout 600)

# The parsers of what the router and the network send, fuzzed for a short time.
fuzz=$here/build-fuzz
CXX=clang++ BUILD_TYPE=Debug "$here/scripts/build.sh" "$fuzz" -DORVANE_FUZZ=ON -DORVANE_WERROR=ON
(cd "$fuzz" && ctest --output-on-failure --timeout 600 -j 2)
