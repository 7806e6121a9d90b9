#!/bin/sh
# Installs the suite from a build folder into a temporary prefix and starts
# every program from there (offscreen), as a desktop user would run them:
#   tools/install-check.sh BUILD_DIR
# Checks the installed layout, that nothing the programs load is missing
# (ldd), the desktop entries (desktop-file-validate when installed) and the
# score file type; prints the score of the installed demo to PDF with
# `scorix32 /p`, and starts vantrim, lumidia, zudivada and dvt2 with
# SX_QUIT_WHEN_STARTED, which makes them quit once their window is up (with
# status 2 when their data or codec libraries are not found).
set -eu
build=${1:?usage: install-check.sh BUILD_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/sx-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail=0
problem() { echo "install-check: $*" >&2; fail=1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "install-check: cmake --install failed" >&2
    exit 1
}

programs="scorix32 vantrim lumidia zudivada dvt2"
for file in \
    lib/scorix32/plugins/sxmidiin.so lib/liblame_enc.so lib/libmpglib.so lib/libsitelnk.so \
    share/scorix32/instrument.txt share/scorix32/percussion.txt share/scorix32/tips.txt \
    share/scorix32/help/contents.html share/scorix32/help/contexts.txt \
    share/scorix32/demo/Demo.sx share/lumidia/CLEAR.ICO \
    share/mime/packages/scorix32.xml share/icons/hicolor/scalable/mimetypes/application-x-scorix32-score.svg
do
    [ -f "$prefix/$file" ] || problem "missing $file"
done
for program in $programs; do
    [ -x "$prefix/bin/$program" ] || problem "missing bin/$program"
    [ -f "$prefix/share/applications/$program.desktop" ] || problem "missing the desktop entry of $program"
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$program.svg" ] || problem "missing the icon of $program"
done
[ $fail -eq 0 ] || exit 1

# Nothing the programs, libraries and plug-ins load may be missing, and
# nothing may come from the build folder.
for binary in "$prefix"/bin/* "$prefix"/lib/*.so "$prefix"/lib/scorix32/plugins/*.so; do
    deps=$(env -u LD_LIBRARY_PATH ldd "$binary" 2>&1) || true
    echo "$deps" | grep -q "not found" && problem "$(basename "$binary"): $(echo "$deps" | grep "not found" | head -n 3)"
    echo "$deps" | grep -q "$build" && problem "$(basename "$binary") loads from the build folder"
done

if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in "$prefix"/share/applications/*.desktop; do
        desktop-file-validate "$entry" || problem "$(basename "$entry") is not a valid desktop entry"
    done
fi
grep -q '^Exec=scorix32 %f$' "$prefix/share/applications/scorix32.desktop" || problem "the editor's entry does not pass the file"
grep -q 'MimeType=application/x-scorix32-score;application/x-scorix32-template;' \
    "$prefix/share/applications/scorix32.desktop" || problem "the editor's entry does not claim score files"
grep -q 'pattern="\*.sx"' "$prefix/share/mime/packages/scorix32.xml" || problem "no *.sx pattern"
grep -q 'pattern="\*.sxt"' "$prefix/share/mime/packages/scorix32.xml" || problem "no *.sxt pattern"
grep -q '^GenericName=Calendário com foto$' "$prefix/share/applications/lumidia.desktop" || problem "lumidia's entry is not in Portuguese"
if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || problem "update-mime-database refused the score type"
    grep -q "application/x-scorix32-score" "$prefix/share/mime/globs2" 2>/dev/null || problem "the score type is not in the mime database"
fi

# The programs, started from the prefix with a home of their own.
home="$work/home"
mkdir -p "$home/.config" "$home/Documents"
# A returning user: vantrim shows its manual at the first start only.
printf '[Vantrim]\n' >"$home/.config/vantrim.ini"
run() {
    env -u LD_LIBRARY_PATH -u SX_DATA_DIR -u SX_PLUGIN_DIR HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen SX_WAVE_OUT=null SX_WAVE_IN=null \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout 60 "$@"
}
cp "$prefix/share/scorix32/demo/Demo.sx" "$work/Demo.sx"
if run "$prefix/bin/scorix32" /p "$work/Demo.sx" >"$work/scorix32.log" 2>&1 && [ -s "$work/Demo.pdf" ]; then
    :
else
    cat "$work/scorix32.log" >&2
    problem "scorix32 /p did not print the demo score from the prefix"
fi
for program in vantrim lumidia zudivada dvt2; do
    status=0
    SX_QUIT_WHEN_STARTED=1 run "$prefix/bin/$program" >"$work/$program.log" 2>&1 || status=$?
    if [ $status -ne 0 ]; then
        cat "$work/$program.log" >&2
        problem "$program started from the prefix ended with status $status"
    fi
done
[ $fail -eq 0 ] && echo "install-check: the suite installed into a prefix works"
exit $fail
