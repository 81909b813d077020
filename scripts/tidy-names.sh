#!/usr/bin/env bash
# Runs only clang-tidy's naming rule (readability-identifier-naming with the options of .clang-tidy)
# over the C++ sources of tests/, bench/ and resources/render, and the headers of those folders they
# include, with the compile commands of a configured and built build folder (the generated headers must
# exist). Fails on any finding. src/ and tools/ have the full .clang-tidy in scripts/tidy.sh; the names
# of the files themselves are scripts/check-file-names.sh's job.
#
# Usage: scripts/tidy-names.sh BUILD-DIR [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: scripts/tidy-names.sh BUILD-DIR [JOBS]}" && pwd)
jobs=${2:-2}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy-names.sh: $build has no compile_commands.json; configure it with scripts/build.sh first" >&2
    exit 2
fi
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
folders="tests|bench|resources/render"
files="^$here/($folders)/"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$runner" -p "$build" -j "$jobs" -quiet -checks='-*,readability-identifier-naming' \
        -header-filter="^$here/($folders)/" "$files" >"$log" 2>&1; then
    grep -E -A4 'error:|warning:' "$log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat "$log" >&2
    echo "tidy-names.sh: the naming rule of .clang-tidy found the above in tests/, bench/ or resources/render" >&2
    exit 1
fi
echo "tidy-names.sh: tests/, bench/ and resources/render pass the naming rule of .clang-tidy"
