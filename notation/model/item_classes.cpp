/*
 * Sorts item words into small integer codes by running predicates in a fixed order, where the
 * first match wins. Some predicates overlap, so moving a test can change the code an item gets.
 * The last three functions work on plain numbers or a carried state instead.
 */
#include "notation/model/item_classes.h"

#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

int ItemDrawCategory(const NOTE* word)
{
    if (ItemIsGhostRest(word))
        return 2;
    if (ItemIsEndOfPart(word))
        return 0;
    if (ItemIsStartOfPart(word))
        return 1;
    if (ItemCodeInRange(word, kMultipletStart, kBarsRestEnd))
        return 4;
    // Gives the same 6 as the final return, so this test matters only for a word that one of the
    // tests below would also accept.
    if (ItemIsPlaybackControl(word))
        return 6;
    if (ItemIsTempoMarking(word) || ItemIsTempoChange(word) || ItemIsText(word))
        return 5;
    if (ItemIsBarline(word))
        return 3;
    if (ItemIsTimeSignature(word) || ItemIsTimeChange(word) || ItemIsKeyChange(word) || ItemIsRepeatBar(word))
        return 3;
    if (ItemIsHiddenChordSymbol(word))
        return 2;
    return 6;
}

int ItemSelectionClass(const NOTE* word)
{
    if (ItemIsBarline(word))
        return 1;
    if (ItemIsVisibleRest(word))
        return 4;
    if (ItemIsNote(word))
        return 3;
    if (ItemIsTimeChange(word) || ItemIsTimeSignature(word) || ItemIsRestartTimeSignature(word))
        return 5;
    if (ItemIsOrnament(word))
        return 6;
    if (ItemIsChordWord(word))
        return 7;
    // These are grace notes too, so they must be caught before ItemIsGrace, which would give them
    // 8.
    if (ItemIsAcciaccatura(word) || ItemIsAppoggiatura(word))
        return 0xFFFF;
    if (ItemIsGrace(word))
        return 8;
    if (ItemIsLyric(word))
        return 9;
    return 0xFFFF;
}

int ItemTimedClass(const NOTE* word)
{
    if (ItemIsNoteOrVisibleRest(word))
        return 1;
    if (ItemIsGrace(word))
        return 3;
    if (ItemIsChordSymbol(word))
        return 2;
    return 0;
}

int ItemValueClass(const NOTE* word, int flag)
{
    const int f = ItemFlagCount(word);
    if (ItemIsRest(word)) {
        // Value 3 is a crotchet, counting from breve 0; its rest gets 6 whatever the flag says.
        if (field::typ.Get(word->w) == 3)
            return 6;
        if (flag == 0) {
            switch (f) {
            case 2:
                return 6;
            case 3:
                return 7;
            case 4:
                return 9;
            default:
                return 4;
            }
        }
        switch (f) {
        case 3:
            return 6;
        case 4:
            return 7;
        default:
            return 4;
        }
    }
    if (ItemIsGrace(word))
        return f == 4 ? 4 : 3;
    const int base = ItemIsNoteWithSty1(word) ? 4 : 5;
    // Only 2 to 4 flags raise the class: without `sty1`, a note with 1 flag stays at 5 and one
    // with 3 flags gets 8.
    return (f >= 2 && f <= 4) ? base + f : base;
}

// An item that is not a note compares equal to everything, so the order is consistent only among
// notes.
int ItemPitchCompare(const NOTE* a, const NOTE* b)
{
    if (ItemIsNote(a) && ItemIsNote(b))
        return ItemSemitoneDistance(b, a);
    return 0;
}

// The caller feeds each result back as the next state. Three notes with `tjn` 1, 1, 0 starting
// from state 0 give 1, 3, 2; state 2 is not carried, so the next note begins afresh.
int TailJoinCode(const NOTE* word, int state)
{
    const bool carried = state == 1 || state == 3;
    if (!ItemIsNoteOrVisibleRest(word) && !ItemIsTimedChordWordVisible(word))
        return carried ? 3 : 0;
    if (field::tjn.Get(word->w))
        return carried ? 3 : 1;
    return carried ? 2 : 0;
}

// With rule 0x84, balance 3 gives 1, balance -3 gives 0, and balance 0 gives the 1 held in bit
// 0x80.
int StemRuleDirection(int balance, int rule)
{
    const int r = rule & 0x7F;
    const int fallback = (rule & 0x80) ? 1 : 0;
    if (r == 0 || r == 1)
        return r;
    if (balance == 0)
        return fallback;
    if (r == 4)
        return balance > 0 ? 1 : 0;
    return balance <= 0 ? 1 : 0;
}

// Step 9 with direction 0 gives 9 and step -10 with direction 1 gives 10; step 9 with direction 1
// keeps the minimum of 7.
int StemLengthToMiddle(int step, int direction)
{
    if (direction == 0 && step > 7)
        return step;
    if (direction == 1 && step < -7)
        return -step;
    return 7;
}
