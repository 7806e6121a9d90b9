/*
 * Rewrites item words in place by setting and clearing bit fields, so whatever a conversion does
 * not touch survives it. Most functions test the item's form first and leave the word alone if it
 * does not fit. Hide level 7 on a kind-0 word without `scl` marks a ghost rest, and the rest
 * conversions move items into and out of that state. Those that can fail part-way build the new
 * word in a local copy.
 */
#include "notation/model/item_conversions.h"

#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"

#include <initializer_list>

namespace {

// `scl`, `oct`/`vrt`, `acc`, `tie` and `tjn`: bits 5-14.
constexpr std::uint32_t kPitchAndTieBits = 0x00007FE0u;

std::uint32_t WithKind(std::uint32_t w, unsigned kind)
{
    return field::ctg.Set(w, kind);
}

// Here w supplies every other field and own only the note value and dots, so an item can take on
// another's content without changing its length.
std::uint32_t WithValueAndDotsOf(std::uint32_t w, std::uint32_t own)
{
    w = field::typ.Set(w, field::typ.Get(own));
    return field::dot.Set(w, field::dot.Get(own));
}

} // namespace

NOTE* ItemToRest(NOTE* word)
{
    // Must come first: the general path below keeps the hide level, so a ghost rest would stay
    // hidden.
    if (ItemIsGhostRest(word))
        return GhostRestShow(word);
    if (ItemIsChordSymbol(word))
        return ChordSymbolToRest(word);
    // Any other word, a chord strand's place holder (a chord word without a
    // root) included, keeps its value, dots and hide level: a hidden place
    // holder becomes a ghost rest.
    word->w = WithKind(word->w & ~kPitchAndTieBits, kKindNote);
    return word;
}

NOTE* ChordSymbolToRest(NOTE* word)
{
    // A `dot` of 3 marks a chord word without a duration, which has no rest to become.
    if (!ItemIsChordWord(word) || field::dot.Get(word->w) == 3)
        return word;
    constexpr std::uint32_t keep
        = field::typ.Mask() | field::dot.Mask() | field::tjn.Mask() | field::tdr.Mask() | field::wbr.Mask();
    // The mask leaves out the kind and `hid`, so both fall to 0 and the result is a visible rest.
    word->w &= keep;
    return word;
}

bool ItemToGhostRest(NOTE* word)
{
    if (!ItemHasDuration(word))
        return false;
    std::uint32_t w = word->w;
    if (!ItemIsWholeBar(word))
        w &= ~kPitchAndTieBits;
    // A whole-bar item skipped the mask above, so `scl` is cleared here for both cases; a word
    // with `scl` set would be no rest.
    w = field::scl.Set(w, 0);
    w = field::hid.Set(w, 7);
    word->w = WithKind(w, kKindNote);
    return true;
}

bool ItemMakeGhostRestOfDuration(NOTE* word, int d)
{
    // Built in a local word, so a duration without a note form leaves the target untouched. On
    // success nothing of the old word remains.
    NOTE rest(0, 0);
    if (!ItemSetDuration(&rest, d))
        return false;
    ItemToGhostRest(&rest);
    *word = rest;
    return true;
}

NOTE* GhostRestShow(NOTE* word)
{
    WholeBarGhostShow(word);
    return word;
}

bool WholeBarGhostShow(NOTE* word)
{
    if (!ItemIsGhostRest(word))
        return false;
    word->w = field::hid.Set(word->w, 0);
    return true;
}

// The target's own length always wins: a crotchet rest that takes from a minim chord symbol
// becomes that chord symbol with crotchet value.
bool ItemTakePitchFrom(NOTE* word, const NOTE* source)
{
    if (ItemIsRestLike(word) && !ItemIsWholeBarRest(word)) {
        if (ItemIsNoteOrRest(source)) {
            std::uint32_t w = ItemCopyPitch(word, source)->w;
            // Ties and tail joins belong to the item's old neighbours, and the hide level is
            // cleared so that the new pitch shows.
            w = field::tie.Set(w, 0);
            w = field::tjn.Set(w, 0);
            w = field::hid.Set(w, 0);
            word->w = WithKind(w, kKindNote);
            return true;
        }
        if (ItemIsChordWord(source) && field::dot.Get(source->w) != 3
            && (ItemIsChordSymbol(source) || field::hid.Get(source->w) == 0)) {
            word->w = WithValueAndDotsOf(source->w, word->w);
            return true;
        }
        return false;
    }
    if (ItemIsChordSymbol(word) && ItemIsChordWord(source)) {
        word->w = WithValueAndDotsOf(source->w, word->w);
        return true;
    }
    return false;
}

bool RestHideIfVisible(NOTE* word)
{
    if (!ItemIsVisibleRest(word))
        return false;
    word->w = field::hid.Set(word->w, 7);
    return true;
}

// The value goes into `typ`, so it must lie in 0..7. Pitch and hide level carry over.
bool NoteToGrace(NOTE* word, int value, bool joined)
{
    if (!ItemIsNoteOrGrace(word))
        return false;
    std::uint32_t w = field::typ.Set(word->w, static_cast<std::uint32_t>(value));
    for (const BitField f : { field::dot, field::tie, field::tdr, field::wbr })
        w = f.Set(w, 0);
    w = field::tjn.Set(w, joined ? 1u : 0u);
    word->w = WithKind(w, kKindGrace);
    return true;
}

NOTE* ItemMakeGraceKind(NOTE* word)
{
    word->w = WithKind(field::typ.Set(word->w, 0), kKindGrace);
    return word;
}

bool GraceMakeAcciaccatura(ITM* item)
{
    if (!ItemIsGrace(&item->word))
        return false;
    ItemMakeGraceKind(&item->word);
    // `sty1` lives in the information record, which is why this takes the whole ITM and not just
    // its word.
    ItemInfoSetSty1(&item->info, 0);
    return true;
}

bool ItemMakeEmptyLyric(ITM* item)
{
    item->word.w = kNewLyricWord;
    item->info = ItemInfo { 0, 0 };
    return true;
}

bool WholeBarToSemibreve(NOTE* word)
{
    if (!ItemIsWholeBar(word))
        return false;
    // In a whole-bar item `typ` holds the beat value of the time signature, so it has to be
    // replaced to give a plain semibreve.
    std::uint32_t w = field::typ.Set(word->w, 1);
    for (const BitField f : { field::dot, field::tie, field::tjn, field::tdr, field::res, field::wbr })
        w = f.Set(w, 0);
    word->w = w;
    return true;
}

NOTE ItemMergeDurations(const NOTE* a, const NOTE* b)
{
    if (ItemHasDuration(a) && ItemHasDuration(b)) {
        // Starting from a copy of a keeps its pitch and other fields; b adds only its length. A
        // crotchet and a quaver make a dotted crotchet, while a semibreve and a quaver have no
        // single note form and give the null item.
        NOTE merged = *a;
        if (ItemSetDuration(&merged, ItemDuration(a) + ItemDuration(b)))
            return merged;
        return NOTE(kNullItem);
    }
    if (ItemIsGrace(a) && ItemIsGrace(b))
        return *a;
    return NOTE(kNullItem);
}

// A larger `typ` is a shorter note. At either end of 0..7, or with another direction, nothing
// changes and the result is false.
bool ItemStepValue(NOTE* word, int direction)
{
    const int typ = static_cast<int>(field::typ.Get(word->w));
    int next = typ;
    if (direction == 0)
        next = typ < 7 ? typ + 1 : 7;
    else if (direction == 1)
        next = typ > 0 ? typ - 1 : 0;
    if (next == typ)
        return false;
    std::uint32_t w = field::typ.Set(word->w, static_cast<std::uint32_t>(next));
    const unsigned dots = field::dot.Get(w);
    // Value 7 carries no dots and value 6 at most one. A double-dotted 5 stepped to 6 loses both
    // dots, not just one.
    if ((next == 7 && dots != 0) || (next == 6 && dots == 2))
        w = field::dot.Set(w, 0);
    word->w = w;
    return true;
}

void ItemSplitValue(const NOTE* word, int mode, const TIMESIG& ts, int* parts, int* value)
{
    // Tested before the mode, so a whole-bar rest is cut by the time signature in every mode.
    if (ItemIsWholeBarRest(word)) {
        SplitterBarPieces(ts, parts, value);
        return;
    }
    const int typ = static_cast<int>(field::typ.Get(word->w));
    const int dots = static_cast<int>(field::dot.Get(word->w));
    // A plain crotchet (`typ` 3) gives 2 parts of value 4; a dotted one gives 2 parts of value 3.
    if (mode == 1 || mode == 2) {
        *parts = 2;
        *value = dots != 0 ? typ : typ + 1;
        return;
    }
    if (mode != 0)
        return;
    switch (dots) {
    case 0:
        *parts = 2;
        *value = typ + 1;
        break;
    // A dotted note is 3 of the next shorter value. In compound time longer ones split in two
    // instead: with beat value 4, `typ` 2 gives 2 parts of value 3, but `typ` 3 gives 3 of value
    // 4.
    case 1:
        *parts = (TimeSigIsCompound(ts) && typ < TimeSigBeatValue(ts) - 1) ? 2 : 3;
        *value = typ + 1;
        break;
    // A double-dotted note is 1 + 1/2 + 1/4 of its value, which makes 7 quarters: a double-dotted
    // crotchet gives 7 semiquavers.
    case 2:
        *parts = 7;
        *value = typ + 2;
        break;
    default:
        break;
    }
}

// Does not test the item's form, so the caller must pass a whole-bar item; in others these bits
// may mean something else.
bool ItemWholeBarSetTime(NOTE* word, const TIMESIG& ts)
{
    std::uint32_t w = field::typ.Set(word->w, static_cast<std::uint32_t>(TimeSigBeatValue(ts)));
    w = field::bts.Set(w, static_cast<std::uint32_t>(ts.numerator));
    const bool changed = w != word->w;
    word->w = w;
    return changed;
}

