/*
 * Answers yes-or-no questions about a cell by running an item test over its head item and chained
 * items. The local predicates join the model's item tests into compound ones, and SX_CELL_TEST
 * wraps a test in a function that reports whether CellFindFirst meets a matching item. Those
 * functions ask for some item, so seemingly opposite questions can both be true of one cell. The
 * CellHoldsOnly functions ask about the whole chain instead, and CellHasCellMark reads the cell's
 * own word and no item. Nothing is changed or kept between calls.
 */
#include "notation/cursor/cursor_cell_tests.h"

#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

namespace {

int IsBarlineBit(const NOTE* word, std::uint32_t bit)
{
    // The kind is tested before the bit: the mask alone would also let through a note or text item
    // whose word happens to have that bit set.
    return ItemIsBarline(word) && (word->w & bit) != 0;
}
int IsBarlineBit6(const NOTE* w)
{
    return IsBarlineBit(w, 0x40u);
}
int IsBarlineBit5(const NOTE* w)
{
    return IsBarlineBit(w, 0x20u);
}
int IsPlainLineBreak(const NOTE* w)
{
    // Only the value 1 counts; a bar line with another non-zero lnf value does not pass.
    return ItemIsBarline(w) && field::lnf.Get(w->w) == 1;
}
int IsRepeatBarline(const NOTE* w)
{
    return ItemIsRepeatStart(w) || ItemIsRepeatEnd(w);
}
int IsBarlineOrStart(const NOTE* w)
{
    return ItemIsBarline(w) || ItemIsStartOfPart(w);
}
int IsMainBarlineOrEnd(const NOTE* w)
{
    return ItemIsMainBarline(w) || ItemIsEndOfPart(w);
}
int IsMainBarlineOrStart(const NOTE* w)
{
    return ItemIsMainBarline(w) || ItemIsStartOfPart(w);
}
int IsBarlineOrEnd(const NOTE* w)
{
    return ItemIsBarline(w) || ItemIsEndOfPart(w);
}
int IsKeyOrClefChange(const NOTE* w)
{
    return ItemIsKeyChange(w) || ItemIsClefChange(w);
}
int IsSignatureOrTempoChange(const NOTE* w)
{
    return ItemIsKeyOrTimeChange(w) || ItemIsClefChange(w) || ItemIsTempoChange(w);
}
int IsStartClefOrTime(const NOTE* w)
{
    return ItemIsStartOfPart(w) || ItemIsClef(w) || ItemIsTimeSignature(w);
}
int IsHairpinStart(const NOTE* w)
{
    // Both conditions must hold for the same item. In a cell where one hairpin ends and another
    // starts, the start is still found, which "has a hairpin but no hairpin end" asked of the
    // whole cell would miss.
    return ItemIsHairpin(w) && !HairpinIsEnd(w);
}
int IsHairpinEnd(const NOTE* w)
{
    return ItemIsHairpin(w) && HairpinIsEnd(w);
}
int IsGraceWithoutSty1(const NOTE* w)
{
    return ItemIsGrace(w) && !ItemIsAppoggiatura(w);
}
int IsWholeBarVisibleRest(const NOTE* w)
{
    return ItemIsVisibleRest(w) && field::wbr.Get(w->w);
}
int IsBeamBreakItem(const NOTE* w)
{
    return ItemIsTimedOrGrace(w) || ItemIsMultipletStartOrEnd(w) || ItemIsBow(w) || ItemIsLyric(w);
}
int IsLyricOrNote(const NOTE* w)
{
    return ItemIsLyric(w) || ItemIsNoteOrRest(w);
}
int IsContent(const NOTE* w)
{
    // This goes by the model's ItemIsAnnotation, while CellHasAnnotation uses IsAnnotationItem
    // below, so a change to one does not reach the other. A cell with a note and a lyric can have
    // both content and an annotation.
    return !ItemIsAnnotation(w);
}
int IsAnnotationItem(const NOTE* w)
{
    // Notes and rests leave here, so no later test can class one as an annotation.
    if (ItemIsNoteOrRest(w))
        return 0;
    return ItemIsText(w) || ItemIsLyric(w) || ItemIsStartOfPart(w) || ItemIsEndOfPart(w)
        || ItemIsPlacedSymbol(w) || ItemHasCode(w, kZombie);
}
int IsEndOrMusic(const NOTE* w)
{
    // The end of the part has to be named because IsAnnotationItem counts it as an annotation; the
    // negation alone would reject it.
    return ItemIsEndOfPart(w) || !IsAnnotationItem(w);
}
int IsMarking(const NOTE* w)
{
    // Deleted items count as markings too, so a cell left with nothing but zombies still passes
    // CellHasMarking.
    return ItemIsBarline(w) || ItemIsText(w) || ItemIsDynamic(w) || ItemIsHairpin(w)
        || ItemIsKeyOrTimeChange(w) || ItemIsShiftSetting(w) || ItemIsBowPedalOrBreak(w) || ItemIsLyric(w)
        || ItemIsSpanMarker(w) || ItemIsTempo(w) || ItemIsZombie(w) || ItemIsMarker(w)
        || ItemIsRehearsalMark(w);
}
int IsEvent(const NOTE* w)
{
    return ItemHasDuration(w) || ItemIsBarline(w) || ItemIsClefLike(w) || ItemIsEndOfPart(w);
}
int IsMusicCellItem(const NOTE* w)
{
    // The list is that of IsAnnotationItem without the kZombie code and without the early exit for
    // notes and rests. An item that matches only by kZombie therefore passes here but fails
    // IsEndOrMusic.
    return !(ItemIsText(w) || ItemIsLyric(w) || ItemIsStartOfPart(w) || ItemIsEndOfPart(w)
        || ItemIsPlacedSymbol(w));
}
int IsBarsRestMarker(const NOTE* w)
{
    return ItemIsBarsRestStart(w) || ItemIsBarsRestEnd(w);
}
int IsZombie6(const NOTE* w)
{
    // This and the next two tests each match a single code, so that callers can tell the kinds of
    // deleted item apart; CellHasDeletedItem uses the general ItemIsZombie.
    return ItemHasCode(w, kZombie);
}
int IsZombie7(const NOTE* w)
{
    return ItemHasCode(w, kZombieFirst);
}
int IsZombie8(const NOTE* w)
{
    return ItemHasCode(w, kZombieSecond);
}
int IsBarMarker(const NOTE* w)
{
    return ItemHasCode(w, kBarMarker);
}
int IsMiscMarker(const NOTE* w)
{
    return ItemHasCode(w, kMiscMarker);
}
int IsContextItem(const NOTE* w)
{
    return ItemIsClefLike(w) || ItemIsBarLevel(w);
}

} // namespace

int ItemIsMultipletStart(const NOTE* word)
{
    return ItemHasCode(word, kMultipletStart);
}
int ItemIsMultipletEnd(const NOTE* word)
{
    return ItemHasCode(word, kMultipletEnd);
}
int ItemIsVisibleTimedItem(const NOTE* w)
{
    if (ItemIsNote(w))
        return 1;
    // A rest is decided here for good: a ghost rest gives 0 and never reaches the chord-symbol
    // test.
    if (ItemIsRest(w))
        return !ItemIsGhostRest(w);
    // A dot field of 3 marks a chord word that is only a name and takes no time, the value
    // ChordWordNameForm also writes; hid must be 0 as well.
    return ItemIsChordWord(w) && field::dot.Get(w->w) != 3 && field::hid.Get(w->w) == 0;
}

// Defines one cell function from an item test. The match is turned into exactly 1 or 0, so callers
// may compare or add results, and the shared signature lets each function be passed on as a cell
// test.
#define SX_CELL_TEST(name, test)                                                                             \
    int name(const LNK* cell)                                                                                \
    {                                                                                                        \
        return CellFindFirst(cell, test) ? 1 : 0;                                                            \
    }

// A new entry needs an item test taking a const NOTE pointer and a declaration in the header.
// Where no model test fits, the compound predicate goes into the unnamed namespace above.
SX_CELL_TEST(CellHasMainBarline, ItemIsMainBarline)
SX_CELL_TEST(CellHasRepeatStartBarline, ItemIsRepeatStart)
SX_CELL_TEST(CellHasRepeatEndBarline, ItemIsRepeatEnd)
SX_CELL_TEST(CellHasRepeatBarline, IsRepeatBarline)
SX_CELL_TEST(CellHasToCodaBarline, ItemIsToCodaBarline)
SX_CELL_TEST(CellHasCodaBarline, ItemIsCodaBarline)
SX_CELL_TEST(CellHasSegnoBarline, ItemIsSegnoBarline)
SX_CELL_TEST(CellHasMarkedBarline, ItemIsMarkedBarline)
SX_CELL_TEST(CellHasBracketBarline, ItemIsBracketBarline)
SX_CELL_TEST(CellHasBracketStartBarline, ItemIsBracketStartBarline)
SX_CELL_TEST(CellHasBracketEndBarline, ItemIsBracketEndBarline)
SX_CELL_TEST(CellHasBarlineOrStart, IsBarlineOrStart)
SX_CELL_TEST(CellHasMainBarlineOrEnd, IsMainBarlineOrEnd)
SX_CELL_TEST(CellHasMainBarlineOrStart, IsMainBarlineOrStart)
SX_CELL_TEST(CellHasBarlineBit6, IsBarlineBit6)
SX_CELL_TEST(CellHasBarlineBit5, IsBarlineBit5)
SX_CELL_TEST(CellHasPlainLineBreak, IsPlainLineBreak)
SX_CELL_TEST(CellHasBarlineOrEnd, IsBarlineOrEnd)
SX_CELL_TEST(CellHasKeyOrClefChange, IsKeyOrClefChange)
SX_CELL_TEST(CellHasKeyOrTimeChange, ItemIsKeyOrTimeChange)
SX_CELL_TEST(CellHasSignatureOrTempoChange, IsSignatureOrTempoChange)
SX_CELL_TEST(CellHasTimeChange, ItemIsTimeChange)
SX_CELL_TEST(CellHasTempoChange, ItemIsTempoChange)
SX_CELL_TEST(CellHasTempo, ItemIsTempo)
SX_CELL_TEST(CellHasContextItem, IsContextItem)
SX_CELL_TEST(CellHasBarLevelItem, ItemIsBarLevel)
SX_CELL_TEST(CellHasStartClefOrTime, IsStartClefOrTime)
SX_CELL_TEST(CellHasDynamicNotFz, ItemIsDynamicNotFz)
SX_CELL_TEST(CellHasDynamicOrHairpin, ItemIsDynamicNotFzOrHairpin)
SX_CELL_TEST(CellHasHairpinStart, IsHairpinStart)
SX_CELL_TEST(CellHasHairpinEnd, IsHairpinEnd)
SX_CELL_TEST(CellHasRest, ItemIsRest)
SX_CELL_TEST(CellHasNoteOrShownRest, ItemIsNoteOrVisibleRest)
SX_CELL_TEST(CellHasTimedItem, ItemHasDuration)
SX_CELL_TEST(CellHasNonGhostTimed, ItemIsTimedNotGhost)
SX_CELL_TEST(CellHasVisibleTimedItem, ItemIsVisibleTimedItem)
SX_CELL_TEST(CellHasAcciaccatura, ItemIsAcciaccatura)
SX_CELL_TEST(CellHasGraceWithSty3, ItemIsGraceBeforeBeat)
SX_CELL_TEST(CellHasGraceWithoutSty3, ItemIsGraceOnBeat)
SX_CELL_TEST(CellHasGraceWithoutSty1, IsGraceWithoutSty1)
SX_CELL_TEST(CellHasPlainGrace, ItemIsPlainGrace)
SX_CELL_TEST(CellHasPlainGraceNoTjn, ItemIsPlainGraceUnjoined)
SX_CELL_TEST(CellHasNoteWithSty1, ItemIsNoteWithSty1)
SX_CELL_TEST(CellHasPitchedItem, ItemIsPitched)
SX_CELL_TEST(CellHasWholeBar, ItemIsWholeBar)
SX_CELL_TEST(CellHasWholeBarRest, ItemIsWholeBarRest)
SX_CELL_TEST(CellHasWholeBarVisibleRest, IsWholeBarVisibleRest)
SX_CELL_TEST(CellHasRepeatBar, ItemIsRepeatBar)
SX_CELL_TEST(CellHasGraceOrTimed, ItemIsTimedOrGrace)
SX_CELL_TEST(CellHasBeamBreakItem, IsBeamBreakItem)
SX_CELL_TEST(CellHasLyric, ItemIsLyric)
SX_CELL_TEST(CellHasLyricOrNote, IsLyricOrNote)
SX_CELL_TEST(CellHasContent, IsContent)
SX_CELL_TEST(CellHasAnnotation, IsAnnotationItem)
SX_CELL_TEST(CellHasPlacedSymbol, ItemIsPlacedSymbol)
SX_CELL_TEST(CellHasEndOrMusicItem, IsEndOrMusic)
SX_CELL_TEST(CellHasYpitchItem, ItemHasYpitch)
SX_CELL_TEST(CellHasMarking, IsMarking)
SX_CELL_TEST(CellHasEvent, IsEvent)
SX_CELL_TEST(CellHasMusicCellItem, IsMusicCellItem)
SX_CELL_TEST(CellHasMultipletStart, ItemIsMultipletStart)
SX_CELL_TEST(CellHasMultipletEnd, ItemIsMultipletEnd)
SX_CELL_TEST(CellHasMultipletBoundary, ItemIsMultipletStartOrEnd)
SX_CELL_TEST(CellHasBarsRestMarker, IsBarsRestMarker)
SX_CELL_TEST(CellHasDeletedItem, ItemIsZombie)
SX_CELL_TEST(CellHasDeletedItem6, IsZombie6)
SX_CELL_TEST(CellHasDeletedItem7, IsZombie7)
SX_CELL_TEST(CellHasDeletedItem8, IsZombie8)
SX_CELL_TEST(CellHasDeletedHairpinItem, ItemIsZombiePair)
SX_CELL_TEST(CellHasBarMarker, IsBarMarker)
SX_CELL_TEST(CellHasMiscMarker, IsMiscMarker)
SX_CELL_TEST(CellHasShiftItem, ItemIsShiftSetting)

#undef SX_CELL_TEST

int CellHoldsOnlyGhostRests(const LNK* cell)
{
    // Deleted items are passed over here, so a ghost rest beside a zombie still counts as only
    // ghost rests.
    return CellAllMatchOrZombie(cell, ItemIsGhostRest) ? 1 : 0;
}

int CellHoldsOnlyDeletedItems(const LNK* cell)
{
    // Every item has to be a zombie; one live item makes this 0, while CellHasDeletedItem would
    // still give 1.
    return CellAllMatch(cell, ItemIsZombie) ? 1 : 0;
}

int CellHoldsOnlyMarkup(const LNK* cell)
{
    // Unlike the ghost-rest test, this makes no allowance for deleted items: a zombie counts only
    // if ItemIsNonTimedSymbol accepts it.
    return CellAllMatch(cell, ItemIsNonTimedSymbol) ? 1 : 0;
}

int CellHasCellMark(const LNK* cell)
{
    // The phrase-mark role belongs to the cell, so the chain is not walked. The cell is read
    // directly and must not be null.
    return cellfield::mPhr.Get(cell->word) != 0 ? 1 : 0;
}
