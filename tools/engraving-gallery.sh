#!/bin/sh
# Prints scores to PNG files so that the drawn page can be looked at:
#   tools/engraving-gallery.sh [build-dir] [out-dir] [score.sx ...]
# Without scores it prints the demo score of the build and the sample scores
# (triplets, grace notes, lyrics, ties across lines, four staves, signature
# changes, an upbeat, chord names, chords with accidentals, time changes, and the stories: a piano piece, a lead
# sheet, a choir and a string quartet) that sx_make_demo_score writes. Each
# score goes through `scorix32 /p` (a PDF beside a copy of the score, no
# printer used) and pdftoppm, at 100 dpi (the whole page) and 300 dpi (the
# first system). With PAGE_CHECK set to the engraving checker (a script that
# takes one 150-dpi page and exits 0 when it finds no fault), every page is
# also rasterised at 150 dpi and checked; the gallery then fails when a page
# does (python3-numpy and python3-pil run the shared checker).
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
    if [ -n "${PAGE_CHECK:-}" ]; then
        pdftoppm -r 150 -png "$out/$name.pdf" "$out/$name-check"
        for page in "$out/$name"-check*.png; do
            if ! "$PAGE_CHECK" "$page" --text >"${page%.png}.txt" 2>&1; then
                echo "engraving-gallery: $page: $(tail -n 1 "${page%.png}.txt")" >&2
                status=1
            fi
        done
    fi
done
exit $status
