#!/usr/bin/env bash
# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST, see tests/CMakeLists.txt): says why the tests
# that need root could not run, from the reasons they noted in the file ORVANE_NEEDS_ROOT_LOG names
# (ctest empties it before the run). Prints nothing when there are none: as root, or when no such
# test was selected.
# Usage: root-notes.sh NEEDS_ROOT_LOG
log=${1:?the file of the reasons}
if [ -s "$log" ]; then
    echo
    echo "Tests that need root, not run as root: skipped (failed where CI is set). Run ctest as root for them."
    sort "$log" | uniq -c | while read -r count reason; do
        echo "  $count test(s): $reason"
    done
fi
exit 0
