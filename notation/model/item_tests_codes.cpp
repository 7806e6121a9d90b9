// Item tests: special codes and the composite classes.
#include "notation/model/item_tests.h"

#include "notation/model/internal/item_bits.h"
#include "notation/model/item_edits.h"

using namespace itembits;

namespace {
// Classifies items by their special code and combines these tests into broader classes for
// searches. The simple tests compare the masked code with one constant or a range of constants, so
// they depend on the numeric order of the codes. The composite tests join the simple ones with
// those for bar lines, lyrics, ornaments and chord words, and a change to a simple test reaches
// each class built on it. The only state is this per-thread word: ItemModelStore sets it, and
// ItemHasCodeOfModel compares against it on the same thread.
thread_local NOTE tModelWord { kNullItem };
} // namespace

// Both sides lose their hid bits, so 0xF4000093 matches an item with code 0xF0000093. An argument
// below 0x8000 after masking matches nothing, even an equal item code.
int ItemHasCode(const NOTE* word, std::uint32_t code)
{
    const std::uint32_t c = code & kCodeMask;
    return c >= 0x8000u && c == ItemCode(word);
}

void ItemModelStore(NOTE word)
{
    tModelWord = word;
}
// The model comes from thread state because an ItemTest takes only the word. Call ItemModelStore
// first on this thread, or the comparison is with kNullItem or an earlier model. The mask is
// applied here, so a hidden model word works too.
int ItemHasCodeOfModel(const NOTE* word)
{
    return ItemCode(word) == (tModelWord.w & kCodeMask);
}

int ItemIsDynamic(const NOTE* word)
{
    return CodeIn(word, kDynamicFirst, kDynamicFz);
}
int ItemIsHairpin(const NOTE* word)
{
    return CodeIn(word, kHairpinFirst, kHairpinLast);
}
int ItemIsTempoMarking(const NOTE* word)
{
    return CodeIs(word, kTempoMarking);
}
int ItemIsTempoChange(const NOTE* word)
{
    return CodeIs(word, kTempoChange);
}
int ItemIsTempo(const NOTE* word)
{
    return ItemIsTempoMarking(word) || ItemIsTempoChange(word);
}
int ItemIsText(const NOTE* word)
{
    return CodeIn(word, kTextFirst, kTextLast);
}
int ItemIsClef(const NOTE* word)
{
    return CodeIn(word, kTrebleClefItem, kNullClefItem);
}
int ItemIsClefChange(const NOTE* word)
{
    return CodeIn(word, kClefChangeTreble, kClefChangeNone);
}
int ItemIsClefOrClefChange(const NOTE* word)
{
    return ItemIsClef(word) || ItemIsClefChange(word);
}
int ItemIsKeyChange(const NOTE* word)
{
    return CodeIn(word, kKeyChangeFirst, kKeyChangeLast);
}
// One range runs from the first key change to the last time denominator, so any code placed
// between them is accepted too. ItemIsSignatureChange stretches the same range to the end of the
// clef changes.
int ItemIsKeyOrTimeChange(const NOTE* word)
{
    return CodeIn(word, kKeyChangeFirst, kTimeDenominatorLast);
}
int ItemIsSignatureChange(const NOTE* word)
{
    return CodeIn(word, kKeyChangeFirst, kClefChangeNone);
}
int ItemIsTimeDenominatorChange(const NOTE* word)
{
    return CodeIn(word, kTimeDenominatorFirst, kTimeDenominatorLast);
}
int ItemIsTimeSignature(const NOTE* word)
{
    return CodeIs(word, kTimeSignatureItem);
}
int ItemIsTimeChange(const NOTE* word)
{
    return CodeIn(word, kTimeNumeratorFirst, kTimeDenominatorLast);
}
int ItemIsTimeNumeratorChange(const NOTE* word)
{
    return CodeIn(word, kTimeNumeratorFirst, kTimeNumeratorLast);
}
int ItemIsRestartTimeSignature(const NOTE* word)
{
    return CodeIs(word, kRestartTimeSignature);
}
int ItemIsTimeChangeAny(const NOTE* word)
{
    return ItemIsTimeChange(word) || ItemIsTimeSignature(word) || ItemIsRestartTimeSignature(word);
}
int ItemIsStartOfPart(const NOTE* word)
{
    return CodeIs(word, kStartOfPart);
}
int ItemIsEndOfPart(const NOTE* word)
{
    return CodeIs(word, kEndOfPart);
}
int ItemIsBarsRestStart(const NOTE* word)
{
    return CodeIs(word, kBarsRestStart);
}
int ItemIsBarsRestEnd(const NOTE* word)
{
    return CodeIs(word, kBarsRestEnd);
}
int ItemIsMultipletStartOrEnd(const NOTE* word)
{
    return CodeIn(word, kMultipletStart, kMultipletEnd);
}
int ItemIsRehearsalMark(const NOTE* word)
{
    return CodeIs(word, kRehearsalMark);
}
int ItemIsMarker(const NOTE* word)
{
    return CodeIn(word, kBarMarker, kMiscMarker);
}
int ItemIsEndMarker(const NOTE* word)
{
    return CodeIs(word, kEndMarker);
}
int ItemIsPlaybackControl(const NOTE* word)
{
    return CodeIn(word, kMuteStrand, kUnmuteStrand);
}
int ItemIsShiftSetting(const NOTE* word)
{
    return CodeIn(word, kShiftSettingFirst, kShiftSettingLast);
}
int ItemIsDiacritical(const NOTE* word)
{
    return CodeIs(word, kDiacritical);
}
// Shares its start with ItemIsDynamic but stops at kDynamicMf instead of kDynamicFz.
int ItemIsDynamicNotFz(const NOTE* word)
{
    return CodeIn(word, kDynamicFirst, kDynamicMf);
}
int ItemIsDynamicNotFzOrHairpin(const NOTE* word)
{
    return ItemIsDynamicNotFz(word) || ItemIsHairpin(word);
}
// True when the word's hid value equals the level that ItemAutoHideLevel computes for the same
// item.
int ItemHasAutoHideLevel(const NOTE* word)
{
    return static_cast<int>(Hid(word->w)) == ItemAutoHideLevel(word);
}

int ItemIsSpanMarker(const NOTE* word)
{
    // Words whose top four bits are not all set leave before any code is compared.
    if (word->w <= 0xEFFFFFFFu)
        return 0;
    return CodeIs(word, kStartOfPart) || CodeIs(word, kEndOfPart)
        || CodeIn(word, kMultipletStart, kBarsRestEnd);
}

int ItemIsZombie(const NOTE* word)
{
    return CodeIn(word, kZombie, kZombieSecond);
}
// Has the same upper end as ItemIsZombie but starts at kZombieFirst instead of kZombie.
int ItemIsZombiePair(const NOTE* word)
{
    return CodeIn(word, kZombieFirst, kZombieSecond);
}
int ItemIsNotZombie(const NOTE* word)
{
    return !ItemIsZombie(word);
}
int ItemIsNullItem(const NOTE* word)
{
    return CodeIs(word, kNullItem);
}
int ItemIsBowPedalOrBreak(const NOTE* word)
{
    return CodeIn(word, kBreakSymbol, kPedalOff);
}
int ItemIsBow(const NOTE* word)
{
    return CodeIn(word, kDownBow, kUpBow);
}
int ItemIsAccentLyricOrZombie(const NOTE* word)
{
    return ItemIsDiacritical(word) || ItemIsLyric(word) || ItemIsZombie(word);
}
int ItemIsOrnamentAccentOrMarker(const NOTE* word)
{
    return ItemIsOrnament(word) || ItemIsDiacritical(word) || ItemIsMarker(word);
}

int ItemShiftValue(const NOTE* word)
{
    // The unsigned difference wraps and the cast makes it signed: 0xF0000090 gives -3 and
    // 0xF0000096 gives 3. A result of 0 is either the zero setting or no shift setting at all, so
    // test the kind to tell them apart.
    return ItemIsShiftSetting(word) ? static_cast<int>(ItemCode(word) - kShiftSettingZero) : 0;
}
// Code 0xF0001560 gives 3. The kind is not checked, so other items yield a meaningless difference.
int ItemTimeNumeratorAmount(const NOTE* word)
{
    return static_cast<int>(ItemCode(word) - kTimeNumeratorZero);
}
int ItemTimeDenominatorValue(const NOTE* word)
{
    return static_cast<int>(ItemCode(word) - kTimeDenominatorZero);
}
// Reads the raw bit without a kind test. If the low twelve bits are 0x600, this gives 1 and
// ItemShapeBits gives 2.
int HairpinIsEnd(const NOTE* word)
{
    return static_cast<int>((word->w >> 10) & 1u);
}
int ItemShapeBits(const NOTE* word)
{
    return static_cast<int>((word->w >> 8) & 3u);
}

int ItemIsPlacedSymbol(const NOTE* word)
{
    return ItemIsDynamic(word) || ItemIsHairpin(word) || ItemIsChordName(word) || ItemIsBowPedalOrBreak(word)
        || ItemIsPlaybackControl(word);
}
int ItemHasYpitch(const NOTE* word)
{
    return ItemIsPlacedSymbol(word) || ItemIsTempo(word) || ItemIsChordSymbol(word)
        || ItemIsPlacedOrnament(word) || ItemIsRehearsalMark(word);
}
int ItemIsAnnotation(const NOTE* word)
{
    // Notes and rests are turned away before the longer list of code tests.
    if (Kind0(word->w))
        return 0;
    return ItemIsText(word) || ItemIsLyric(word) || ItemIsStartOfPart(word) || ItemIsEndOfPart(word)
        || ItemIsPlacedSymbol(word) || ItemIsZombie(word);
}
int ItemIsClefLike(const NOTE* word)
{
    return ItemIsClef(word) || ItemIsClefChange(word) || ItemIsShiftSetting(word);
}
int ItemIsBarContext(const NOTE* word)
{
    return ItemIsBarline(word) || ItemIsKeyOrTimeChange(word) || ItemIsTempo(word)
        || ItemIsTimeSignature(word) || ItemIsRestartTimeSignature(word) || ItemIsRehearsalMark(word);
}
// Each class contains the one before: ItemIsBarContext, then this one with the part markers, then
// ItemIsBarLevelOrClef with clefs and shift settings.
int ItemIsBarLevel(const NOTE* word)
{
    return ItemIsStartOfPart(word) || ItemIsEndOfPart(word) || ItemIsBarContext(word);
}
int ItemIsBarLevelOrClef(const NOTE* word)
{
    return ItemIsClefLike(word) || ItemIsBarLevel(word);
}

int ItemIsNonTimedSymbol(const NOTE* word)
{
    return ItemIsBarline(word) || ItemIsText(word) || ItemIsDynamic(word) || ItemIsHairpin(word)
        || ItemIsSignatureChange(word) || ItemIsShiftSetting(word) || ItemIsBowPedalOrBreak(word)
        || ItemIsLyric(word) || ItemIsChordName(word) || ItemIsSpanMarker(word) || ItemIsTempo(word)
        || ItemIsZombie(word) || ItemIsMarker(word) || ItemIsPlaybackControl(word)
        || ItemIsRehearsalMark(word);
}
// Defined by exclusion, so a new kind of item counts as ordinary until it is listed here.
int ItemIsOrdinary(const NOTE* word)
{
    return !(ItemIsBarline(word) || ItemIsKeyChange(word) || ItemIsTimeChange(word) || ItemIsSpanMarker(word)
        || ItemIsNullItem(word));
}
// Serves where an ItemTest is required but nothing should match, so a search using it never stops
// on an item.
int ItemNever(const NOTE*)
{
    return 0;
}

int ItemIsInClasses(const NOTE* word, int flags)
{
    // Annotations pass whatever the flags are. Start and end of part are annotations, so they
    // return here, and flag 2 decides only for the other span markers.
    if (ItemIsAnnotation(word))
        return 1;
    // The result is the masked flag, not 1: a rest with Typ 4 gives 8 when that flag is set, and 0
    // with flags 7. Compare with zero, not with 1.
    if (ItemIsRest(word) && Typ(word->w) >= 4)
        return flags & 8;
    if (ItemIsBarline(word) || ItemIsClefChange(word))
        return flags & 1;
    if (ItemIsSpanMarker(word))
        return flags & 2;
    if (ItemIsGrace(word))
        return flags & 4;
    return 0;
}

int ItemPassesFilter(const NOTE* word, int filter)
{
    switch (filter) {
    case 1:
        return !ItemIsRest(word);
    case 2:
        // Same condition as ItemIsBarlineOrTimeChange, so a change to one usually belongs in both.
        return ItemIsBarline(word) || ItemIsTimeChangeAny(word);
    case 3:
        return ItemIsChordWordStyle2(word);
    // Unknown filter numbers, including 0, let every item through.
    default:
        return 1;
    }
}
