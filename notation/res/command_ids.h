// The notation program's command ids: the numbers its menus, tool bars,
// shortcuts and message maps use. The numbers are kept as the program has
// always used them (they are stored in the keyboard-shortcut file).
#pragma once

#include <cstdint>

namespace cmd {
using Id = std::uint32_t;

// Keys that belong to the window (caret movement) in the shortcut table.
inline constexpr Id WindowKey = 1;

// File
inline constexpr Id FileNew = 57600;
// These file numbers agree with the standard MFC ids, for example 57601 is 0xE101, the value of
// ID_FILE_OPEN. The ids in the 32000s and 33000s are the program's own.
inline constexpr Id FileOpen = 57601;
inline constexpr Id FileClose = 57602;
inline constexpr Id FileSave = 57603;
inline constexpr Id FileSaveAs = 57604;
inline constexpr Id FilePrintSetup = 57606;
inline constexpr Id FilePrint = 57607;
inline constexpr Id FilePrintPreview = 57609;
// Sixteen slots, so id - 57616 gives an index from 0 to 15. Both ends belong to the range.
inline constexpr Id FileMru1 = 57616; // recent files 57616 to 57631
inline constexpr Id FileMruLast = 57631;
inline constexpr Id AppExit = 57665;
inline constexpr Id FileOpenClipboard = 32858;
inline constexpr Id FileDuplicate = 32863;
inline constexpr Id FileSaveTemplate = 33050;
inline constexpr Id MidiSave = 32859;
inline constexpr Id MidiSaveAs = 32860;
// Six entries, index id - 33043. The range cannot grow upwards, because 33049 is BarWholeBarRepeat
// and 33050 is FileSaveTemplate.
inline constexpr Id FileImport1 = 33043; // import entries 33043 to 33048
inline constexpr Id FileImportLast = 33048;
inline constexpr Id FilePlayIn = 33102;
inline constexpr Id FilePlayInReimport = 33103;

// Edit
inline constexpr Id EditCopy = 57634;
inline constexpr Id EditCut = 57635;
inline constexpr Id EditPaste = 57637;
inline constexpr Id EditSelectAll = 57642;
inline constexpr Id EditUndo = 57643;
inline constexpr Id EditRedo = 57644;
inline constexpr Id EditImageCopy = 32853;
inline constexpr Id EditPrintImageCopy = 33035;
// Insert, delete and cut run on from 32854 to 32856, and the next number, 32857, is already
// MoveToBar.
inline constexpr Id EditBarsInsert = 32854;
inline constexpr Id EditBarsDelete = 32855;
inline constexpr Id EditBarsCut = 32856;
inline constexpr Id EditSelectStaves = 32789;
inline constexpr Id EditSelectOneStrand = 33108;
inline constexpr Id EditSelectAllStrands = 33109;
inline constexpr Id EditInsert = 32782;
inline constexpr Id EditBeatInsert = 33140;
inline constexpr Id EditBeatDelete = 33141;
inline constexpr Id MoveToBar = 32857;
inline constexpr Id Delete = 32786;

// Entry note (the frame's own commands)
inline constexpr Id EntryShorter = 32773;
inline constexpr Id EntryLonger = 32774;
inline constexpr Id EntryFlatten = 32775;
inline constexpr Id EntrySharpen = 32776;
// The offset from 33700 is the note length counted from the longest: 0 is the breve, 3 (33703) the
// crotchet and 7 the hemidemisemiquaver. Handlers that subtract depend on this order.
inline constexpr Id EntryBreve = 33700; // 33700 to 33707: breve to hemidemisemiquaver
inline constexpr Id EntryHemidemisemiquaver = 33707;
// Follows directly after the entry lengths, so a range test for those must end at 33707.
inline constexpr Id NoteBarButton1 = 33708;
inline constexpr Id NoteBarButton2 = 33709;
// These two lie far below the other note commands, so a test for ids from 32771 upwards leaves
// them out.
inline constexpr Id PianoControl1 = 1174;
inline constexpr Id PianoControl2 = 1175;

// Notes
inline constexpr Id NoteEnter = 33023;
inline constexpr Id RestEnter = 33024;
inline constexpr Id NoteDot = 32793;
inline constexpr Id NoteDoubleDot = 32794;
inline constexpr Id NoteShowAccidental = 32788;
inline constexpr Id NoteOctaveUp = 32796;
inline constexpr Id NoteOctaveDown = 32797;
inline constexpr Id NotePitch = 32798;
// Comes just before NoteEnter (33023) and RestEnter (33024) in number, though it is listed apart
// from them.
inline constexpr Id KeyEnter = 33022;
inline constexpr Id NoteConvertToNote = 32799;
inline constexpr Id NoteConvertToRest = 32800;
inline constexpr Id NoteMerge = 32801;
inline constexpr Id NoteSplit = 32802;
inline constexpr Id NoteSplitLongShort = 32803;
inline constexpr Id NoteSplitShortLong = 32804;
// The multiplet commands fill 32806 to 32809; 32810 is TailJoin, so a range over them must stop
// there.
inline constexpr Id NoteMultiplet = 32806;
inline constexpr Id NoteTriplet = 32807;
inline constexpr Id NoteDoublet = 32808;
inline constexpr Id NoteRemoveMultiplet = 32809;
inline constexpr Id TailJoin = 32810;
// The five articulation marks run from 32811 to 32815 without a gap.
inline constexpr Id NoteAccent = 32811;
inline constexpr Id NoteAttack = 32812;
inline constexpr Id NoteStaccato = 32813;
inline constexpr Id NoteTenuto = 32814;
inline constexpr Id NotePause = 32815;
// Sits between NoteDoubleDot (32794) and NoteOctaveUp (32796), so neighbouring numbers do not mean
// related commands.
inline constexpr Id Tie = 32795;
inline constexpr Id TieStyle = 32904;
inline constexpr Id TieInvert = 32960;
inline constexpr Id TailInvert = 32909;
inline constexpr Id TailDefaultDirection = 33014;
inline constexpr Id TailFlipNoteHead = 32935;
inline constexpr Id PhraseMark = 32914;
inline constexpr Id PhraseMarkBelow = 32916;
inline constexpr Id NoteEnharmonic = 33078;
// Two above NoteEnharmonic, not one; 33079 has no name in this list.
inline constexpr Id NoteEnharmonicDefault = 33080;
inline constexpr Id NoteGraceNote = 33087;
inline constexpr Id NoteAppoggiatura = 33116;
inline constexpr Id NoteCueNote = 33117;
// The four head shapes are consecutive, 33058 to 33061, in the order listed.
inline constexpr Id NoteHeadNormal = 33058;
inline constexpr Id NoteHeadCross = 33059;
inline constexpr Id NoteHeadDiamond = 33060;
inline constexpr Id NoteHeadDiamondCross = 33061;
// The digit in the name is id - 33098, so 33101 gives 3. The next number is FilePlayIn.
inline constexpr Id OrnamentReiteration0 = 33098;
inline constexpr Id OrnamentReiteration1 = 33099;
inline constexpr Id OrnamentReiteration2 = 33100;
inline constexpr Id OrnamentReiteration3 = 33101;
// A range from here to OrnamentInvertedTurn (33091) would also take in 33087, which is
// NoteGraceNote. Only 33088 to 33091 are ornaments throughout.
inline constexpr Id OrnamentTrill = 33086;
inline constexpr Id OrnamentMordent = 33088;
inline constexpr Id OrnamentInvertedMordent = 33089;
inline constexpr Id OrnamentTurn = 33090;
inline constexpr Id OrnamentInvertedTurn = 33091;
inline constexpr Id ItemProperties = 33010;
inline constexpr Id ItemHide = 33012;
inline constexpr Id ItemOffset = 33013;
inline constexpr Id Text = 32836;

// Dynamics and hairpins (tool bars)
inline constexpr Id DynamicFz = 32827;
// From here each step of one is one level softer, from fff at 32828 to ppp at 32835, so ff (32829)
// plus 1 is f. DynamicFz, one below, is outside that scale.
inline constexpr Id DynamicFff = 32828;
inline constexpr Id DynamicFf = 32829;
inline constexpr Id DynamicF = 32830;
inline constexpr Id DynamicMf = 32831;
inline constexpr Id DynamicMp = 32832;
inline constexpr Id DynamicP = 32833;
inline constexpr Id DynamicPp = 32834;
inline constexpr Id DynamicPpp = 32835;
// Stands apart from the other three hairpins, which run from 32945 to 32947, so the four cannot be
// tested as one range.
inline constexpr Id HairpinCrescendo = 32932;
inline constexpr Id HairpinDiminuendo = 32945;
inline constexpr Id HairpinSwell = 32946;
inline constexpr Id HairpinFade = 32947;
// Five symbols in a row up to 33021; 33022 is KeyEnter.
inline constexpr Id SymbolBowDown = 33017;
inline constexpr Id SymbolBowUp = 33018;
inline constexpr Id SymbolPedal = 33019;
inline constexpr Id SymbolPedalOff = 33020;
inline constexpr Id SymbolBreak = 33021;

// Bars
inline constexpr Id BarlineInsert = 32821;
inline constexpr Id BarlineRepeat = 32822;
inline constexpr Id BarlineStyleFinal = 32823;
inline constexpr Id BarlineNumber = 32824;
inline constexpr Id BarlineFirstTime = 32825;
inline constexpr Id BarlineSecondTime = 32826;
// Lies outside the run of bar line commands from 32821 to 32826, which is followed directly by the
// dynamics.
inline constexpr Id BarlineRehearsalMark = 33144;
inline constexpr Id BarAccidentals = 32791;
inline constexpr Id BarTailsJoin = 32790;
// One above TailInvert (32909), as BarTailsDefault (33015) is one above TailDefaultDirection
// (33014): the bar version follows the note version.
inline constexpr Id BarTailsInvert = 32910;
inline constexpr Id BarTailsDefault = 33015;
inline constexpr Id BarOctaveUp = 32842;
inline constexpr Id BarOctaveDown = 32843;
inline constexpr Id BarCompress = 32844;
inline constexpr Id BarWholeBarRest = 32845;
inline constexpr Id BarsRest = 32846;
inline constexpr Id BarPad = 32887;
// Borders on the import range, which ends at 33048.
inline constexpr Id BarWholeBarRepeat = 33049;

// Score and layout
inline constexpr Id ScoreClef = 32779;
inline constexpr Id ScoreKeySignature = 32876;
inline constexpr Id ScoreTempo = 32877;
inline constexpr Id ScoreTimeSignature = 33122;
inline constexpr Id ScoreInstrument = 33038;
inline constexpr Id ScoreStaveType = 33119;
inline constexpr Id ScoreTranspose = 33150;
inline constexpr Id StyleClefs = 33147;
inline constexpr Id ConcertOctaveUp = 33040;
inline constexpr Id ConcertOctaveDown = 33041;
inline constexpr Id SymbolTempo = 32896;
inline constexpr Id ScoreWrittenPitch = 33037;
inline constexpr Id QueryPerformance = 32986;
inline constexpr Id ScoreSeparate = 32991;
inline constexpr Id ScoreCombine = 32993;
inline constexpr Id ScoreLayout = 32898;
inline constexpr Id ScoreTuneProperties = 32967;
inline constexpr Id LyricLineAdd = 33124;
// Skips 33125, so the four lyric line commands are not one unbroken run.
inline constexpr Id LyricLineRemove = 33126;
inline constexpr Id LyricLineMoveUp = 33127;
inline constexpr Id LyricLineMoveDown = 33128;
// The chord symbol ids lie in three groups, 33114 to 33115, 33132 to 33133 and 33136 to 33137, so
// each has to be matched by itself.
inline constexpr Id ChordSymbol = 33133;
inline constexpr Id ChordSymbolFromList = 33132;
inline constexpr Id ChordSymbolBold = 33137;
inline constexpr Id ChordSymbolStyle = 33115;
inline constexpr Id ChordSymbolCurrent = 33114;
inline constexpr Id ChordSymbolRepeat = 33136;
inline constexpr Id TextBold = 33129;
inline constexpr Id TextItalic = 33130;
inline constexpr Id TextFontFace = 33131;
inline constexpr Id LayoutPageFormat = 32872;
inline constexpr Id LayoutTitles = 32864;
// Not the same command as ViewMusicFont (32848), despite the similar name.
inline constexpr Id LayoutMusicFont = 32875;
inline constexpr Id LayoutBarNumbering = 33145;
// 33147 is StyleClefs, so the two break commands, 33146 and 33148, are not neighbours.
inline constexpr Id LayoutLineBreak = 33146;
inline constexpr Id LayoutMusicBreak = 33148;
inline constexpr Id LayoutReformat = 32902;
inline constexpr Id LayoutJustifyToggle = 33051;
inline constexpr Id LayoutPrintEmptyStaves = 33057;
// The left setting has the higher number; full justification is 33054.
inline constexpr Id LayoutJustifyLeft = 33055;
inline constexpr Id LayoutJustifyFull = 33054;
inline constexpr Id CaretModeCompound = 32955;
inline constexpr Id CaretModeSimple = 32957;

// View, options and play
inline constexpr Id ViewMusicFont = 32848;
inline constexpr Id ViewZoomIn = 32849;
inline constexpr Id ViewZoomOut = 32850;
// The lowest of the ids in the 32000s.
inline constexpr Id ViewRefresh = 32771;
inline constexpr Id ViewVisibleItems = 32851;
inline constexpr Id ViewToolbars = 32934;
inline constexpr Id ViewGlobalPreferences = 32852;
inline constexpr Id ViewColourScheme = 32976;
inline constexpr Id ViewKeyboardShortcuts = 33112;
inline constexpr Id ViewMidiSwing = 32879;
inline constexpr Id ViewMidiOptions = 32878;
inline constexpr Id MidiPlay = 32861; // play or stop
inline constexpr Id MidiPlayAndTrack = 32862;
inline constexpr Id MidiPlayForward = 33082;
inline constexpr Id MidiPlayAndTrackForward = 33085;
inline constexpr Id MidiConnectionIn = 33106;
inline constexpr Id MidiConnectionOut = 33107;
inline constexpr Id MidiDevices = 33195;
inline constexpr Id MidiMute = 33142;
inline constexpr Id MidiUnmute = 33143;
// The numbering jumps from 33094 to 33096 after the third button, so a button's id cannot be
// computed: 33092 + 3 is 33095, but PlayBack4 is 33096.
inline constexpr Id PlayBack1 = 33092; // play-back bar buttons
inline constexpr Id PlayBack2 = 33093;
inline constexpr Id PlayBack3 = 33094;
inline constexpr Id PlayBack4 = 33096;
inline constexpr Id PlayBack5 = 33097;
inline constexpr Id StructureSizes = 32911;

// Windows
inline constexpr Id WindowTile = 57651;
// Next, previous and close-all are numbered 32881 to 32883, with close-all first, far from
// WindowTile.
inline constexpr Id WindowNext = 32882;
inline constexpr Id WindowPrevious = 32883;
inline constexpr Id WindowCloseAll = 32881;

// Help
inline constexpr Id HelpTipOfTheDay = 122;
inline constexpr Id HelpAbout = 57664;
inline constexpr Id HelpTopics = 57666;
inline constexpr Id HelpUsing = 57668;
inline constexpr Id HelpContext = 57669; // Shift+F1
inline constexpr Id Help = 57670; // F1
inline constexpr Id HelpDefault = 57671;
inline constexpr Id HelpSearch = 32890;
inline constexpr Id HelpEditing = 32891;
inline constexpr Id HelpGettingStarted = 32892;
inline constexpr Id HelpCommandList = 33149;

// Status bar indicators
inline constexpr Id IndicatorBar = 59142;
inline constexpr Id IndicatorPart = 59143;
inline constexpr Id IndicatorStave = 59144;
inline constexpr Id IndicatorLine = 59145;
inline constexpr Id IndicatorPage = 59146;
} // namespace cmd
