# shellcheck shell=bash
# Sourced by the package tests: the names of the packages that scripts/package.sh built.
#
# find_packages SOURCE_DIR PACKAGE_DIR: sets version, arch, wizard_deb, routersim_deb and changes from
# debian/changelog and this machine's architecture. When a .deb is missing it prints which and exits
# with 77 (skipped), or with 1 when the CI variable is set: scripts/test.sh builds the packages before
# it runs these tests, and a CI run must not pass without them.
find_packages() {
    local source=$1 dir=$2
    version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
    arch=$(dpkg --print-architecture)
    wizard_deb=$dir/orvane-wizard_${version}_${arch}.deb
    routersim_deb=$dir/orvane-routersim_${version}_${arch}.deb
    changes=$dir/orvane-wizard_${version}_${arch}.changes
    local file
    for file in "$wizard_deb" "$routersim_deb" "$changes"; do
        if [ ! -f "$file" ]; then
            echo "the packages are not built: $file is missing (scripts/package.sh $dir builds them)" >&2
            if [ -n "${CI:-}" ]; then
                exit 1
            fi
            exit 77
        fi
    done
    echo "packages of $(date -r "$wizard_deb" '+%F %T'): $wizard_deb, $routersim_deb"
}
