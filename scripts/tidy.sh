#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy (the naming rule and a small set of fault-finding
# checks) over the sources of src/ and tools/, with the compile commands of a configured and built
# build folder (the generated headers must exist). Fails on any finding.
#
# Usage: scripts/tidy.sh BUILD-DIR [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: scripts/tidy.sh BUILD-DIR [JOBS]}" && pwd)
jobs=${2:-2}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy.sh: $build has no compile_commands.json; configure it with scripts/build.sh first" >&2
    exit 2
fi
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$runner" -p "$build" -j "$jobs" -quiet "$here/(src|tools)/" >"$log" 2>&1; then
    grep -E -A4 'error:|warning:' "$log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat "$log" >&2
    echo "tidy.sh: clang-tidy found the above in src/ or tools/" >&2
    exit 1
fi
echo "tidy.sh: src/ and tools/ pass .clang-tidy"
