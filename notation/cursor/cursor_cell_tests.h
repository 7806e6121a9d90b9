// Cell tests defined beside the cursors: whether a cell holds an item of a
// kind (the cell's head item first, then each chained item). They complete
// the model's cell tests so that every named test of the item cursor and the
// score cursor forwards to one CellTest the seeks can take. Pure functions;
// thread-safe.
#pragma once

#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

// Bar lines.
int CellHasMainBarline(const LNK* cell);
int CellHasRepeatStartBarline(const LNK* cell);
int CellHasRepeatEndBarline(const LNK* cell);
int CellHasRepeatBarline(const LNK* cell); // repeat start or end bit
int CellHasToCodaBarline(const LNK* cell); // jump mark 2
int CellHasCodaBarline(const LNK* cell); // jump marks 1, 7, 9, 11, 13
int CellHasSegnoBarline(const LNK* cell); // jump mark 14
int CellHasMarkedBarline(const LNK* cell); // any jump mark
int CellHasBracketBarline(const LNK* cell);
int CellHasBracketStartBarline(const LNK* cell);
int CellHasBracketEndBarline(const LNK* cell);
int CellHasBarlineOrStart(const LNK* cell);
int CellHasMainBarlineOrEnd(const LNK* cell);
int CellHasMainBarlineOrStart(const LNK* cell);
int CellHasBarlineBit6(const LNK* cell);
int CellHasBarlineBit5(const LNK* cell);
int CellHasPlainLineBreak(const LNK* cell); // break field 1
int CellHasBarlineOrEnd(const LNK* cell); // a bar line or the end of the part

// Signatures, clefs and context.
int CellHasKeyOrClefChange(const LNK* cell);
int CellHasKeyOrTimeChange(const LNK* cell); // 0xF0001500-0xF00015AB
int CellHasSignatureOrTempoChange(const LNK* cell);
int CellHasTimeChange(const LNK* cell); // 0xF000151E-0xF00015AB
int CellHasTempoChange(const LNK* cell);
int CellHasTempo(const LNK* cell);
// A clef, clef change, shift item or bar-level item.
int CellHasContextItem(const LNK* cell);
int CellHasBarLevelItem(const LNK* cell);
int CellHasStartClefOrTime(const LNK* cell);

// Dynamics and hairpins.
int CellHasDynamicNotFz(const LNK* cell);
int CellHasDynamicOrHairpin(const LNK* cell);
int CellHasHairpinStart(const LNK* cell);
int CellHasHairpinEnd(const LNK* cell);

// Notes, rests, chord symbols and graces.
int CellHasRest(const LNK* cell);
int CellHoldsOnlyGhostRests(const LNK* cell); // ghost rests and deleted items only
int CellHasNoteOrShownRest(const LNK* cell);
int CellHasTimedItem(const LNK* cell); // a note or rest, or a timed chord symbol
int CellHasNonGhostTimed(const LNK* cell);
// A note, a rest that is not a ghost rest, or a chord symbol that is neither
// a chord name nor hidden.
int CellHasVisibleTimedItem(const LNK* cell);
int CellHasAcciaccatura(const LNK* cell);
int CellHasGraceWithSty3(const LNK* cell);
int CellHasGraceWithoutSty3(const LNK* cell);
int CellHasGraceWithoutSty1(const LNK* cell);
int CellHasPlainGrace(const LNK* cell);
int CellHasPlainGraceNoTjn(const LNK* cell);
int CellHasNoteWithSty1(const LNK* cell);
int CellHasPitchedItem(const LNK* cell); // note, chord symbol or grace note
int CellHasWholeBar(const LNK* cell);
int CellHasWholeBarRest(const LNK* cell);
int CellHasWholeBarVisibleRest(const LNK* cell);
int CellHasRepeatBar(const LNK* cell);
int CellHasGraceOrTimed(const LNK* cell);
int CellHasBeamBreakItem(const LNK* cell);

// Lyrics, annotations and markup.
int CellHasLyric(const LNK* cell);
int CellHasLyricOrNote(const LNK* cell);
int CellHoldsOnlyMarkup(const LNK* cell);
// Some item that is not an annotation.
int CellHasContent(const LNK* cell);
int CellHasAnnotation(const LNK* cell);
int CellHasPlacedSymbol(const LNK* cell);
int CellHasEndOrMusicItem(const LNK* cell);
int CellHasYpitchItem(const LNK* cell);
int CellHasMarking(const LNK* cell);
// A timed item, bar line, clef, clef change, shift item or end of part.
int CellHasEvent(const LNK* cell);
// An item other than text, lyric, start or end of part and placed symbols.
int CellHasMusicCellItem(const LNK* cell);

// Span markers, zombies and markers.
int CellHasMultipletStart(const LNK* cell);
int CellHasMultipletEnd(const LNK* cell);
int CellHasMultipletBoundary(const LNK* cell);
int CellHasBarsRestMarker(const LNK* cell);
int CellHasDeletedItem(const LNK* cell);
int CellHoldsOnlyDeletedItems(const LNK* cell);
int CellHasDeletedItem6(const LNK* cell);
int CellHasDeletedItem7(const LNK* cell);
int CellHasDeletedItem8(const LNK* cell);
int CellHasDeletedHairpinItem(const LNK* cell);
int CellHasBarMarker(const LNK* cell);
int CellHasMiscMarker(const LNK* cell);
int CellHasShiftItem(const LNK* cell);

// Cell word: a phrase-mark role not 0.
int CellHasCellMark(const LNK* cell);

// Item tests used by the cursors.
int ItemIsMultipletStart(const NOTE* word);
int ItemIsMultipletEnd(const NOTE* word);
int ItemIsVisibleTimedItem(const NOTE* word);
