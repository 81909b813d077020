#!/usr/bin/env bash
# The packages as a distribution checks them: lintian reports no error on them (its warnings are
# printed), and the desktop entry and the AppStream metainfo file, as the package installs them, pass
# desktop-file-validate and appstreamcli validate --no-net.
# Usage: lint_test.sh SOURCE_DIR PACKAGE_DIR
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/packages.sh"
find_packages "${1:?the source folder}" "${2:?the package folder}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/../support/checks.sh"

# Every package of the build and the .changes file; errors fail, warnings are shown.
echo "--- lintian"
lintian --fail-on error --display-info "$changes" 2>&1 | grep -v '^running with root privileges'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports errors"

# The files as the package installs them.
dpkg-deb -x "$wizard_deb" "$work/root" || fail "cannot unpack $wizard_deb"
desktop=$work/root/usr/share/applications/orvane-wizard.desktop
metainfo=$work/root/usr/share/metainfo/com.orvane.wizard.metainfo.xml
echo "--- desktop-file-validate"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
echo "--- appstreamcli validate --no-net"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo file"
# The metainfo file beside the desktop entry it names, as a software centre reads them.
echo "--- appstreamcli validate-tree --no-net"
appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli rejects the installed tree"

end_checks "lintian, desktop-file-validate and appstreamcli pass"
