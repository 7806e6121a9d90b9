#include "notation/res/menus.h"

#include "notation/res/command_ids.h"

#include <iterator>

namespace {
constexpr MenuEntry Pop(const char* title)
{
    return { MenuEntry::Popup, 0, title };
}
constexpr MenuEntry End()
{
    return { MenuEntry::End, 0, nullptr };
}
constexpr MenuEntry Sep()
{
    return { MenuEntry::Separator, 0, nullptr };
}
constexpr MenuEntry Item(cmd::Id id, const char* text)
{
    return { MenuEntry::Item, id, text };
}

#define SX_IMPORT_POPUP                                                                                      \
    Pop("&Import"), Item(cmd::FileOpenClipboard, "Open clip&board"), Sep(), Item(cmd::FileImport1, "xxx1"),  \
        Item(cmd::FileImport1 + 1, "xxx2"), Item(cmd::FileImport1 + 2, "xxx3"),                              \
        Item(cmd::FileImport1 + 3, "xxx4"), Item(cmd::FileImport1 + 4, "xxx5"),                              \
        Item(cmd::FileImport1 + 5, "xxx6"), Sep(),                                                           \
        Item(cmd::FilePlayIn, "&Play in new piece...\tCtrl+Shift+N"),                                        \
        Item(cmd::FilePlayInReimport, "&Re-import played-in piece...\tAlt+Ctrl+N"), End()

#define SX_HELP_POPUP                                                                                        \
    Pop("&Help"), Item(cmd::HelpTopics, "Scorix &Help topics"),                                              \
        Item(cmd::HelpGettingStarted, "&Getting started"), Item(cmd::HelpEditing, "&Editing commands"),      \
        Item(cmd::HelpSearch, "&Search for help on..."),                                                     \
        Item(cmd::HelpCommandList, "&Command list...\tCtrl+F1"), Item(cmd::HelpUsing, "&Using Help"), Sep(), \
        Item(cmd::HelpTipOfTheDay, "Ti&p of the day..."), Sep(), Item(cmd::HelpAbout, "&About Scorix..."),   \
        End()

#define SX_OPTIONS_POPUP                                                                                     \
    Pop("&Options"), Item(cmd::ViewToolbars, "&Tool bars..."),                                               \
        Item(cmd::ViewGlobalPreferences, "&Global preferences..."),                                          \
        Item(cmd::ViewColourScheme, "&Colour scheme..."),                                                    \
        Item(cmd::ViewKeyboardShortcuts, "&Keyboard shortcuts..."), Sep(),                                   \
        Item(cmd::MidiConnectionIn, "MIDI i&n connection"),                                                  \
        Item(cmd::MidiConnectionOut, "MIDI o&ut connection"), Item(cmd::MidiDevices, "MIDI &devices..."), End()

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

const MenuEntry kScoreWindowMenu[] = {
    Pop("&File"),
    Item(cmd::FileNew, "&New...\tCtrl+N"),
    Item(cmd::FileOpen, "&Open..."),
    Item(cmd::FileClose, "&Close"),
    Item(cmd::FileSave, "&Save\tCtrl+S"),
    Item(cmd::FileSaveAs, "Save &as..."),
    Item(cmd::FileSaveTemplate, "Save as &template..."),
    Item(cmd::FileDuplicate, "D&uplicate..."),
    Sep(),
    SX_IMPORT_POPUP,
    Item(cmd::MidiSave, "Save as &MIDI file"),
    Item(cmd::MidiSaveAs, "Save as MIDI file a&s..."),
    Sep(),
    Item(cmd::FilePrint, "&Print..."),
    Item(cmd::FilePrintPreview, "Print pre&view"),
    Item(cmd::FilePrintSetup, "P&rint setup..."),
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
    Item(cmd::Delete, "&Delete\tDel"),
    Sep(),
    Item(cmd::EditBarsInsert, "&Insert bars..."),
    Item(cmd::EditBarsDelete, "De&lete bars"),
    Item(cmd::EditBarsCut, "Cut &bars\tCtrl+Shift+X"),
    Item(cmd::EditInsert, "Insert &space\tIns"),
    Pop("&Spacing"),
    Item(32785, "&Insert\tIns"),
    Item(32784, "&Delete\tDel"),
    Item(32841, "Compress &end"),
    End(),
    Item(cmd::EditBeatInsert, "Insert b&eat"),
    Item(cmd::EditBeatDelete, "Delete bea&t"),
    Sep(),
    Item(cmd::EditImageCopy, "Copy &image\tCtrl+Shift+C"),
    Item(cmd::EditPrintImageCopy, "Copy print i&mage...\tAlt+Ctrl+C"),
    Sep(),
    Item(cmd::EditSelectStaves, "Select all st&aves\tF9"),
    Item(cmd::EditSelectAll, "Select &whole piece"),
    Item(cmd::EditSelectOneStrand, "Block in &one strand"),
    Item(cmd::EditSelectAllStrands, "Block in all st&rands"),
    Item(cmd::MoveToBar, "&Go to bar...\tCtrl+G"),
    End(),

    Pop("&Note"),
    Item(cmd::NoteEnter, "&Enter note\tSpace"),
    Item(cmd::RestEnter, "Enter &rest\tShift+Space"),
    Sep(),
    Item(cmd::EntryShorter, "Entry note s&horter\tW"),
    Item(cmd::EntryLonger, "Entry note &longer\tX"),
    Item(cmd::EntryFlatten, "&Flatten\t-"),
    Item(cmd::EntrySharpen, "&Sharpen\t+"),
    Sep(),
    Item(cmd::NoteDot, "&Dot\t'"),
    Item(cmd::NoteDoubleDot, "Dou&ble dot\t\""),
    Item(cmd::NoteShowAccidental, "&Accidental\tA"),
    Item(cmd::NoteOctaveUp, "Octave &up\tShift+O"),
    Item(cmd::NoteOctaveDown, "Octave do&wn\tO"),
    Item(cmd::NotePitch, "&Pitch..."),
    Item(cmd::NoteEnharmonic, "E&nharmonic\tShift+E"),
    Item(cmd::NoteConvertToNote, "Convert to n&ote\tF12"),
    Item(cmd::NoteConvertToRest, "Convert to res&t\tShift+F12"),
    Sep(),
    Item(cmd::Tie, "T&ie\tT"),
    Item(cmd::TieStyle, "Tie..."),
    Item(cmd::TieInvert, "Invert tie\tCtrl+T"),
    Item(cmd::PhraseMark, "&Phrase mark\tL"),
    Item(cmd::PhraseMarkBelow, "Phrase mark below\tShift+L"),
    Item(cmd::TailJoin, "&Join\tJ"),
    Item(cmd::TailInvert, "In&vert\tI"),
    Item(cmd::TailDefaultDirection, "Default direction\tShift+I"),
    Item(cmd::TailFlipNoteHead, "Flip note head\tShift+F5"),
    Sep(),
    Pop("&Rhythm"),
    Item(cmd::NoteSplit, "&Split note\t#"),
    Item(cmd::NoteSplitShortLong, "Sp&lit note short-long\t\\"),
    Item(cmd::NoteSplitLongShort, "Spl&it note long-short\t`"),
    Item(cmd::NoteMerge, "&Merge notes\tM"),
    Item(cmd::NoteTriplet, "&Triplet\tCtrl+3"),
    Item(cmd::NoteDoublet, "&Doublet\tCtrl+2"),
    Item(cmd::NoteMultiplet, "M&ultiplet...\tCtrl+7"),
    Item(cmd::NoteRemoveMultiplet, "&Remove multiplet\tShift+M"),
    End(),
    Pop("Arti&culation"),
    Item(cmd::NoteAccent, "&Accent\t^"),
    Item(cmd::NoteStaccato, "&Staccato\t."),
    Item(cmd::NoteTenuto, "&Tenuto\t_"),
    Item(cmd::NoteAttack, "A&ttack\t>"),
    Item(cmd::NotePause, "&Pause"),
    Item(33120, "&Open"),
    Item(33121, "Close&d"),
    Sep(),
    Item(32816, "Acc&ent (below)"),
    Item(32817, "Attac&k (below)"),
    Item(32818, "Sta&ccato (stem) "),
    Item(32819, "Ten&uto (stem)"),
    Item(32820, "Pause (belo&w)"),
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
    Pop("Or&nament"),
    Item(cmd::NoteGraceNote, "&Grace note\tAlt+Ctrl+A"),
    Item(cmd::NoteAppoggiatura, "&Appoggiatura"),
    Item(cmd::OrnamentTrill, "&Trill"),
    Item(cmd::OrnamentMordent, "&Mordent"),
    Item(cmd::OrnamentInvertedMordent, "&Inverted mordent"),
    Item(cmd::OrnamentTurn, "T&urn"),
    Item(cmd::OrnamentInvertedTurn, "I&nverted turn"),
    Pop("&Reiteration"),
    Item(cmd::OrnamentReiteration0, "&0 "),
    Item(cmd::OrnamentReiteration1, "&1 /"),
    Item(cmd::OrnamentReiteration2, "&2 //"),
    Item(cmd::OrnamentReiteration3, "&3 ///"),
    End(),
    End(),
    Pop("&Head"),
    Item(cmd::NoteHeadNormal, "&Normal"),
    Item(cmd::NoteHeadCross, "&Cross"),
    Item(cmd::NoteHeadDiamond, "&Diamond"),
    Item(cmd::NoteHeadDiamondCross, "Diamond c&ross"),
    Item(cmd::NoteCueNote, "C&ue note"),
    End(),
    Sep(),
    Item(cmd::Text, "Te&xt...\tCtrl+Q"),
    Item(cmd::ItemProperties, "Pr&operties...\tAlt+Enter"),
    Item(cmd::ItemOffset, "O&ffset...\tAlt+Ctrl+Enter"),
    Item(cmd::ItemHide, "&Hide/show...\tCtrl+Shift+H"),
    End(),

    Pop("&Bar"),
    Item(cmd::BarlineInsert, "&Bar line\t|"),
    Item(cmd::BarlineRepeat, "&Repeat\t:"),
    Item(cmd::BarlineStyleFinal, "&Final bar line"),
    Item(cmd::BarlineFirstTime, "F&irst time\t["),
    Item(cmd::BarlineSecondTime, "S&econd time\t]"),
    Item(cmd::BarlineNumber, "&Number\tN"),
    Item(cmd::BarlineRehearsalMark, "Re&hearsal mark"),
    Sep(),
    Item(cmd::BarWholeBarRest, "&Whole bar rest\tShift+R"),
    Item(cmd::BarsRest, "n bars res&t\tCtrl+Shift+R"),
    Item(cmd::BarWholeBarRepeat, "Whole bar re&peat\tR"),
    Item(cmd::BarPad, "Pa&d with rests\tCtrl+Shift+F12"),
    Item(cmd::BarCompress, "&Compress bar\tCtrl+Del"),
    Sep(),
    Item(cmd::BarAccidentals, "&Accidentals\tCtrl+A"),
    Item(cmd::BarOctaveUp, "Octave &up\tCtrl+Shift+O"),
    Item(cmd::BarOctaveDown, "Octave d&own\tCtrl+O"),
    Item(cmd::BarTailsJoin, "&Join tails\tCtrl+J"),
    Item(cmd::BarTailsInvert, "&Invert tails\tCtrl+I"),
    Item(cmd::BarTailsDefault, "Default tail directions\tCtrl+Shift+I"),
    End(),

    Pop("&Score"),
    Item(cmd::ScoreClef, "&Clef..."),
    Item(cmd::ScoreKeySignature, "&Key signature..."),
    Item(cmd::ScoreTimeSignature, "&Time signature..."),
    Item(cmd::ScoreTempo, "T&empo..."),
    Pop("S&ymbol"),
    Item(cmd::SymbolBowDown, "&Down bow"),
    Item(cmd::SymbolBowUp, "&Up bow"),
    Item(cmd::SymbolPedal, "&Pedal"),
    Item(cmd::SymbolPedalOff, "Pedal &off"),
    Item(cmd::SymbolBreak, "&Break //"),
    Item(cmd::SymbolTempo, "&Tempo"),
    End(),
    Pop("Style o&ptions"), Item(cmd::StyleClefs, "Cle&fs"), End(),
    Item(cmd::ScoreInstrument, "&Instrument..."),
    Item(cmd::ScoreStaveType, "Stave t&ype..."),
    Item(cmd::ScoreTranspose, "Tra&nspose piece...\tCtrl+K"),
    Item(cmd::ScoreWrittenPitch, "&Written pitch"),
    Pop("Concert &octave"), Item(cmd::ConcertOctaveUp, "&Up"), Item(cmd::ConcertOctaveDown, "&Down"), End(),
    Sep(),
    Item(cmd::ScoreSeparate, "&Separate strands\t%"),
    Item(cmd::ScoreCombine, "C&ombine strands\t{"),
    Item(cmd::LyricLineAdd, "Add &lyric line"),
    Item(cmd::LyricLineRemove, "&Remove lyric line"),
    Item(cmd::LyricLineMoveUp, "Move lyric line &up"),
    Item(cmd::LyricLineMoveDown, "Move lyric line &down"),
    Sep(),
    Item(cmd::ChordSymbol, "New c&hord\tF11"),
    Item(cmd::ChordSymbolFromList, "Select chor&d\tShift+F11"),
    Item(cmd::ChordSymbolCurrent, "&Chord symbol\t$"),
    Item(cmd::ChordSymbolRepeat, "Chord repeat\t/"),
    Item(cmd::ChordSymbolStyle, "Chord symbols...\tAlt+Ctrl+F11"),
    End(),

    Pop("&Layout"),
    Item(cmd::LayoutPageFormat, "&Page format..."),
    Item(cmd::ScoreLayout, "&Score layout...\t}"),
    Item(cmd::LayoutTitles, "&Titles...\tCtrl+Shift+Q"),
    Item(cmd::LayoutMusicFont, "&Music font..."),
    Item(cmd::LayoutBarNumbering, "&Bar numbering..."),
    Sep(),
    Item(cmd::LayoutLineBreak, "&Line break"),
    Item(cmd::LayoutMusicBreak, "M&usic break"),
    Item(cmd::LayoutJustifyLeft, "Justify &left"),
    Item(cmd::LayoutJustifyFull, "Justify &full"),
    Item(cmd::LayoutReformat, "&Reformat\tAlt+Ctrl+Shift+F5"),
    End(),

    Pop("&View"),
    Item(cmd::ViewZoomIn, "Zoom &in\tShift+F7"),
    Item(cmd::ViewZoomOut, "Zoom &out\tF7"),
    Item(cmd::ViewMusicFont, "Music &font..."),
    Item(cmd::ViewRefresh, "&Refresh\tF5"),
    Item(cmd::ViewVisibleItems, "&Visible music items..."),
    Item(cmd::ViewMidiOptions, "&MIDI options..."),
    Item(cmd::ScoreTuneProperties, "Tune &properties...\tShift+Alt+Enter"),
    Sep(),
    Item(cmd::CaretModeCompound, "&Group caret"),
    Item(cmd::CaretModeSimple, "&Item caret"),
    End(),

    Pop("&Play"),
    Item(cmd::MidiPlay, "Pla&y\tCtrl+F2"),
    Item(cmd::MidiPlayAndTrack, "Play && &track\tF2"),
    Item(cmd::MidiPlayForward, "Play &forward\tCtrl+Shift+F2"),
    Item(cmd::MidiPlayAndTrackForward, "Play && track f&orward\tShift+F2"),
    Sep(),
    Item(cmd::ViewMidiSwing, "&Swing...\tAlt+F2"),
    Item(cmd::MidiMute, "&Mute strand"),
    Item(cmd::MidiUnmute, "&Unmute strands"),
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

std::span<const MenuEntry> MainFrameMenu()
{
    return std::span<const MenuEntry>(kMainFrameMenu, std::size(kMainFrameMenu));
}

std::span<const MenuEntry> ScoreWindowMenu()
{
    return std::span<const MenuEntry>(kScoreWindowMenu, std::size(kScoreWindowMenu));
}
