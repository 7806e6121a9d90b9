// The item test family: small questions asked of one item word.
//
// Every test takes a const pointer to an item word (never null) and returns
// an int, 0 for false and non-zero for true; the Pred forms return exactly 0
// or 1. Tests are handed by address to the cell and cursor searches
// (ItemTest), which stop at the first non-zero result. Kind-0 tests compare
// the whole word with 0x10000000, special-code tests compare the item code
// (word AND 0xF1FFFFFF), so hidden special items still match. Tests that read
// the information record (flip, sty1, BrktS ...) need a word that lives inside
// an ITM. All tests are pure except ItemHasCodeOfModel, which reads the
// per-thread model word set by ItemModelStore.
#pragma once

#include "notation/model/note.h"

#include <cstdint>

struct TIMESIG;

using ItemTest = int (*)(const NOTE*);

// --- Kinds ---------------------------------------------------------------------
int ItemIsNoteOrRest(const NOTE* word); // kind 0
int ItemIsGrace(const NOTE* word);
int ItemIsChordWord(const NOTE* word);
// A chord word that is shown as a chord symbol (its symbol class is set).
int ItemIsChordSymbolWord(const NOTE* word);
int ItemIsLyric(const NOTE* word);
int ItemIsOrnament(const NOTE* word);
int ItemIsBarline(const NOTE* word);

// --- Notes, rests and timed items --------------------------------------------------
int ItemIsNote(const NOTE* word);
int ItemIsRest(const NOTE* word);
int ItemIsGhostRest(const NOTE* word);
int ItemIsGhost(const NOTE* word);
int ItemIsRestLike(const NOTE* word);
int ItemIsVisibleRest(const NOTE* word);
int ItemIsVisibleRestLike(const NOTE* word);
int ItemIsNoteOrVisibleRest(const NOTE* word);
int ItemIsNoteOrAcciaccatura(const NOTE* word);
int ItemIsNoteOrChordSymbol(const NOTE* word);
int ItemIsNoteOrGrace(const NOTE* word);
int ItemIsNoteRestOrGrace(const NOTE* word);
int ItemIsGraceKindZeroOrBarline(const NOTE* word);
int ItemIsTimedOrGrace(const NOTE* word);
int ItemIsPitched(const NOTE* word);
int ItemHasDuration(const NOTE* word);
int ItemIsTimedNotGhost(const NOTE* word);
int ItemIsTimedChordWordVisible(const NOTE* word);
int ItemIsNoteRestOrChordVisible(const NOTE* word);
int ItemHasStem(const NOTE* word);
int ItemIsDotted(const NOTE* word);
int ItemIsDottedBeat(const NOTE* word, const TIMESIG& ts);
int ItemIsTied(const NOTE* word);
int ItemIsNoteWithSty1(const NOTE* word);
int ItemIsHidden(const NOTE* word);
int ItemIsRestAtLimit(const NOTE* word);

// --- Whole-bar items -------------------------------------------------------------------
int ItemIsWholeBar(const NOTE* word);
int ItemIsWholeBarRest(const NOTE* word);
int ItemIsRepeatBar(const NOTE* word);
int ItemIsWholeBarGhost(const NOTE* word);

// --- Grace notes -----------------------------------------------------------------------
int ItemIsAcciaccatura(const NOTE* word);
int ItemIsAppoggiatura(const NOTE* word);
int ItemIsGraceBeforeBeat(const NOTE* word);
int ItemIsGraceOnBeat(const NOTE* word);
int ItemIsPlainGrace(const NOTE* word);
int ItemIsPlainGraceUnjoined(const NOTE* word);

// --- Chord words and lyrics ----------------------------------------------------------
int ItemIsChordSymbol(const NOTE* word);
int ItemIsChordName(const NOTE* word);
int ItemIsHiddenChordSymbol(const NOTE* word);
int ItemIsChordSymbolStyle2(const NOTE* word);
int ItemIsChordWordStyle2(const NOTE* word);
int ItemIsChordWordPlain(const NOTE* word);
int ItemIsLyricOfLine(const NOTE* word, int line);
int ItemIsLyricExtender(const NOTE* word);

// --- Ornaments -------------------------------------------------------------------------
int ItemIsPlacedOrnament(const NOTE* word);
int ItemIsTrill(const NOTE* word);
int OrnamentAllowsLowerAccidental(const NOTE* word);
int OrnamentAllowsUpperAccidental(const NOTE* word);

// --- Bar lines -------------------------------------------------------------------------
int ItemIsMainBarline(const NOTE* word);
int ItemIsMainBarlinePred(const NOTE* word);
int ItemIsExtraBarline(const NOTE* word);
int ItemIsBarlineWithBreak(const NOTE* word);
int ItemIsRestartBarline(const NOTE* word);
int ItemIsHardBreakBarline(const NOTE* word);
int ItemIsRepeatBarline(const NOTE* word);
int ItemIsRepeatStart(const NOTE* word);
int ItemIsRepeatEnd(const NOTE* word);
int ItemIsMarkedBarline(const NOTE* word);
int ItemIsBracketBarline(const NOTE* word);
int ItemIsBracketStartBarline(const NOTE* word);
int ItemIsBracketEndBarline(const NOTE* word);
int ItemIsBracketStartOnlyBarline(const NOTE* word);
int ItemIsRestOrPlainBarline(const NOTE* word);
// flags 4 main bar line, 8 extra bar line, 0x10 bar line with a line or page feed.
int ItemIsBarlineOfKinds(const NOTE* word, int flags);
int ItemIsBarlineOrNoteOrRest(const NOTE* word);
int ItemIsBarlineOrTimeChange(const NOTE* word);
int ItemIsBarlineOrTimeChangeAny(const NOTE* word);
int ItemIsDoubleRepeatBarline(const NOTE* word);
// 3 both repeat dots, 2 repeat, 1 plain standard, 2 plain double or final, else 0.
int BarlineRepeatClass(const NOTE* word);

// Direction marks (`drn`): tests on the raw field value ...
int DrnHasCoda(int drn);
int DrnIsToCoda(int drn);
int DrnIsFine(int drn);
int DrnIsAlFine(int drn);
int DrnIsDS(int drn);
int DrnIsDC(int drn);
int DrnIsAlCoda(int drn);
int DrnIsSegno(int drn);
// The jump part (2, 3, 4, 5, 6, 8, 10, 12 or 0) and the sign part (1 Coda, 14 Segno, 0).
int DrnJump(int drn);
int DrnSign(int drn);
// ... and bar-line wrappers (false for other kinds).
int ItemIsCodaBarline(const NOTE* word);
int ItemIsToCodaBarline(const NOTE* word);
int ItemIsSegnoBarline(const NOTE* word);
int ItemBarlineJump(const NOTE* word);
int ItemBarlineSign(const NOTE* word);

// --- Special codes -----------------------------------------------------------------
// The code argument (hid masked out) is at least 0x8000 and equals the item's code.
int ItemHasCode(const NOTE* word, std::uint32_t code);
// Stores the per-thread model word read by ItemHasCodeOfModel.
void ItemModelStore(NOTE word);
int ItemHasCodeOfModel(const NOTE* word);
int ItemIsDynamic(const NOTE* word);
int ItemIsHairpin(const NOTE* word);
int ItemIsTempoMarking(const NOTE* word);
int ItemIsTempoChange(const NOTE* word);
int ItemIsTempo(const NOTE* word);
int ItemIsText(const NOTE* word);
int ItemIsClef(const NOTE* word); // clef items 0xF0000010-0xF0000016
int ItemIsClefChange(const NOTE* word);
int ItemIsClefOrClefChange(const NOTE* word);
int ItemIsKeyChange(const NOTE* word);
int ItemIsKeyOrTimeChange(const NOTE* word);
int ItemIsSignatureChange(const NOTE* word);
int ItemIsTimeDenominatorChange(const NOTE* word);
int ItemIsTimeSignature(const NOTE* word);
int ItemIsTimeChange(const NOTE* word);
int ItemIsTimeNumeratorChange(const NOTE* word);
int ItemIsRestartTimeSignature(const NOTE* word);
int ItemIsTimeChangeAny(const NOTE* word);
int ItemIsStartOfPart(const NOTE* word);
int ItemIsEndOfPart(const NOTE* word);
int ItemIsBarsRestStart(const NOTE* word);
int ItemIsBarsRestEnd(const NOTE* word);
int ItemIsMultipletStartOrEnd(const NOTE* word);
int ItemIsRehearsalMark(const NOTE* word);
int ItemIsMarker(const NOTE* word);
int ItemIsEndMarker(const NOTE* word);
int ItemIsPlaybackControl(const NOTE* word);
int ItemIsShiftSetting(const NOTE* word);
int ItemIsDiacritical(const NOTE* word);
int ItemIsDynamicNotFz(const NOTE* word);
int ItemIsDynamicNotFzOrHairpin(const NOTE* word);
int ItemHasAutoHideLevel(const NOTE* word);
int ItemIsSpanMarker(const NOTE* word);
int ItemIsZombie(const NOTE* word);
int ItemIsZombiePair(const NOTE* word);
int ItemIsNotZombie(const NOTE* word);
int ItemIsNullItem(const NOTE* word);
int ItemIsBowPedalOrBreak(const NOTE* word);
int ItemIsBow(const NOTE* word);
int ItemIsAccentLyricOrZombie(const NOTE* word);
int ItemIsOrnamentAccentOrMarker(const NOTE* word);
// code - 0xF0000093 for 0xF0000090-0xF0000096, else 0.
int ItemShiftValue(const NOTE* word);
// code - 0xF000155D / code - 0xF00015A4 for any word (callers test the kind).
int ItemTimeNumeratorAmount(const NOTE* word);
int ItemTimeDenominatorValue(const NOTE* word);
// Bit 10 (hairpin end) and bits 8-9 (hairpin shape).
int HairpinIsEnd(const NOTE* word);
int ItemShapeBits(const NOTE* word);

// --- Composite classes -------------------------------------------------------------
int ItemIsPlacedSymbol(const NOTE* word);
int ItemHasYpitch(const NOTE* word);
int ItemIsAnnotation(const NOTE* word);
int ItemIsClefLike(const NOTE* word);
int ItemIsBarContext(const NOTE* word);
int ItemIsBarLevel(const NOTE* word);
int ItemIsBarLevelOrClef(const NOTE* word);
int ItemIsNonTimedSymbol(const NOTE* word);
int ItemIsOrdinary(const NOTE* word);
int ItemNever(const NOTE* word);
// 1 for an annotation; else a beamable rest takes flags bit 3, a bar line or
// clef change bit 0, a span marker bit 1, a grace note bit 2; otherwise 0.
int ItemIsInClasses(const NOTE* word, int flags);
// filter 1 not a rest; 2 bar line or time change of any form; 3 chord word
// with sStyle2; any other filter true.
int ItemPassesFilter(const NOTE* word, int filter);
