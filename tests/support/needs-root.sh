# Sourced by the launchers of the tests that need root (tests/homenet/run-case.sh, script_test.sh).
#
# needs_root REASON: returns when this runs as root. Otherwise prints "needs root: REASON", adds
# REASON to the file ORVANE_NEEDS_ROOT_LOG names (if set; ctest sums it up after the run, see
# root-notes.sh) and exits with 77, which these tests' SKIP_RETURN_CODE makes CTest report as skipped;
# or, when the CI variable is set, with 1, a failure: CI runs as root, and a test that cannot run
# there must not pass unseen.
needs_root() {
    [ "$(id -u)" -eq 0 ] && return 0
    local reason=$1
    if [ -n "${CI:-}" ]; then
        reason="$reason (a failure, as CI is set)"
    fi
    echo "needs root: $reason" >&2
    if [ -n "${ORVANE_NEEDS_ROOT_LOG:-}" ]; then
        echo "$reason" >>"$ORVANE_NEEDS_ROOT_LOG" || true
    fi
    if [ -n "${CI:-}" ]; then
        exit 1
    fi
    exit 77
}
