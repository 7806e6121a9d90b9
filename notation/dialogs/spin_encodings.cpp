/*
 * Converts beat notes and denominators to spin positions and back by plain arithmetic and one
 * table search.
 */
#include "notation/dialogs/spin_encodings.h"

#include "notation/model/item_words.h"

int BeatSpinPosition(int valueCode, int dots)
{
    // A crotchet, code 3, gives 0 - 6 + 10 = 4, or 5 with one dot; 5 - 5 / 2 = 3 gives the code
    // back. The way back holds for 0 or 1 dot.
    return dots - 2 * valueCode + 10;
}

int BeatValueCodeOfPosition(int position)
{
    return 5 - position / 2;
}

int BeatDotsOfPosition(int position)
{
    return position % 2;
}

NOTE DefaultBeatWord()
{
    NOTE word(3, 3);
    ItemSetValueAndDots(&word, 3, 0);
    return word;
}

NOTE BeatWordFromPosition(int position)
{
    NOTE word = DefaultBeatWord();
    ItemSetValueAndDots(&word, BeatValueCodeOfPosition(position), BeatDotsOfPosition(position));
    return word;
}

int DenominatorAt(int index)
{
    static constexpr int kTable[8] = { 0, 1, 2, 4, 8, 16, 32, 64 };
    return (index >= 0 && index < 8) ? kTable[index] : 0;
}

int DenominatorIndex(int denominator)
{
    for (int i = 1; i < 8; ++i) {
        if (DenominatorAt(i) == denominator)
            return i;
    }
    return 0;
}
