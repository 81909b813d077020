# shellcheck shell=bash
# Sourced by the test scripts that make many checks and report every failed one, not only the first.
#
# fail MESSAGE: counts a failed check, says which, and goes on.
# end_checks MESSAGE: ends the script, with status 1 when a check failed, else saying MESSAGE.
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

end_checks() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$1"
}
