#!/usr/bin/env bash
# Builds the Debian packages orvane-wizard and orvane-routersim with dpkg-buildpackage (debian/),
# without the package's own test run and two jobs at a time. The build runs in a copy of this working
# tree, so that its files never land in the tree itself.
#
# Usage: scripts/package.sh [OUTPUT-DIR]
# OUTPUT-DIR (default: build-package/ at the top of the repository) then holds
# orvane-wizard_<version>_<arch>.deb, orvane-routersim_<version>_<arch>.deb, their debug symbols
# (*-dbgsym_*.deb), the .buildinfo and .changes files, and the screenshot for the AppStream metainfo
# (orvane-wizard-screenshot-<version>.png). Installs what is missing first (scripts/install-deps.sh).
# ORVANE_SCREENSHOT_URL, when set, is the web address the screenshot is published at, for the metainfo.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
out=$(mkdir -p "${1:-$here/build-package}" && cd "${1:-$here/build-package}" && pwd)

"$here/scripts/install-deps.sh"

version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
project_version=$(sed -n 's/^project(orvane-wizard VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
if [ "$version" != "$project_version" ]; then
    echo "debian/changelog is at version $version, CMakeLists.txt at $project_version: add a changelog entry" >&2
    exit 1
fi

# Only what this script made before is removed from the output folder.
source_dir=$out/orvane-wizard-$version
rm -rf "$source_dir"
rm -f "$out"/orvane-wizard_* "$out"/orvane-wizard-screenshot-* "$out"/orvane-wizard-dbgsym_* "$out"/orvane-routersim_* \
      "$out"/orvane-routersim-dbgsym_*
mkdir -p "$source_dir"

# The files of the working tree as git sees them (tracked and new, not ignored), or, where this tree is
# not a git checkout of its own, everything but the build folders.
if [ "$(git -C "$here" rev-parse --show-toplevel 2>/dev/null)" = "$here" ]; then
    (cd "$here" && git ls-files -z --cached --others --exclude-standard |
        tar --null --files-from=- --ignore-failed-read -cf -) | tar -xf - -C "$source_dir"
else
    (cd "$here" && tar --exclude='./build*' --exclude='./obj-*' -cf - .) | tar -xf - -C "$source_dir"
fi

(cd "$source_dir" &&
    DEB_BUILD_OPTIONS="nocheck parallel=2" ORVANE_SCREENSHOT_URL="${ORVANE_SCREENSHOT_URL:-}" \
        dpkg-buildpackage -us -uc -b)
rm -rf "$source_dir"

echo "The packages are in $out:"
ls -1 "$out"
