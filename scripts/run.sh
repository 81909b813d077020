#!/usr/bin/env bash
# Installs what is missing, builds the wizard and starts it on this desktop.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build" -DORVANE_BUILD_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop display was found (DISPLAY is not set); run this from a terminal on the desktop." >&2
  exit 1
fi
exec "$here/build/bin/orvane-wizard" "$@"
