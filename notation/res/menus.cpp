/*
 * Holds the menus of the main frame and of the score windows as constant flat arrays and hands
 * each out as a span. A menu's tree is written in reading order: a popup entry opens a level, the
 * entries after it belong to that level, and an end entry closes it, so nesting depends purely on
 * position. Small constexpr builders make the entries, and the popups common to both menus come
 * from macros, so one edit reaches both. Nothing here creates a window menu; code that walks a
 * span has to track the open levels and read an entry's kind before its id or text.
 */
#include "notation/res/menus.h"

#include "notation/res/command_ids.h"

#include <iterator>

namespace {
// Opens a popup: the entries that follow are its contents until the matching End(). Popups may
// nest, as Reiteration does inside Ornaments inside Item, three levels deep. Each Pop() needs its
// own End(); without it the popups that follow would land inside this one. The same call makes a
// top-level heading and a submenu, since the place in the array decides which it is.
constexpr MenuEntry Pop(const char* title)
{
    // The id is 0 because a heading stands for no command of its own; the items inside the popup
    // carry the ids.
    return { MenuEntry::Popup, 0, title };
}
// Closes the innermost popup still open, so two in a row close two levels: after the Reiteration
// items the first ends Reiteration, the second ends Ornaments, and the next Pop() opens Phrasing
// beside Ornaments. One End() too many would lift the entries after it up a level. It does not
// mark the end of an array, whose length has to come from the span.
constexpr MenuEntry End()
{
    // An end entry has no text, so the pointer is null and the kind must be checked before the
    // text is used.
    return { MenuEntry::End, 0, nullptr };
}
// A separator belongs to the popup that is open at that point. It leaves the level unchanged, so
// unlike Pop() it takes no End().
constexpr MenuEntry Sep()
{
    // Separators, ends and popup headings share id 0, so the id cannot tell them apart; the kind
    // does.
    return { MenuEntry::Separator, 0, nullptr };
}
// Makes the entry for one command. The id may be a named constant, a sum such as cmd::FileImport1
// + 5, or a plain number such as 33120 for Open under Accents, so cmd::Id has to stay a type that
// accepts such integers without a cast. The text belongs to the entry and not to the command:
// cmd::MidiPlay reads "Stop playing" with F2 in the main frame but "Play" with Ctrl+F2 in the
// score windows.
constexpr MenuEntry Item(cmd::Id id, const char* text)
{
    // The text goes in as written, tab and '&' included. A doubled '&&', as in "Play && &track",
    // stands for one visible ampersand, while the single one marks the mnemonic letter.
    return { MenuEntry::Item, id, text };
}

// A popup used by both menus is a macro because an array initialiser cannot take in the entries of
// another array. It expands to 13 entries, from Pop() to its own End(), and has no comma after the
// last one, so the place of use adds it. The import ids run on without a gap from cmd::FileImport1
// to cmd::FileImport1 + 5, and the digit in the text is one more than the offset: "xxx4" goes with
// + 3. The five ids after FileImport1 must therefore stay free of other commands.
#define SX_IMPORT_POPUP                                                                                      \
    Pop("&Import"), Item(cmd::FileOpenClipboard, "Open clip&board"), Sep(), Item(cmd::FileImport1, "xxx1"),  \
        Item(cmd::FileImport1 + 1, "xxx2"), Item(cmd::FileImport1 + 2, "xxx3"),                              \
        Item(cmd::FileImport1 + 3, "xxx4"), Item(cmd::FileImport1 + 4, "xxx5"),                              \
        Item(cmd::FileImport1 + 5, "xxx6"), Sep(),                                                           \
        Item(cmd::FilePlayIn, "&Play in new piece...\tCtrl+Shift+N"),                                        \
        Item(cmd::FilePlayInReimport, "&Re-import played-in piece...\tAlt+Ctrl+N"), End()

// Expands to 12 entries and closes its own popup. It stands last in both arrays, so its End() is
// the final element of each. The mnemonic letters H, G, E, S, C, U, P and A are all different; a
// new item needs a letter outside these for one key press to pick it. Every line but the last must
// end in its backslash, with nothing after it, or the macro stops there.
#define SX_HELP_POPUP                                                                                        \
    Pop("&Help"), Item(cmd::HelpTopics, "Scorix &Help topics"),                                              \
        Item(cmd::HelpGettingStarted, "&Getting started"), Item(cmd::HelpEditing, "&Editing commands"),      \
        Item(cmd::HelpSearch, "&Search for help on..."),                                                     \
        Item(cmd::HelpCommandList, "&Command list...\tCtrl+F1"), Item(cmd::HelpUsing, "&Using Help"), Sep(), \
        Item(cmd::HelpTipOfTheDay, "Ti&p of the day..."), Sep(), Item(cmd::HelpAbout, "&About Scorix..."),   \
        End()

// Expands to 10 entries, closing End() included. In the main frame it comes just before Help, and
// in the score windows the Window popup stands between the two. The mnemonics are T, G, C, K, N, U
// and D, with the two MIDI connections told apart by the n of "in" and the u of "out".
#define SX_OPTIONS_POPUP                                                                                     \
    Pop("&Options"), Item(cmd::ViewToolbars, "&Tool bars..."),                                               \
        Item(cmd::ViewGlobalPreferences, "&Global preferences..."),                                          \
        Item(cmd::ViewColourScheme, "&Colour scheme..."),                                                    \
        Item(cmd::ViewKeyboardShortcuts, "&Keyboard shortcuts..."), Sep(),                                   \
        Item(cmd::MidiConnectionIn, "MIDI i&n connection"),                                                  \
        Item(cmd::MidiConnectionOut, "MIDI o&ut connection"), Item(cmd::MidiDevices, "MIDI &devices..."), End()

// The menu for when no score window is open, so its File popup has no Close, Save or Print item.
// New, Open, Print setup, the recent file and Exit are written out here and again in
// kScoreWindowMenu with the same texts, so a change to one of them has to be made in both places;
// the import, options and help popups change together through their macros. With the macros
// expanded the array has 48 entries: 23 for File, 3 for Play, 10 for Options and 12 for Help.
const MenuEntry kMainFrameMenu[] = {
    Pop("&File"),
    Item(cmd::FileNew, "&New...\tCtrl+N"),
    Item(cmd::FileOpen, "&Open..."),
    SX_IMPORT_POPUP,
    Sep(),
    Item(cmd::FilePrintSetup, "P&rint setup..."),
    Sep(),
    Item(cmd::FileMru1, "Recent file"),
    Sep(),
    Item(cmd::AppExit, "E&xit"),
    End(),
    Pop("&Play"),
    Item(cmd::MidiPlay, "Stop pla&ying\tF2"),
    End(),
    SX_OPTIONS_POPUP,
    SX_HELP_POPUP,
};

// The score windows' menu. The view's commands stand where the view's
// command table puts them, under its texts (the text after a tab shows the
// key; the shortcut layer puts the key in force there when the menu opens).
const MenuEntry kScoreWindowMenu[] = {
    Pop("&File"),
    Item(cmd::FileNew, "&New...\tCtrl+N"),
    Item(cmd::FileOpen, "&Open..."),
    Item(cmd::FileClose, "&Close"),
    Item(cmd::FileSave, "&Save\tCtrl+S"),
    Item(cmd::FileSaveAs, "Save &as..."),
    Item(cmd::FileDuplicate, "D&uplicate..."),
    Sep(),
    SX_IMPORT_POPUP,
    Pop("&Export"),
    Item(cmd::MidiSave, "&Save MIDI..."),
    Item(cmd::MidiSaveAs, "Save MIDI &as..."),
    Item(cmd::FileSaveTemplate, "Save &template..."),
    End(),
    Sep(),
    Item(cmd::FilePrint, "&Print..."),
    Item(cmd::FilePrintPreview, "Print pre&view"),
    Item(cmd::FilePrintSetup, "P&rint setup..."),
    Sep(),
    Pop("Pla&y"),
    Item(cmd::MidiPlayAndTrack, "Play && &track\tF2"),
    Item(cmd::MidiPlay, "Pla&y\tCtrl+F2"),
    Item(cmd::MidiPlayAndTrackForward, "Play && track &forward\tShift+F2"),
    Item(cmd::MidiPlayForward, "Play for&ward\tShift+Ctrl+F2"),
    End(),
    Sep(),
    Item(cmd::FileMru1, "Recent file"),
    Sep(),
    Item(cmd::AppExit, "E&xit"),
    End(),

    Pop("&Edit"),
    Item(cmd::EditUndo, "&Undo\tCtrl+Z"),
    Item(cmd::EditRedo, "&Redo\tCtrl+Y"),
    Sep(),
    Item(cmd::EditCut, "Cu&t\tCtrl+X"),
    Item(cmd::EditCopy, "&Copy\tCtrl+C"),
    Item(cmd::EditPaste, "&Paste\tCtrl+V"),
    Item(cmd::Delete, "Delete\tDel"),
    Sep(),
    Item(cmd::EditBarsInsert, "Insert &bars..."),
    Item(cmd::EditBarsDelete, "&Delete bars"),
    Item(cmd::EditBarsCut, "Cut b&ars\tCtrl+Shift+X"),
    Item(cmd::EditBeatInsert, "Ins&ert beat..."),
    Item(cmd::EditBeatDelete, "Delete be&at..."),
    Sep(),
    Item(cmd::EditImageCopy, "Copy &image\tCtrl+Shift+C"),
    Item(cmd::EditPrintImageCopy, "Copy print i&mage...\tCtrl+Alt+C"),
    Sep(),
    Item(cmd::EditSelectStaves, "&Select all staves\tF9"),
    Item(cmd::EditSelectAll, "Select &whole piece"),
    Item(cmd::EditSelectOneStrand, "Block in &one strand"),
    Item(cmd::EditSelectAllStrands, "Block in a&ll strands"),
    Item(cmd::MoveToBar, "&Go to bar...\tCtrl+G"),
    End(),

    Pop("&View"),
    Item(cmd::ViewZoomIn, "Zoom &in\tShift+F7"),
    Item(cmd::ViewZoomOut, "Zoom &out\tF7"),
    Item(cmd::ViewMusicFont, "Music &font..."),
    Item(cmd::ViewRefresh, "&Refresh\tF5"),
    Item(cmd::ViewVisibleItems, "&Visible music items..."),
    Item(cmd::ViewMidiOptions, "&MIDI options..."),
    Item(cmd::ViewMidiSwing, "&Swing...\tAlt+F2"),
    Item(cmd::ScoreTuneProperties, "Tune &properties...\tShift+Alt+Enter"),
    Sep(),
    Item(cmd::CaretModeCompound, "&Group caret"),
    Item(cmd::CaretModeSimple, "I&tem caret"),
    End(),

    Pop("&Item"),
    Pop("&Note"),
    Item(cmd::NoteEnter, "Enter &note\tSpacebar"),
    Item(cmd::RestEnter, "Enter &rest\tShift+Spacebar"),
    Item(cmd::EntryShorter, "Entry note shor&ter\tW"),
    Item(cmd::EntryLonger, "Entry note &longer\tX"),
    Sep(),
    Item(cmd::EntrySharpen, "&Sharpen\t+"),
    Item(cmd::EntryFlatten, "&Flatten\t-"),
    Item(cmd::NoteShowAccidental, "&Accidental\tA or @"),
    Item(cmd::NoteEnharmonic, "&Enharmonic\tShift+E"),
    Item(cmd::NoteEnharmonicDefault, "En&harmonic default\tE"),
    Item(cmd::NoteDot, "D&ot\t'"),
    Item(cmd::NoteDoubleDot, "Dou&ble dot\t\""),
    Item(cmd::NoteOctaveUp, "Octave &up\tShift+O"),
    Item(cmd::NoteOctaveDown, "Octave &down\tO"),
    Item(cmd::NotePitch, "&Pitch..."),
    Item(cmd::NoteConvertToNote, "&Convert to note\tF12"),
    Item(cmd::NoteConvertToRest, "Con&vert to rest\tShift+F12"),
    End(),
    Pop("&Partition"),
    Item(cmd::NoteMerge, "&Merge notes\tM"),
    Item(cmd::NoteSplit, "S&plit note\t#"),
    Item(cmd::NoteSplitLongShort, "Spl&it note\t/"),
    Item(cmd::NoteSplitShortLong, "Sp&lit note\t\\"),
    Item(cmd::NoteMultiplet, "&Multipl&et...\tCtrl+7"),
    Item(cmd::NoteTriplet, "&Triplet\tCtrl+3"),
    Item(cmd::NoteDoublet, "&Doublet\tCtrl+2"),
    Item(cmd::NoteRemoveMultiplet, "&Remove multiplet\tShift+M"),
    End(),
    Pop("&Tails"),
    Item(cmd::TailJoin, "&Join\tJ"),
    Item(cmd::TailInvert, "&Invert\tI"),
    Item(cmd::TailDefaultDirection, "&Default direction\tShift+I"),
    Item(cmd::TailFlipNoteHead, "&Flip note head"),
    End(),
    Pop("&Accents"),
    Item(cmd::NoteAccent, "Acce&nt\t^"),
    Item(cmd::NoteAttack, "&Attack\t>"),
    Item(cmd::NoteStaccato, "&Staccato\t."),
    Item(cmd::NoteTenuto, "&Tenuto\t_"),
    Item(33120, "&Open"),
    Item(33121, "Close&d"),
    Item(cmd::NotePause, "&Pause"),
    Sep(),
    Item(32816, "Acc&ent (below)"),
    Item(32817, "Attac&k (below)"),
    Item(32818, "Sta&ccato (stem) "),
    Item(32819, "Ten&uto (stem)"),
    Item(32820, "Pause (belo&w)"),
    End(),
    Pop("&Ornaments"),
    Item(cmd::OrnamentTrill, "&Trill"),
    Item(cmd::OrnamentMordent, "&Mordent"),
    Item(cmd::OrnamentInvertedMordent, "&Inverted mordent"),
    Item(cmd::OrnamentTurn, "T&urn"),
    Item(cmd::OrnamentInvertedTurn, "In&verted turn"),
    Item(cmd::NoteAppoggiatura, "A&ppoggiatura"),
    Item(cmd::NoteGraceNote, "&Grace note"),
    Pop("&Reiteration"),
    Item(cmd::OrnamentReiteration0, "&0 "),
    Item(cmd::OrnamentReiteration1, "&1 /"),
    Item(cmd::OrnamentReiteration2, "&2 //"),
    Item(cmd::OrnamentReiteration3, "&3 ///"),
    End(),
    End(),
    Pop("P&hrasing"),
    Item(cmd::PhraseMark, "&Phrase mark\tL"),
    Item(cmd::PhraseMarkBelow, "Phrase mark &below\tShift+L"),
    Item(cmd::Tie, "&Tie\tT"),
    Item(cmd::TieStyle, "T&ie...\tShift+T"),
    Item(cmd::TieInvert, "&Invert tie\tCtrl+T"),
    End(),
    Pop("&Bar line"),
    Item(cmd::BarlineInsert, "&Bar line\t|"),
    Item(cmd::BarlineRepeat, "&Repeat\t:"),
    Item(cmd::BarlineStyleFinal, "F&inal bar line"),
    Item(cmd::LayoutLineBreak, "&Line break"),
    Item(cmd::LayoutMusicBreak, "&Music break"),
    Item(cmd::BarlineNumber, "&Number\tN"),
    Item(cmd::BarlineRehearsalMark, "Re&hearsal mark"),
    Item(cmd::BarlineFirstTime, "&First time\t["),
    Item(cmd::BarlineSecondTime, "&Second time\t]"),
    End(),
    Pop("&Dynamics"),
    Item(cmd::DynamicFz, "fz"),
    Item(cmd::DynamicFff, "fff\tCtrl+Shift+F"),
    Item(cmd::DynamicFf, "ff\tShift+F"),
    Item(cmd::DynamicF, "f\tF"),
    Item(cmd::DynamicMf, "mf\tCtrl+F"),
    Item(cmd::DynamicMp, "mp\tCtrl+P"),
    Item(cmd::DynamicP, "p\tP"),
    Item(cmd::DynamicPp, "pp\tShift+P"),
    Item(cmd::DynamicPpp, "ppp\tCtrl+Shift+P"),
    Sep(),
    Item(cmd::HairpinCrescendo, "&Crescendo"),
    Item(cmd::HairpinDiminuendo, "&Diminuendo"),
    Item(cmd::HairpinSwell, "&Swell <>"),
    Item(cmd::HairpinFade, "&Fade ><"),
    End(),
    Pop("S&ymbol"),
    Item(cmd::ChordSymbolCurrent, "&Chord symbol\tH"),
    Item(cmd::ChordSymbolRepeat, "Chord repeat\t="),
    Item(cmd::Text, "Te&xt...\tCtrl+Q"),
    Item(cmd::SymbolBowDown, "&Down bow"),
    Item(cmd::SymbolBowUp, "&Up bow"),
    Item(cmd::SymbolPedal, "&Pedal"),
    Item(cmd::SymbolPedalOff, "Pedal &off"),
    Item(cmd::SymbolBreak, "&Break //"),
    Item(cmd::SymbolTempo, "&Tempo"),
    End(),
    Pop("&Control"),
    Item(cmd::MidiMute, "&Mute"),
    Item(cmd::MidiUnmute, "&Unmute"),
    End(),
    Pop("P&roperties"),
    Item(cmd::ItemOffset, "&Offset...\tAlt+Ctrl+Enter"),
    Item(cmd::ItemHide, "&Hide/show...\tShift+Ctrl+H"),
    Item(cmd::ItemProperties, "P&roperties...\tAlt+Enter"),
    End(),
    Pop("&Spacing"),
    Item(32785, "&Insert\tIns"),
    Item(32784, "&Delete\tDel"),
    Item(32841, "Compress &end"),
    End(),
    Pop("Note h&eads"),
    Item(cmd::NoteHeadNormal, "&Normal"),
    Item(cmd::NoteHeadCross, "&Cross"),
    Item(cmd::NoteHeadDiamond, "&Diamond"),
    Item(cmd::NoteHeadDiamondCross, "Diamond c&ross"),
    Item(cmd::NoteCueNote, "C&ue note"),
    End(),
    End(),

    Pop("&Bar"),
    Item(cmd::BarTailsJoin, "&Join tails\tCtrl+J"),
    Item(cmd::BarTailsInvert, "&Invert tails\tCtrl+I"),
    Item(cmd::BarTailsDefault, "De&fault tail directions\tCtrl+Shift+I"),
    Item(cmd::BarAccidentals, "&Accidentals\tCtrl+A"),
    Item(33081, "&Enharmonic default\tCtrl+E"),
    Item(cmd::BarOctaveUp, "Octave &up\tCtrl+Shift+O"),
    Item(cmd::BarOctaveDown, "Octave &down\tCtrl+O"),
    Item(cmd::BarCompress, "&Compress bar\tCtrl+Del"),
    Item(cmd::BarWholeBarRepeat, "Whole bar &repeat\tR"),
    Item(cmd::BarWholeBarRest, "&Whole bar rest\tShift+R"),
    Item(cmd::BarsRest, "&n bars rest\tCtrl+Shift+R"),
    Item(cmd::BarPad, "&Pad with rests\tCtrl+Shift+F12"),
    End(),

    Pop("&Score"),
    Item(cmd::ScoreTranspose, "Trans&pose piece...\tCtrl+K"),
    Item(cmd::ScoreKeySignature, "&Key..."),
    Item(cmd::ScoreTimeSignature, "Time si&gnature..."),
    Item(cmd::ScoreTempo, "&Tempo..."),
    Item(cmd::ScoreStaveType, "&Stave..."),
    Item(cmd::ScoreClef, "&Clef..."),
    Item(cmd::ScoreInstrument, "&Instrument..."),
    Item(cmd::ScoreCombine, "Com&bine strands\t{"),
    Item(cmd::ScoreSeparate, "Sep&arate strands\t%"),
    Item(cmd::ScoreLayout, "Score &layout...\t}"),
    Item(cmd::ScoreWrittenPitch, "&Written pitch"),
    Pop("Concert &octave"), Item(cmd::ConcertOctaveUp, "&Up"), Item(cmd::ConcertOctaveDown, "&Down"), End(),
    Pop("L&yric lines"),
    Item(cmd::LyricLineAdd, "&Add lyric line"),
    Item(cmd::LyricLineRemove, "&Remove lyric line"),
    Item(cmd::LyricLineMoveUp, "Move lyric line &up"),
    Item(cmd::LyricLineMoveDown, "Move lyric line &down"),
    End(),
    Pop("Style &options"),
    Item(cmd::ChordSymbolStyle, "&Chord symbols"),
    Item(cmd::StyleClefs, "Cle&fs"),
    End(),
    Sep(),
    Item(cmd::ChordSymbol, "New c&hord\tF11"),
    Item(cmd::ChordSymbolFromList, "Select chor&d\tShift+F11"),
    End(),

    Pop("&Layout"),
    Item(cmd::LayoutTitles, "&Titles...\tCtrl+Shift+Q"),
    Item(cmd::LayoutPageFormat, "&Page format..."),
    Item(cmd::LayoutMusicFont, "Music &font..."),
    Item(cmd::LayoutBarNumbering, "&Bar numbering..."),
    Item(cmd::LayoutPrintEmptyStaves, "Print &empty staves"),
    Item(cmd::LayoutJustifyToggle, "&Justify"),
    Sep(),
    Item(cmd::LayoutJustifyLeft, "Justify &left"),
    Item(cmd::LayoutJustifyFull, "Justify f&ull"),
    Item(cmd::LayoutReformat, "&Reformat\tAlt+Ctrl+Shift+F5"),
    End(),

    SX_OPTIONS_POPUP,

    Pop("&Window"),
    Item(cmd::WindowNext, "Ne&xt window\tCtrl+F6"),
    Item(cmd::WindowPrevious, "Pre&vious window\tShift+Ctrl+F6"),
    Item(cmd::WindowTile, "&Tile"),
    Item(cmd::WindowCloseAll, "C&lose all"),
    End(),

    SX_HELP_POPUP,
};
} // namespace

// Gives other files their way to the array, whose name is local to this one. The span points at
// static constant data, so it can be kept for the life of the program and there is nothing to
// free.
std::span<const MenuEntry> MainFrameMenu()
{
    // std::size takes the count from the array type, so added or removed entries need no change
    // here. With 48 entries the valid indexes are 0 to 47, and the entry at 47 is the End() of
    // Help.
    return std::span<const MenuEntry>(kMainFrameMenu, std::size(kMainFrameMenu));
}

// Works as MainFrameMenu() does, but over the larger menu with its submenus. Entries are views of
// constant data, so changes such as renaming an import item have to be made on whatever is built
// from them.
std::span<const MenuEntry> ScoreWindowMenu()
{
    // The count includes separators, headings and ends, so it is larger than the number of
    // commands. An index is a place in the flat array and not in a popup: Import starts at index
    // 8, yet it is a child of File.
    return std::span<const MenuEntry>(kScoreWindowMenu, std::size(kScoreWindowMenu));
}
