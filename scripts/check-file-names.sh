#!/usr/bin/env bash
# Checks the names of the project's C++ source files, which clang-tidy does not read: in src/, tools/,
# tests/, bench/ and resources/ each is CamelCase like the class it holds (ErrMsgForm.cpp,
# RouterPagesTest.cpp, ResponseFuzzer.cpp), with these exceptions:
#   main.cpp   a program's entry point
# Scripts and data files beside them (.sh, .py, .json, ...) keep their own snake or kebab case.
#
# Usage: scripts/check-file-names.sh [SOURCE-TREE]   (default: the tree this script is in)
set -euo pipefail
tree=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$tree"
bad=$(find src tools tests bench resources -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \
                                                      -o -name '*.cxx' -o -name '*.c' -o -name '*.inc' \) |
    grep -v -E '/main\.cpp$' |
    grep -v -E '/[A-Z][A-Za-z0-9]*\.(cpp|h)$' |
    sort || true)
if [ -n "$bad" ]; then
    echo "$bad" | sed 's/$/: not a CamelCase .cpp or .h name (scripts\/check-file-names.sh)/' >&2
    echo "check-file-names.sh: rename the files above (git mv), or list a sensible exception in the script" >&2
    exit 1
fi
echo "check-file-names.sh: every C++ source file in src/, tools/, tests/, bench/ and resources/ is named CamelCase"
