#!/bin/sh
# Builds the Debian package and checks it; called by ctest (packaging/CMakeLists.txt).
#   build CPACK CONFIG DIR   the .deb into DIR (the one .deb there afterwards)
#   lintian DIR              no lintian errors; warnings are printed
#   desktop DIR              the packaged desktop entry passes desktop-file-validate
#   programs DIR             the packaged programs run --help from an extracted copy
#   contents DIR             the files Debian and the desktop need are there, test programs not
#   versions DIR VERSION     the packaged programs that know --version print VERSION with it;
#                            exit 77 (skipped) when none knows it yet
#   scripts DIR              the maintainer scripts are there and a purge takes the enable links
#                            of the monitor's instances, and only those
#   unit FILE LIMIT          the monitor's unit passes systemd-analyze verify and its exposure
#                            (systemd-analyze security) is at most LIMIT; exit 77 (skipped)
#                            without systemd-analyze
#   package-unit DIR LIMIT   the same for the unit in the package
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

scratch() {
    if [ -z "${scratch_dir:-}" ]; then
        scratch_dir=$(mktemp -d)
        trap 'rm -rf "$scratch_dir"' EXIT
    fi
}

extracted() {
    scratch
    tree=$scratch_dir/tree
    mkdir "$tree"
    dpkg-deb -x "$(the_deb "$1")" "$tree"
}

check_unit() {
    unit=$1 limit=$2
    if ! command -v systemd-analyze >/dev/null 2>&1; then
        echo "check_package: systemd-analyze is not installed (package systemd): unit not checked"
        exit 77
    fi
    [ -f "$unit" ] || fail "no unit $unit"
    scratch
    # An instance of the template (the analysis wants one), starting a program that exists here
    # so that verify looks at the settings rather than at what is installed on this machine.
    instance=$scratch_dir/korvo-monitor@check.service
    sed 's#^ExecStart=/usr/bin/korvo-ctl #ExecStart=/bin/true #' "$unit" >"$instance"
    grep -q '^ExecStart=/bin/true ' "$instance" || fail "the unit does not start /usr/bin/korvo-ctl"
    # verify exits 0 on unknown keys and values it cannot parse; it only says so.
    out=$(systemd-analyze verify --man=no "$instance" 2>&1) || fail "systemd-analyze verify: $out"
    [ -z "$out" ] || fail "systemd-analyze verify: $out"
    out=$(systemd-analyze security --offline=yes --no-pager "$instance" 2>&1) ||
        fail "systemd-analyze security: $out"
    score=$(echo "$out" | sed -n 's/^.*Overall exposure level for [^:]*: \([0-9.]*\) .*$/\1/p')
    [ -n "$score" ] || fail "systemd-analyze security printed no exposure level: $out"
    if ! awk -v score="$score" -v limit="$limit" 'BEGIN { exit !(score <= limit) }'; then
        echo "$out" | grep -v '^✓'
        fail "the unit's exposure is $score, more than $limit"
    fi
    echo "exposure $score (at most $limit)"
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
versions)
    extracted "$2"
    version=$3 checked=0
    export QT_QPA_PLATFORM=offscreen
    for program in korvo-panel korvo-ctl korvo-sim; do
        # A program that does not know the option might take it for something else (the panel
        # would open its window): only its usage text tells.
        if ! timeout 20 "$tree/usr/bin/$program" --help 2>&1 | grep -q -- '--version'; then
            echo "check_package: $program does not know --version yet: not checked"
            continue
        fi
        out=$(timeout 20 "$tree/usr/bin/$program" --version 2>&1) ||
            fail "$program --version failed: $out"
        echo "$out" | grep -qF "$version" || fail "$program --version does not say $version: $out"
        echo "$program --version: $out"
        checked=$((checked + 1))
    done
    [ "$checked" -gt 0 ] || exit 77
    ;;
scripts)
    deb=$(the_deb "$2")
    scratch
    control=$scratch_dir/control
    dpkg-deb -e "$deb" "$control"
    for script in postinst prerm postrm; do
        [ -f "$control/$script" ] || fail "no $script in the package"
        [ -x "$control/$script" ] || fail "$script is not executable"
        sh -n "$control/$script" || fail "$script is no shell script"
    done
    grep -q 'daemon-reload' "$control/postinst" || fail "postinst does not reload systemd"
    grep -q 'daemon-reload' "$control/postrm" || fail "postrm does not reload systemd"
    grep -q "stop 'korvo-monitor@\*.service'" "$control/prerm" || fail "prerm stops no monitor"
    # The scripts work on DPKG_ROOT (as dpkg runs them for another root), so a purge can be
    # tried on a folder of links: one per enabled monitor, and one of another package.
    root=$scratch_dir/root
    wants=$root/etc/systemd/system/multi-user.target.wants
    mkdir -p "$wants"
    ln -s /lib/systemd/system/korvo-monitor@.service "$wants/korvo-monitor@line1.service"
    ln -s /lib/systemd/system/korvo-monitor@.service "$wants/korvo-monitor@line2.service"
    ln -s /lib/systemd/system/ssh.service "$wants/ssh.service"
    DPKG_ROOT=$root sh "$control/prerm" remove || fail "prerm remove failed"
    DPKG_ROOT=$root sh "$control/postrm" remove || fail "postrm remove failed"
    [ -L "$wants/korvo-monitor@line1.service" ] || fail "a removal took the enable links"
    DPKG_ROOT=$root sh "$control/postrm" purge || fail "postrm purge failed"
    left=$(cd "$wants" && ls)
    [ "$left" = "ssh.service" ] || fail "after a purge the links are: $left"
    ;;
unit)
    check_unit "$2" "$3"
    ;;
package-unit)
    extracted "$2"
    check_unit "$tree/lib/systemd/system/korvo-monitor@.service" "$3"
    ;;
*)
    fail "unknown check: $1"
    ;;
esac
