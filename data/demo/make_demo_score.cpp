// Writes the demo score: eight bars of a tune in C major on two staves
// (treble and bass), two lines of four bars, through the program's own
// score writer.
// usage: make_demo_score <output.sx>
#include "data/demo/demo_score.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.sx>\n", argv[0]);
        return 2;
    }
    if (!WriteDemoScore(argv[1])) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
