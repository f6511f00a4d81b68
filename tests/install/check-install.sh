#!/bin/sh
# Installs a build into a fresh prefix with cmake --install and checks what lands where:
# both programs and every cursor file in one program folder, relative links to the
# programs in bin/, nothing of the tests or tools, the desktop files, manual pages and
# documents, and the programs started through their links.
# Usage: check-install.sh CMAKE BUILD_DIR PROGRAM_DIR BIN_DIR MAN_DIR DATA_DIR VERSION TEST_DATA
set -eu
cmake=$1 build=$2 programdir=$3 bindir=$4 mandir=$5 datadir=$6 version=$7 testdata=$8

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix=$(mktemp -d "${TMPDIR:-/tmp}/quillrow-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

programs="$prefix/$programdir"
cursors="no_l.cur no_m.cur circle1.cur circle2.cur circle3.cur circle4.cur duplex1.cur duplex2.cur
duplex3.cur duplex4.cur simplex1.cur simplex2.cur simplex3.cur simplex4.cur reddot1.cur reddot2.cur
reddot3.cur reddot4.cur"

# The program folder holds the two programs and the cursor files, and nothing else.
expected=$(printf '%s\n' quillrow quillrow-report $cursors | sort)
found=$(ls -A "$programs" | sort)
[ "$found" = "$expected" ] || fail "the program folder $programs holds: $(echo $found)"
for program in quillrow quillrow-report; do
    [ -f "$programs/$program" ] && [ ! -L "$programs/$program" ] && [ -x "$programs/$program" ] ||
        fail "$programs/$program is not an executable file"
    if readelf -d "$programs/$program" | grep -Eq 'RPATH|RUNPATH'; then
        fail "$programs/$program keeps a library search path"
    fi
done
for cursor in $cursors; do
    [ -s "$programs/$cursor" ] || fail "$programs/$cursor is missing or empty"
done

# bin/ holds relative links that lead to the programs in the program folder.
for program in quillrow quillrow-report; do
    link="$prefix/$bindir/$program"
    if [ ! -L "$link" ]; then
        fail "$link is not a symbolic link"
        continue
    fi
    case $(readlink "$link") in
    /*) fail "$link points to an absolute path: $(readlink "$link")" ;;
    esac
    [ "$(readlink -f "$link")" = "$(readlink -f "$programs/$program")" ] ||
        fail "$link leads to $(readlink -f "$link"), not to $programs/$program"
done
[ "$(ls -A "$prefix/$bindir" | sort | tr '\n' ' ')" = "quillrow quillrow-report " ] ||
    fail "bin/ holds: $(ls -A "$prefix/$bindir" | tr '\n' ' ')"

# No test, benchmark or the cursor drawing tool.
strays=$(find "$prefix" -mindepth 1 -name '*test*' -o -name '*bench*' -o -name 'quillrow-cursors' -o -name '*.a')
[ -z "$strays" ] || fail "installed but not part of the program: $strays"

for file in "applications/org.quillrow.Quillrow.desktop" "icons/hicolor/scalable/apps/org.quillrow.Quillrow.svg" \
    "mime/packages/org.quillrow.Quillrow.xml" "metainfo/org.quillrow.Quillrow.metainfo.xml" \
    "doc/quillrow/copyright"; do
    [ -s "$prefix/$datadir/$file" ] || fail "$datadir/$file is missing"
done
for page in quillrow quillrow-report; do
    gz="$prefix/$mandir/man1/$page.1.gz"
    [ "$(gzip -dc "$gz" 2>/dev/null | head -c 4)" = ".TH " ] || fail "$gz is not a gzipped manual page"
done
gzip -t "$prefix/$datadir/doc/quillrow/changelog.Debian.gz" || fail "changelog.Debian.gz is not gzipped"
for gz in "$prefix/$mandir/man1/"*.gz "$prefix/$datadir/doc/quillrow/changelog.Debian.gz"; do
    # -n: no name or time stamp in the header (flags byte 0, time 0).
    [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')" = "0000000000" ] || fail "$gz keeps a name or time stamp"
done

# Both programs say their version through their links.
out=$("$prefix/$bindir/quillrow" --version) || fail "quillrow --version failed"
[ "$out" = "quillrow $version" ] || fail "quillrow --version printed: $out"
# The report tool runs through its link.
out=$("$prefix/$bindir/quillrow-report" --version) || fail "quillrow-report --version failed"
[ "$out" = "quillrow-report $version" ] || fail "quillrow-report --version printed: $out"
"$prefix/$bindir/quillrow-report" "$testdata/three.qrw" >/dev/null ||
    fail "quillrow-report through its link could not analyse three.qrw"

# The program starts through its link and ends after its first paint.
home=$(mktemp -d "${TMPDIR:-/tmp}/quillrow-home.XXXXXX")
if ! HOME="$home" QT_QPA_PLATFORM=offscreen QUILLROW_QUIT_AFTER_FIRST_PAINT=1 timeout 60 "$prefix/$bindir/quillrow"; then
    fail "quillrow did not start and end through its link"
fi
rm -rf "$home"

[ "$failures" -eq 0 ] || exit 1
echo "installed layout checked in $prefix"
