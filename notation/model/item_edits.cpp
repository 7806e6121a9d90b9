/*
 * Edits single fields of an item word: accidental, spelling, tie and hide level, plus the amount
 * of a key change. ItemRespellByMode is the rule layer: it asks ItemAccidentalMatches, or its own
 * list for mode 8, whether a note qualifies and leaves the change to ItemRespell. Automatic hiding
 * works alike, with ItemSetHide passing to ItemSetAutoHide, which stores the level that
 * ItemAutoHideLevel picks.
 */
#include "notation/model/item_edits.h"

#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

namespace {
enum Degree { kDo = 1, kRe, kMe, kFa, kSo, kLa, kTe };

// Leaves the octave alone, so a caller that crosses between te and do must also move the octave by
// one.
void SetStepAccidental(NOTE* word, unsigned scl, unsigned acc)
{
    word->w = field::scl.Set(word->w, scl);
    word->w = field::acc.Set(word->w, acc);
}
} // namespace

bool ItemSetAccidental(NOTE* word, int mode)
{
    const unsigned acc = field::acc.Get(word->w);
    unsigned next = acc;
    switch (mode) {
    case 0:
    case 1:
    case 2:
        next = static_cast<unsigned>(mode);
        break;
    // Raising goes one step at a time, from 2 to 0 or from 0 to 1. A sharpened note stays put and
    // the function returns false.
    case 16:
        if (acc == 2)
            next = 0;
        else if (acc == 0)
            next = 1;
        break;
    case 32:
        if (acc == 1)
            next = 0;
        else if (acc == 0)
            next = 2;
        break;
    default:
        break;
    }
    if (next == acc)
        return false;
    word->w = field::acc.Set(word->w, next);
    return true;
}

bool ItemRespell(NOTE* word)
{
    const unsigned scl = field::scl.Get(word->w);
    const unsigned acc = field::acc.Get(word->w);
    const int octave = ItemOctave(word);
    if (scl == 0 || acc == 3)
        return false;
    // The work is done on a copy, so an early return leaves the caller's word untouched.
    NOTE w = *word;
    if (acc == 0) {
        switch (scl) {
        case kDo:
            // Do respells as te of the octave below, so octave 0 has nowhere to go. In octave 4,
            // do becomes sharpened te in octave 3.
            if (octave == 0)
                return false;
            SetStepAccidental(&w, kTe, 1);
            ItemSetOctave(&w, octave - 1);
            break;
        case kMe:
            SetStepAccidental(&w, kFa, 2);
            break;
        case kFa:
            SetStepAccidental(&w, kMe, 1);
            break;
        case kTe:
            if (octave == 7)
                return false;
            SetStepAccidental(&w, kDo, 2);
            ItemSetOctave(&w, octave + 1);
            break;
        // Re, so and la have a whole tone on both sides, so no single accidental on a neighbour
        // reaches them.
        default:
            return false;
        }
    } else if (acc == 2) {
        if (scl == kDo) {
            if (octave == 0)
                return false;
            SetStepAccidental(&w, kTe, 0);
            ItemSetOctave(&w, octave - 1);
        } else if (scl == kFa) {
            SetStepAccidental(&w, kMe, 0);
        } else {
            // The other flattened degrees lie a whole tone above their lower neighbour, so
            // flattened re becomes sharpened do.
            SetStepAccidental(&w, scl - 1, 1);
        }
    } else {
        if (scl == kMe) {
            SetStepAccidental(&w, kFa, 0);
        } else if (scl == kTe) {
            if (octave == 7)
                return false;
            SetStepAccidental(&w, kDo, 0);
            ItemSetOctave(&w, octave + 1);
        } else {
            // Here acc is 1 and the next degree is a whole tone up, so sharpened so becomes
            // flattened la.
            SetStepAccidental(&w, scl + 1, 2);
        }
    }
    *word = w;
    return true;
}

bool ItemAccidentalMatches(const NOTE* word, int flags)
{
    if (!ItemIsPitched(word))
        return false;
    const unsigned acc = field::acc.Get(word->w);
    const unsigned scl = field::scl.Get(word->w);
    if (acc == 1)
        return (flags & 1) != 0;
    if (acc == 2)
        return (flags & 2) != 0;
    if (acc != 0 || !(flags & 0x100))
        return false;
    // The naturals are grouped by direction: do and fa respell to the degree below, as flattened
    // notes do, and te and me to the degree above, as sharpened ones do.
    return ((flags & 2) && (scl == kDo || scl == kFa)) || ((flags & 1) && (scl == kTe || scl == kMe));
}

bool ItemRespellByMode(NOTE* word, int mode)
{
    const int naturals = mode & 0x100;
    bool selected = false;
    switch (mode & 0xF) {
    // Mode 1 respells flattened notes, mode 2 sharpened ones and mode 4 both. Combined low bits
    // such as 3 match no case and select nothing.
    case 1:
        selected = ItemAccidentalMatches(word, 2 | naturals);
        break;
    case 2:
        selected = ItemAccidentalMatches(word, 1 | naturals);
        break;
    case 4:
        selected = ItemAccidentalMatches(word, 3 | naturals);
        break;
    // Picks out the spellings to be replaced, such as flattened so, which becomes sharpened fa.
    // None of the results is itself on the list, so a second pass changes nothing. The naturals
    // bit has no effect here.
    case 8: {
        const unsigned acc = field::acc.Get(word->w);
        const unsigned scl = field::scl.Get(word->w);
        if (acc == 2)
            selected = scl == kDo || scl == kFa || scl == kSo || scl == kLa;
        else if (acc == 1)
            selected = scl == kRe || scl == kMe || scl == kTe || scl == kLa;
        break;
    }
    default:
        break;
    }
    return selected && ItemRespell(word);
}

bool ItemSetTie(NOTE* word, int on)
{
    if (static_cast<unsigned>(on) == field::tie.Get(word->w))
        return false;
    word->w = field::tie.Set(word->w, on != 0 ? 1u : 0u);
    return true;
}

// The first matching test decides, so a ghost rest gets 7 before the note-or-rest test is reached.
// Kinds that match nothing stay visible with 0.
int ItemAutoHideLevel(const NOTE* word)
{
    if (ItemIsGhostRest(word))
        return 7;
    if (ItemIsNoteOrVisibleRest(word))
        return 0;
    if (ItemIsPlaybackControl(word) || ItemIsSpanMarker(word))
        return 7;
    if (ItemIsBarline(word) || ItemIsHairpin(word) || ItemIsDynamicNotFz(word) || ItemIsTimeChange(word))
        return 4;
    if (ItemIsKeyChange(word) || ItemIsClefChange(word))
        return 4;
    if (ItemIsTempoChange(word))
        return 6;
    if (ItemIsTimeSignature(word) || ItemIsClef(word) || ItemIsRestartTimeSignature(word))
        return 4;
    if (ItemIsTempoMarking(word))
        return 6;
    if (ItemIsText(word))
        return 4;
    if (ItemIsZombie(word) || ItemIsNullItem(word))
        return 7;
    if (ItemIsRehearsalMark(word))
        return 6;
    return 0;
}

bool ItemSetAutoHide(NOTE* word)
{
    const std::uint32_t w = field::hid.Set(word->w, static_cast<std::uint32_t>(ItemAutoHideLevel(word)));
    const bool changed = w != word->w;
    word->w = w;
    return changed;
}

bool ItemSetHide(NOTE* word, int level)
{
    if (level & 0x2000)
        return ItemSetAutoHide(word);
    if (static_cast<int>(field::hid.Get(word->w)) == level)
        return false;
    word->w = field::hid.Set(word->w, static_cast<std::uint32_t>(level) & 7u);
    return true;
}

// Replaces the whole word with value, so nothing of the old item remains. The same pointer is
// returned for use in an expression.
NOTE* ItemMakeHidden(NOTE* word, std::uint32_t value)
{
    word->w = field::hid.Set(value, 7);
    return word;
}

bool KeyChangeEnharmonic(NOTE* word)
{
    if (!ItemIsKeyChange(word))
        return false;
    const int n = ItemKeyChangeAmount(word);
    // The amount is shifted by arithmetic on the word itself, one unit per fifth, so 7 becomes -5
    // and -5 becomes 7.
    if (n > 0)
        word->w -= 12;
    else if (n < 0)
        word->w += 12;
    return true;
}
