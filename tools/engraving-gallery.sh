#!/bin/sh
# Prints scores to PNG files so that the drawn page can be looked at:
#   tools/engraving-gallery.sh [build-dir] [out-dir] [score.sx ...]
# Without scores it prints the demo score of the build and the sample scores
# (triplets, grace notes, lyrics, ties across lines, four staves, signature
# changes, an upbeat, chord names) that sx_make_demo_score writes. Each score goes
# through `scorix32 /p` (a PDF beside a copy of the score, no printer used)
# and pdftoppm, at 100 dpi (the whole page) and 300 dpi (the first system).
set -eu
build=${1:-build/release}
out=${2:-engraving-gallery}
[ $# -ge 2 ] && shift 2 || shift $#
program="$build/bin/scorix32"
if [ ! -x "$program" ]; then
    echo "engraving-gallery: no $program (build first)" >&2
    exit 1
fi
if ! command -v pdftoppm >/dev/null 2>&1; then
    echo "engraving-gallery: pdftoppm is missing (package poppler-utils)" >&2
    exit 1
fi
mkdir -p "$out"
if [ $# -eq 0 ]; then
    set -- "$build/share/scorix32/demo/Demo.sx"
    if [ -x "$build/bin/sx_make_demo_score" ]; then
        mkdir -p "$out/samples"
        if QT_QPA_PLATFORM=offscreen "$build/bin/sx_make_demo_score" --samples "$out/samples"; then
            set -- "$@" "$out"/samples/*.sx
        else
            echo "engraving-gallery: could not write the sample scores" >&2
        fi
    fi
fi
status=0
for score in "$@"; do
    name=$(basename "$score" .sx)
    cp "$score" "$out/$name.sx"
    if ! QT_QPA_PLATFORM=offscreen "$program" /p "$out/$name.sx" >/dev/null; then
        echo "engraving-gallery: could not print $score" >&2
        status=1
        continue
    fi
    pdftoppm -r 100 -png "$out/$name.pdf" "$out/$name-page"
    pdftoppm -r 300 -png -f 1 -l 1 -x 0 -y 0 -W 2480 -H 1200 "$out/$name.pdf" "$out/$name-detail"
    echo "$out/$name: $(ls "$out" | grep -c "^$name-page") page(s)"
done
exit $status
