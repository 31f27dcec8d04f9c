#!/bin/sh
# Builds the Debian package and checks it; called by ctest (packaging/CMakeLists.txt).
#   build CPACK CONFIG DIR   the .deb into DIR (the one .deb there afterwards)
#   lintian DIR              no lintian errors; warnings are printed
#   desktop DIR              the packaged desktop entry passes desktop-file-validate
#   programs DIR             the packaged programs run --help from an extracted copy
#   contents DIR             the files Debian and the desktop need are there, test programs not
set -eu

fail() {
    echo "check_package: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 is not installed (scripts/install-deps.sh)"
}

the_deb() {
    set -- "$1"/*.deb
    [ -f "$1" ] || fail "no .deb in $(dirname "$1")"
    [ $# -eq 1 ] || fail "more than one .deb"
    echo "$1"
}

extracted() {
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
    dpkg-deb -x "$(the_deb "$1")" "$tree"
}

case "$1" in
build)
    cpack=$2 config=$3 dir=$4
    rm -rf "$dir"
    mkdir -p "$dir"
    "$cpack" -G DEB --config "$config" -B "$dir"
    rm -rf "$dir/_CPack_Packages"
    echo "built $(the_deb "$dir")"
    ;;
lintian)
    need lintian
    deb=$(the_deb "$2")
    # Root runs lintian too (the test command runs as root); it only reads the package.
    out=$(lintian --allow-root --tag-display-limit 0 "$deb") || true
    [ -z "$out" ] || echo "$out"
    if echo "$out" | grep -q '^E: '; then
        fail "lintian reports errors"
    fi
    ;;
desktop)
    need desktop-file-validate
    extracted "$2"
    entry="$tree/usr/share/applications/korvo-panel.desktop"
    [ -f "$entry" ] || fail "no desktop entry in the package"
    desktop-file-validate "$entry"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$tree/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon.svg"
    ;;
programs)
    extracted "$2"
    export QT_QPA_PLATFORM=offscreen
    for program in korvo-panel korvo-ctl korvo-sim; do
        out=$(timeout 20 "$tree/usr/bin/$program" --help) || fail "$program --help failed"
        echo "$out" | grep -q "Usage: $program" || fail "$program --help printed no usage"
    done
    ;;
contents)
    list=$(dpkg-deb -c "$(the_deb "$2")" | awk '{print $6}')
    for path in ./usr/bin/korvo-panel ./usr/bin/korvo-ctl ./usr/bin/korvo-sim \
        ./usr/share/man/man1/korvo-panel.1.gz ./usr/share/man/man1/korvo-ctl.1.gz \
        ./usr/share/man/man1/korvo-sim.1.gz ./lib/systemd/system/korvo-monitor@.service \
        ./usr/share/doc/korvo-panel/copyright ./usr/share/doc/korvo-panel/changelog.gz; do
        echo "$list" | grep -qx "$path" || fail "missing $path"
    done
    if echo "$list" | grep -E 'test|bench|fuzz'; then
        fail "test, benchmark or fuzz files in the package"
    fi
    ;;
*)
    fail "unknown check: $1"
    ;;
esac
