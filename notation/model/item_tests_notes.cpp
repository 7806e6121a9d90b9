// Item tests: kinds, notes and rests, whole-bar items, grace notes, chord
// words, lyrics and ornaments.
#include "notation/model/item_tests.h"

#include "notation/model/internal/item_bits.h"
#include "notation/model/item_info.h"
#include "notation/model/timesig.h"

using namespace itembits;

// Kind zero covers notes and rests alike; `scl` tells them apart in ItemIsNote and ItemIsRest.
int ItemIsNoteOrRest(const NOTE* word)
{
    return Kind0(word->w);
}
int ItemIsGrace(const NOTE* word)
{
    return Kind(word->w) == kKindGrace;
}
int ItemIsChordWord(const NOTE* word)
{
    return Kind(word->w) == kKindChordWord;
}
// Unlike ItemIsChordSymbol, this leaves `dot` unchecked, so a chord name (`dot` 3) with a non-zero
// `scl` passes too.
int ItemIsChordSymbolWord(const NOTE* word)
{
    return ItemIsChordWord(word) && field::scl.Get(word->w) != 0;
}
int ItemIsLyric(const NOTE* word)
{
    return Kind(word->w) == kKindLyric;
}
int ItemIsOrnament(const NOTE* word)
{
    return Kind(word->w) == kKindOrnament;
}
int ItemIsBarline(const NOTE* word)
{
    return Kind(word->w) == kKindBarline;
}

// Splits kind zero with ItemIsRest: for such a word exactly one of the two holds, `scl` 0 being
// the rest.
int ItemIsNote(const NOTE* word)
{
    return Kind0(word->w) && Scl(word->w) != 0;
}
int ItemIsRest(const NOTE* word)
{
    return Kind0(word->w) && Scl(word->w) == 0;
}
int ItemIsGhostRest(const NOTE* word)
{
    return ItemIsRest(word) && Hid(word->w) == 7;
}

// Wider than ItemIsGhostRest: a chord word with `scl` 0 and `hid` 7 counts too, whatever its
// `dot`.
int ItemIsGhost(const NOTE* word)
{
    const unsigned k = Kind(word->w);
    return (k == kKindNote || k == kKindChordWord) && Scl(word->w) == 0 && Hid(word->w) == 7;
}

int ItemIsRestLike(const NOTE* word)
{
    const unsigned k = Kind(word->w);
    return (k == kKindNote || k == kKindChordWord) && Scl(word->w) == 0;
}

// Only `hid` 7 rules a rest out; other non-zero values pass here although ItemIsHidden reports
// them.
int ItemIsVisibleRest(const NOTE* word)
{
    return ItemIsRest(word) && Hid(word->w) != 7;
}
int ItemIsVisibleRestLike(const NOTE* word)
{
    return ItemIsRestLike(word) && Hid(word->w) != 7;
}
int ItemIsNoteOrVisibleRest(const NOTE* word)
{
    return ItemIsNote(word) || ItemIsVisibleRest(word);
}
int ItemIsNoteOrAcciaccatura(const NOTE* word)
{
    return ItemIsNote(word) || ItemIsAcciaccatura(word);
}
int ItemIsNoteOrChordSymbol(const NOTE* word)
{
    return ItemIsNote(word) || ItemIsChordSymbol(word);
}
int ItemIsNoteOrGrace(const NOTE* word)
{
    return ItemIsNote(word) || ItemIsGrace(word);
}
int ItemIsNoteRestOrGrace(const NOTE* word)
{
    return Kind0(word->w) || ItemIsGrace(word);
}
int ItemIsGraceKindZeroOrBarline(const NOTE* word)
{
    return ItemIsNoteRestOrGrace(word) || ItemIsBarline(word);
}
int ItemIsTimedOrGrace(const NOTE* word)
{
    return ItemHasDuration(word) || ItemIsGrace(word);
}
int ItemIsPitched(const NOTE* word)
{
    return ItemIsNote(word) || ItemIsChordSymbol(word) || ItemIsGrace(word);
}

// A chord word with `dot` 3 is a chord name and takes no time; ItemDuration relies on this test to
// give 0 for it.
int ItemHasDuration(const NOTE* word)
{
    return Kind0(word->w) || (Kind(word->w) == kKindChordWord && Dot(word->w) != 3);
}
// Drops ghosts of kind zero only; a timed chord word with `scl` 0 and `hid` 7 still passes.
int ItemIsTimedNotGhost(const NOTE* word)
{
    return ItemHasDuration(word) && !ItemIsGhostRest(word);
}

int ItemIsTimedChordWordVisible(const NOTE* word)
{
    // The chord word fails as a ghost only when `scl` is 0 and `hid` is 7 together; a non-zero
    // `scl` passes with any `hid`.
    return Kind(word->w) == kKindChordWord && Dot(word->w) != 3 && (Scl(word->w) != 0 || Hid(word->w) != 7);
}
int ItemIsNoteRestOrChordVisible(const NOTE* word)
{
    return ItemIsNoteOrVisibleRest(word) || ItemIsTimedChordWordVisible(word);
}

// Values 0 and 1, the two longest (128 and 64 units), are drawn without a stem, hence `typ` above
// 1.
int ItemHasStem(const NOTE* word)
{
    const unsigned k = Kind(word->w);
    return (k == kKindNote || k == kKindGrace || k == kKindChordWord) && Scl(word->w) != 0
        && Typ(word->w) > 1;
}

// Any non-zero `dot` counts, including the 3 that ItemMakeWholeBarRest stores, so a whole-bar word
// from there also tests as dotted.
int ItemIsDotted(const NOTE* word)
{
    return Kind0(word->w) && Dot(word->w) != 0;
}

int ItemIsDottedBeat(const NOTE* word, const TIMESIG& ts)
{
    const int beat = TimeSigBeatValue(ts);
    if (beat == 0)
        return 0;
    // A dotted value one step longer than the beat value spans three beats' worth: with beat value
    // 4 (8 units), `typ` 3 with one dot lasts 16 + 8 = 24.
    return ItemHasDuration(word) && Dot(word->w) == 1 && static_cast<int>(Typ(word->w)) + 1 == beat;
}

// Checks the kind before reading the bit, which NoteIsTied does not; rests are not excluded.
int ItemIsTied(const NOTE* word)
{
    const unsigned k = Kind(word->w);
    return (k == kKindNote || k == kKindChordWord) && field::tie.Get(word->w);
}

int ItemIsNoteWithSty1(const NOTE* word)
{
    // The kind test comes first, so the record behind the word is read only for notes. The word
    // must then live inside an ITM.
    return ItemIsNote(word) && infofield::sty1.Get(Info(word).w1);
}
int ItemIsHidden(const NOTE* word)
{
    return Hid(word->w) != 0;
}

int ItemIsRestAtLimit(const NOTE* word)
{
    const unsigned v = field::vrt.Get(word->w);
    return ItemIsRest(word) && (v == 15 || v == 16);
}

// `wbr` is trusted only on kind zero. Within it `scl` 0 is a whole-bar rest and 1 a repeat sign;
// other values are neither.
int ItemIsWholeBar(const NOTE* word)
{
    return Kind0(word->w) && Wbr(word->w);
}
int ItemIsWholeBarRest(const NOTE* word)
{
    return ItemIsWholeBar(word) && Scl(word->w) == 0;
}
int ItemIsRepeatBar(const NOTE* word)
{
    return ItemIsWholeBar(word) && Scl(word->w) == 1;
}
int ItemIsWholeBarGhost(const NOTE* word)
{
    return ItemIsWholeBarRest(word) && Hid(word->w) == 7;
}

int ItemIsAcciaccatura(const NOTE* word)
{
    return ItemIsGrace(word) && Typ(word->w) == 0;
}
int ItemIsAppoggiatura(const NOTE* word)
{
    return ItemIsGrace(word) && infofield::sty1.Get(Info(word).w1);
}
// Complements ItemIsGraceOnBeat: `sty3` puts each grace note in exactly one of the two groups.
// Both read the information record.
int ItemIsGraceBeforeBeat(const NOTE* word)
{
    return ItemIsGrace(word) && infofield::sty3.Get(Info(word).w1);
}
int ItemIsGraceOnBeat(const NOTE* word)
{
    return ItemIsGrace(word) && !infofield::sty3.Get(Info(word).w1);
}
// The two excluded forms come from different places, `typ` in the word and `sty1` in the record,
// so a grace note can be both at once and each must be ruled out.
int ItemIsPlainGrace(const NOTE* word)
{
    return ItemIsGrace(word) && !ItemIsAcciaccatura(word) && !ItemIsAppoggiatura(word);
}
int ItemIsPlainGraceUnjoined(const NOTE* word)
{
    return ItemIsPlainGrace(word) && !field::tjn.Get(word->w);
}

int ItemIsChordSymbol(const NOTE* word)
{
    return Kind(word->w) == kKindChordWord && Dot(word->w) != 3 && Scl(word->w) != 0;
}
int ItemIsChordName(const NOTE* word)
{
    return Kind(word->w) == kKindChordWord && Dot(word->w) == 3;
}
int ItemIsHiddenChordSymbol(const NOTE* word)
{
    return ItemIsChordSymbol(word) && Hid(word->w) != 0;
}
int ItemIsChordSymbolStyle2(const NOTE* word)
{
    return ItemIsChordSymbol(word) && infofield::sStyle2.Get(Info(word).w2);
}
int ItemIsChordWordStyle2(const NOTE* word)
{
    return ItemIsChordWord(word) && infofield::sStyle2.Get(Info(word).w2);
}
int ItemIsChordWordPlain(const NOTE* word)
{
    return ItemIsChordWord(word) && !infofield::sStyle1.Get(Info(word).w2);
}

int ItemIsLyricOfLine(const NOTE* word, int line)
{
    return ItemIsLyric(word)
        && static_cast<std::uint16_t>(field::lyl.Get(word->w)) == static_cast<std::uint16_t>(line);
}
int ItemIsLyricExtender(const NOTE* word)
{
    return ItemIsLyric(word) && field::hld.Get(word->w);
}

int ItemIsPlacedOrnament(const NOTE* word)
{
    return ItemIsOrnament(word) && field::orn.Get(word->w) <= 5;
}
int ItemIsTrill(const NOTE* word)
{
    return ItemIsOrnament(word) && field::orn.Get(word->w) <= 1;
}
// Does not check the kind, so the caller must know the word is an ornament. With the next test,
// codes 0 to 2 allow only an upper accidental, 3 only a lower one, and higher codes both.
int OrnamentAllowsLowerAccidental(const NOTE* word)
{
    return field::orn.Get(word->w) > 2;
}
int OrnamentAllowsUpperAccidental(const NOTE* word)
{
    return field::orn.Get(word->w) != 3;
}
