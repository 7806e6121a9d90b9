/*
 * Holds two constant tables of the editor's commands and answers lookups on them by id. The first
 * table gives each command its texts and the rule that enables it; the second only pairs the id of
 * a direct command with its kind. IsEditCommandEnabled and CommandStatusText both start from
 * FindEditCommand, so a row in the first table settles what they answer. The enable test takes two
 * facts from its caller, whether a bar line is next to the caret and the result of the command's
 * own test, because the tables hold data and no callbacks. Nothing here changes at run time.
 */
#include "notation/commands/command_table.h"

#include "notation/commands/edit_executor.h"

#include <algorithm>
#include <array>

namespace {

// The id is the only key, since texts repeat: "Octave &up" labels both 32796, which raises notes,
// and 32842, which raises the bar. An & in a label marks the access key of a Windows menu item, so
// it belongs to the text. The mask that follows the rule counts for kFlags and kFlagsAndBarLine
// only; rows with kOwnTest or kAlways are decided without it. Row 32793, for example, has kFlags
// and 0x11, so its enable state is whatever CanExecute(view, 0x11) returns. A new row needs an id
// that is in neither table yet.
constexpr EditCommandEntry kEditCommands[] = {
    { 32872, "&Page format...", "Edit format of page and score", 40531, false, EnableRule::kFlags, 0x1, CommandArea::kViewLayout },
    { 32875, "Music &font...", "Select/resize music font on printed page", 40531, false, EnableRule::kFlags, 0x1, CommandArea::kViewLayout },
    { 33007, "", "Edit the vertical spacing of the score, headers, footers, and titles on page 1", 40531, false, EnableRule::kAlways, 0, CommandArea::kViewLayout },
    { 33008, "", "Edit the vertical spacing of the score, headers, and footers on pages after the first", 40531, false, EnableRule::kAlways, 0, CommandArea::kViewLayout },
    { 33009, "", "Edit the stave width and margins", 40531, false, EnableRule::kAlways, 0, CommandArea::kViewLayout },
    { 33023, "Enter &note", "Enter a note", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kNoteEntry },
    { 33024, "Enter &rest", "Enter a rest", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kNoteEntry },
    { 33025, "", "Space\\Ctrl", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kNoteEntry },
    { 33026, "", "SpaceCtrlShift", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kNoteEntry },
    { 33710, "", "Enter note", 40504, false, EnableRule::kOwnTest, 0, CommandArea::kChordEntry },
    { 32783, "", "", 40531, true, EnableRule::kFlags, 0x1, CommandArea::kViewCommands },
    { 32902, "", "", 40531, true, EnableRule::kFlags, 0x1, CommandArea::kViewCommands },
    { 32799, "&Convert to note", "Convert rest to note", 40518, false, EnableRule::kFlags, 0x11, CommandArea::kRhythm },
    { 32800, "Con&vert to rest", "Convert note to rest", 40511, false, EnableRule::kFlags, 0x11, CommandArea::kRhythm },
    { 32887, "&Pad with rests", "Replace hidden rests in the bar with rests", 40511, false, EnableRule::kFlags, 0x1, CommandArea::kRhythm },
    { 32793, "D&ot", "Dotted note (toggle)", 40504, false, EnableRule::kFlags, 0x11, CommandArea::kRhythm },
    { 32794, "Dou&ble dot", "Double dotted note (toggle)", 40504, false, EnableRule::kFlags, 0x11, CommandArea::kRhythm },
    { 32801, "&Merge notes", "Merge notes/rests either side of caret", 40519, false, EnableRule::kFlags, 0x13, CommandArea::kRhythm },
    { 32809, "&Remove multiplet", "Replace the multiplet with a single note", 40519, false, EnableRule::kFlags, 0x11, CommandArea::kRhythm },
    { 32806, "&Multipl&et...", "Split note into multiplet", 40519, false, EnableRule::kFlags, 0x11, CommandArea::kMultiplets },
    { 32807, "&Triplet", "Split note into triplet", 40519, false, EnableRule::kFlags, 0x11, CommandArea::kMultiplets },
    { 32808, "&Doublet", "Split note into doublet", 40519, false, EnableRule::kFlags, 0x13, CommandArea::kMultiplets },
    { 33062, "", "Multiplet digit with no bracket", 40534, false, EnableRule::kFlags, 0x11, CommandArea::kMultiplets },
    { 33063, "", "Multiplet digit with square bracket", 40534, false, EnableRule::kFlags, 0x11, CommandArea::kMultiplets },
    { 33064, "", "Multiplet digit with round bracket", 40534, false, EnableRule::kFlags, 0x11, CommandArea::kMultiplets },
    { 33711, "", "Toggle digit on multiplet above/below", 40534, false, EnableRule::kOwnTest, 0, CommandArea::kMultiplets },
    { 32802, "S&plit note", "Split note evenly", 40519, false, EnableRule::kFlags, 0x13, CommandArea::kRhythm },
    { 32803, "Spl&it note", "Split note long-short", 40519, false, EnableRule::kFlags, 0x13, CommandArea::kRhythm },
    { 32804, "Sp&lit note", "Split note short-long", 40519, false, EnableRule::kFlags, 0x13, CommandArea::kRhythm },
    { 32790, "&Join tails", "Join the tails in the bar with the default pattern", 40503, false, EnableRule::kFlags, 0x1, CommandArea::kRhythm },
    { 32810, "&Join", "Join tails on notes either side of caret", 40503, false, EnableRule::kFlags, 0x13, CommandArea::kRhythm },
    { 33140, "Ins&ert beat...", "Insert a beat", 40522, true, EnableRule::kFlags, 0x3, CommandArea::kRhythm },
    { 33141, "Delete be&at...", "Delete a beat", 40505, true, EnableRule::kFlags, 0x43, CommandArea::kRhythm },
    { 32821, "&Bar line", "Convert bar line/Insert extra bar line", 40512, false, EnableRule::kFlags, 0x13, CommandArea::kBars },
    { 32822, "&Repeat", "Repeat mark", 40512, false, EnableRule::kFlagsAndBarLine, 0x13, CommandArea::kBars },
    { 32823, "F&inal bar line", "Bar line style at end of piece", 40512, false, EnableRule::kFlagsAndBarLine, 0x13, CommandArea::kBars },
    { 32824, "&Number", "Number a  bar", 40512, false, EnableRule::kFlags, 0x1, CommandArea::kBars },
    { 32825, "&First time", "Start of first time bar", 40514, false, EnableRule::kFlags, 0x13, CommandArea::kBars },
    { 32826, "&Second time", "End of second time bar", 40514, false, EnableRule::kFlags, 0x13, CommandArea::kBars },
    { 33145, "&Bar numbering...", "Automatic bar numbering options", 40531, false, EnableRule::kFlags, 0x1, CommandArea::kBars },
    { 32854, "Insert &bars...", "Insert bars", 40522, false, EnableRule::kOwnTest, 0, CommandArea::kBars },
    { 32855, "&Delete bars", "Expunge selected bars", 40505, false, EnableRule::kFlags, 0x15, CommandArea::kBars },
    { 32856, "Cut b&ars", "Cut selected bars", 40520, false, EnableRule::kFlags, 0x15, CommandArea::kBars },
    { 33144, "Re&hearsal mark", "Rehearsal mark", 40504, false, EnableRule::kOwnTest, 0x3, CommandArea::kBars },
    { 33146, "&Line break", "Hard line break", 40531, false, EnableRule::kFlags, 0x53, CommandArea::kBars },
    { 33148, "&Music break", "Line break and restart music", 40531, false, EnableRule::kFlags, 0x53, CommandArea::kBars },
    { 32845, "&Whole bar rest", "Convert rests to whole bar rest", 40529, false, EnableRule::kOwnTest, 0, CommandArea::kBars },
    { 33049, "Whole bar &repeat", "Repeat bar symbol", 40538, false, EnableRule::kFlags, 0x1, CommandArea::kBars },
    { 32846, "&n bars rest", "Show rests as n bars rest", 40513, false, EnableRule::kFlags, 0x1, CommandArea::kBars },
    { 32885, "", "", 40505, true, EnableRule::kFlags, 0x1, CommandArea::kBars },
    { 32844, "&Compress bar", "Remove excess space from bar", 40507, false, EnableRule::kFlags, 0x1, CommandArea::kBars },
    { 32788, "&Accidental", "Show optional accidental", 40508, false, EnableRule::kFlags, 0x211, CommandArea::kAccidentals },
    { 32791, "&Accidentals", "Accidental visibility in bar", 40508, false, EnableRule::kFlags, 0x201, CommandArea::kAccidentals },
    { 33078, "&Enharmonic", "Toggle enharmonic", 40540, false, EnableRule::kFlags, 0x111, CommandArea::kPitch },
    { 33080, "En&harmonic default", "Choose best enharmonic", 40540, false, EnableRule::kFlags, 0x111, CommandArea::kPitch },
    { 33081, "&Enharmonic default", "Use default enharmonics in the bar", 40540, false, EnableRule::kFlags, 0x101, CommandArea::kPitch },
    { 32796, "Octave &up", "Raise note(s) one octave", 40523, false, EnableRule::kFlags, 0x11, CommandArea::kPitch },
    { 32797, "Octave &down", "Lower note(s) one octave", 40523, false, EnableRule::kFlags, 0x11, CommandArea::kPitch },
    { 32798, "&Pitch...", "Change pitch of note(s)", 40523, false, EnableRule::kFlags, 0x11, CommandArea::kPitch },
    { 32842, "Octave &up", "Raise the octave of the bar", 40523, false, EnableRule::kFlags, 0x201, CommandArea::kPitch },
    { 32843, "Octave &down", "Lower the octave of the bar", 40523, false, EnableRule::kFlags, 0x201, CommandArea::kPitch },
    { 33022, "", "Enter", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kPitch },
    { 33086, "&Trill", "Add trill to note", 40541, false, EnableRule::kFlags, 0x213, CommandArea::kNoteAttributes },
    { 33087, "&Grace note", "Add a grace note (acciaccatura)", 40541, false, EnableRule::kFlags, 0x213, CommandArea::kNoteAttributes },
    { 33088, "&Mordent", "Add mordent to note", 40541, false, EnableRule::kFlags, 0x213, CommandArea::kNoteAttributes },
    { 33089, "&Inverted mordent", "Add inverted mordent to note", 40541, false, EnableRule::kFlags, 0x213, CommandArea::kNoteAttributes },
    { 33090, "T&urn", "Add turn to note", 40541, false, EnableRule::kFlags, 0x213, CommandArea::kNoteAttributes },
    { 33091, "In&verted turn", "Add inverted turn to note", 40541, false, EnableRule::kFlags, 0x213, CommandArea::kNoteAttributes },
    { 33116, "A&ppoggiatura", "Add an appoggiatura", 40541, false, EnableRule::kFlags, 0x213, CommandArea::kNoteAttributes },
    { 32935, "&Flip note head", "Arrange the notes on a chord", 40518, false, EnableRule::kFlags, 0x211, CommandArea::kNoteAttributes },
    { 33058, "", "Standard note heads", 40539, false, EnableRule::kFlags, 0x11, CommandArea::kNoteAttributes },
    { 33059, "", "Cross heads on black notes", 40539, false, EnableRule::kFlags, 0x11, CommandArea::kNoteAttributes },
    { 33060, "", "Diamond note heads", 40539, false, EnableRule::kFlags, 0x11, CommandArea::kNoteAttributes },
    { 33061, "", "Diamond and cross note heads", 40539, false, EnableRule::kFlags, 0x11, CommandArea::kNoteAttributes },
    { 33117, "", "Cue notes toggle", 40539, false, EnableRule::kFlags, 0x11, CommandArea::kNoteAttributes },
    { 32909, "&Invert", "Invert the stem on the note/chord", 40504, false, EnableRule::kFlags, 0x211, CommandArea::kNoteAttributes },
    { 32910, "&Invert tails", "Invert stems in the bar", 40504, false, EnableRule::kFlags, 0x201, CommandArea::kNoteAttributes },
    { 33014, "&Default direction", "Set default tail direction", 40504, false, EnableRule::kFlags, 0x11, CommandArea::kNoteAttributes },
    { 33015, "De&fault tail directions", "Set default tail directions", 40504, false, EnableRule::kFlags, 0x1, CommandArea::kNoteAttributes },
    { 33098, "&0 ", "No strokes through stem", 40542, false, EnableRule::kFlags, 0x211, CommandArea::kNoteAttributes },
    { 33099, "&1 /", "1 stroke through stem", 40542, false, EnableRule::kFlags, 0x211, CommandArea::kNoteAttributes },
    { 33100, "&2 //", "2 strokes through stem", 40542, false, EnableRule::kFlags, 0x211, CommandArea::kNoteAttributes },
    { 33101, "&3 ///", "3 strokes through stem", 40542, false, EnableRule::kFlags, 0x211, CommandArea::kNoteAttributes },
    { 32786, "", "", 40505, true, EnableRule::kFlags, 0x1, CommandArea::kClipboard },
    { 57635, "Cu&t", "Cut the selection and put it on the Clipboard", 40520, false, EnableRule::kOwnTest, 0, CommandArea::kClipboard },
    { 57637, "&Paste", "Insert Clipboard contents", 40521, false, EnableRule::kOwnTest, 0, CommandArea::kClipboard },
    { 32795, "&Tie", "Tie notes", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 32904, "T&ie...", "Select tie style", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 32960, "&Invert tie", "Invert tie", 40504, false, EnableRule::kFlags, 0x213, CommandArea::kTiesAndCurves },
    { 33712, "", "Tie over", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 33713, "", "Tie under", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 33714, "", "Tie chord", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 33715, "", "Tie chord", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 33716, "", "Tie chord (all bows up)", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 33717, "", "Tie chord (all bows down)", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 33718, "", "Tie chord (top and bottom)", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 33719, "", "Untie", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 33720, "", "Tie over", 40504, false, EnableRule::kAlways, 0, CommandArea::kTiesAndCurves },
    { 33721, "", "Tie under", 40504, false, EnableRule::kAlways, 0, CommandArea::kTiesAndCurves },
    { 33722, "", "Tie chord", 40504, false, EnableRule::kAlways, 0, CommandArea::kTiesAndCurves },
    { 33723, "", "Tie chord", 40504, false, EnableRule::kAlways, 0, CommandArea::kTiesAndCurves },
    { 33724, "", "Tie chord (all bows up)", 40504, false, EnableRule::kAlways, 0, CommandArea::kTiesAndCurves },
    { 33725, "", "Tie chord (all bows down)", 40504, false, EnableRule::kAlways, 0, CommandArea::kTiesAndCurves },
    { 33726, "", "Tie chord (top and bottom)", 40504, false, EnableRule::kAlways, 0, CommandArea::kTiesAndCurves },
    { 33727, "", "Untie notes", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kTiesAndCurves },
    { 32914, "&Phrase mark", "Insert/remove phrase mark (above)", 40532, false, EnableRule::kFlags, 0x21d, CommandArea::kTiesAndCurves },
    { 32916, "Phrase mark &below", "Insert/remove phrase mark (below)", 40532, false, EnableRule::kFlags, 0x21d, CommandArea::kTiesAndCurves },
    { 32782, "", "Insert space before caret", 40507, false, EnableRule::kOwnTest, 0, CommandArea::kSpacing },
    { 32784, "&Delete", "Delete space at the caret", 40507, false, EnableRule::kFlags, 0x1, CommandArea::kSpacing },
    { 32785, "&Insert", "Insert space between items", 40507, false, EnableRule::kOwnTest, 0, CommandArea::kSpacing },
    { 32779, "&Clef...", "Edit or insert clef", 40515, true, EnableRule::kFlags, 0x11, CommandArea::kSignatures },
    { 33147, "Cle&fs", "Clef style", 40543, false, EnableRule::kFlags, 0x1, CommandArea::kSignatures },
    { 32876, "&Key...", "Edit/change key", 40516, true, EnableRule::kFlags, 0x13, CommandArea::kSignatures },
    { 33150, "Trans&pose piece...", "Transpose to a different key", 40516, true, EnableRule::kFlags, 0x1, CommandArea::kSignatures },
    { 33122, "Time si&gnature...", "Edit/change time signature", 40517, true, EnableRule::kFlags, 0x11, CommandArea::kSignatures },
    { 32877, "&Tempo...", "Edit/change tempo", 40526, false, EnableRule::kFlags, 0x11, CommandArea::kSignatures },
    { 32896, "&Tempo", "Insert current tempo marking", 40504, false, EnableRule::kFlags, 0x11, CommandArea::kSignatures },
    { 33038, "&Instrument...", "Instrument and transposition of part", 40536, false, EnableRule::kFlags, 0x11, CommandArea::kStavesAndParts },
    { 33040, "&Up", "Show one octave higher on a concert pitch score", 40537, false, EnableRule::kFlags, 0x1001, CommandArea::kStavesAndParts },
    { 33041, "&Down", "Show one octave lower on a concert pitch score", 40537, false, EnableRule::kFlags, 0x1001, CommandArea::kStavesAndParts },
    { 33119, "&Stave...", "Edit stave type", 40530, false, EnableRule::kFlags, 0x11, CommandArea::kStavesAndParts },
    { 33135, "", "Chord rhythm visibility", 40530, false, EnableRule::kFlags, 0x411, CommandArea::kStavesAndParts },
    { 32898, "Score &layout...", "Edit score properties", 40530, false, EnableRule::kFlags, 0x11, CommandArea::kStavesAndParts },
    { 32991, "Sep&arate strands", "Put strands (parts) on separate staves", 40530, false, EnableRule::kOwnTest, 0, CommandArea::kStavesAndParts },
    { 32993, "Com&bine strands", "Combine strands from two staves onto a single stave", 40530, false, EnableRule::kOwnTest, 0, CommandArea::kStavesAndParts },
    { 33010, "P&roperties...", "View item properties", 40535, false, EnableRule::kFlags, 0x1, CommandArea::kItemProperties },
    { 33012, "&Hide/show...", "Hide or show when printing?", 40535, false, EnableRule::kFlags, 0x51, CommandArea::kItemProperties },
    { 33013, "&Offset...", "Fine scale horizontal offset", 40535, false, EnableRule::kFlags, 0x11, CommandArea::kItemProperties },
    { 32878, "&MIDI options...", "Edit MIDI options at the start", 40524, false, EnableRule::kFlags, 0x1, CommandArea::kStavesAndParts },
    { 32879, "&Swing...", "Edit swing style at start", 40525, false, EnableRule::kFlags, 0x1, CommandArea::kStavesAndParts },
    { 33129, "", "Bold text", 40546, false, EnableRule::kFlags, 0x21, CommandArea::kText },
    { 33130, "", "Italic text", 40546, false, EnableRule::kFlags, 0x21, CommandArea::kText },
    { 33131, "", "Set text font face", 40546, false, EnableRule::kFlags, 0x21, CommandArea::kText },
    { 33124, "&Add lyric line", "Add lyric line", 40545, false, EnableRule::kFlags, 0x1, CommandArea::kText },
    { 33126, "&Remove lyric line", "Remove lyric line", 40545, false, EnableRule::kOwnTest, 0, CommandArea::kText },
    { 33127, "Move lyric line &up", "Move lyric line up", 40545, false, EnableRule::kOwnTest, 0, CommandArea::kText },
    { 33128, "Move lyric line &down", "Move lyric line down", 40545, false, EnableRule::kOwnTest, 0, CommandArea::kText },
    { 32836, "Te&xt...", "Enter text item", 40528, false, EnableRule::kFlags, 0x11, CommandArea::kText },
    { 32864, "&Titles...", "Titles, headers and footers", 40527, false, EnableRule::kFlags, 0x1, CommandArea::kText },
    { 33000, "", "Enter/edit composer credit", 40527, false, EnableRule::kAlways, 0, CommandArea::kText },
    { 33001, "", "Enter reference string", 40527, false, EnableRule::kAlways, 0, CommandArea::kText },
    { 33002, "", "Enter/edit header on first page", 40527, false, EnableRule::kAlways, 0, CommandArea::kText },
    { 33003, "", "View/edit item properties/nItem properties", 40527, false, EnableRule::kAlways, 0, CommandArea::kText },
    { 33004, "", "Enter/edit footer on first page", 40527, false, EnableRule::kAlways, 0, CommandArea::kText },
    { 33005, "", "Enter/edit footer on 2nd and subsequent pages", 40527, false, EnableRule::kAlways, 0, CommandArea::kText },
    { 33006, "", "Enter/edit the title of the piece on the first page", 40527, false, EnableRule::kAlways, 0, CommandArea::kText },
    { 33114, "&Chord symbol", "Enter chord symbol", 40504, false, EnableRule::kFlags, 0x13, CommandArea::kText },
    { 33115, "&Chord symbols", "Chord symbol style", 40543, false, EnableRule::kFlags, 0x1, CommandArea::kText },
    { 33136, "Chord repeat", "Repeat chord", 40504, false, EnableRule::kFlags, 0x1, CommandArea::kText },
    { 33137, "", "Bold chord name", 40546, false, EnableRule::kFlags, 0x1, CommandArea::kText },
};

// These rows give no text, rule or mask. The few status texts come from the switch in
// CommandStatusText, and the enable state comes from DirectEditCommandEnabled in the bindings.
// Several ids can share one kind, as 32849 and 32850 share kZoom, so code that acts on a row needs
// the id as well as the kind. No id here is also in kEditCommands, and that has to stay so:
// CommandStatusText would take the text of the edit row first, and IsEditCommandEnabled would
// start to answer for the id.
constexpr DirectCommandEntry kDirectCommands[] = {
    { 32775, DirectCommand::kAccidentalStep },
    { 32776, DirectCommand::kAccidentalStep },
    { 32811, DirectCommand::kArticulation },
    { 32812, DirectCommand::kArticulation },
    { 32813, DirectCommand::kArticulation },
    { 32814, DirectCommand::kArticulation },
    { 32815, DirectCommand::kArticulation },
    { 32816, DirectCommand::kArticulation },
    { 32817, DirectCommand::kArticulation },
    { 32818, DirectCommand::kArticulation },
    { 32819, DirectCommand::kArticulation },
    { 32820, DirectCommand::kArticulation },
    { 33120, DirectCommand::kArticulation },
    { 33121, DirectCommand::kArticulation },
    { 32827, DirectCommand::kDynamic },
    { 32828, DirectCommand::kDynamic },
    { 32829, DirectCommand::kDynamic },
    { 32830, DirectCommand::kDynamic },
    { 32831, DirectCommand::kDynamic },
    { 32832, DirectCommand::kDynamic },
    { 32833, DirectCommand::kDynamic },
    { 32834, DirectCommand::kDynamic },
    { 32835, DirectCommand::kDynamic },
    { 32932, DirectCommand::kHairpin },
    { 32945, DirectCommand::kHairpin },
    { 32946, DirectCommand::kHairpin },
    { 32947, DirectCommand::kHairpin },
    { 33017, DirectCommand::kSymbol },
    { 33018, DirectCommand::kSymbol },
    { 33019, DirectCommand::kSymbol },
    { 33020, DirectCommand::kSymbol },
    { 33021, DirectCommand::kSymbol },
    { 33142, DirectCommand::kSymbol },
    { 33143, DirectCommand::kSymbol },
    { 32789, DirectCommand::kBlockScope },
    { 33108, DirectCommand::kBlockScope },
    { 33109, DirectCommand::kBlockScope },
    { 57642, DirectCommand::kSelectWholePiece },
    { 32857, DirectCommand::kGoToBar },
    { 32964, DirectCommand::kEndBlock },
    { 33051, DirectCommand::kJustification },
    { 33054, DirectCommand::kJustification },
    { 33055, DirectCommand::kJustification },
    { 33057, DirectCommand::kPrintEmptyStaves },
    { 33125, DirectCommand::kContextMenu },
    { 32841, DirectCommand::kCompressEnd },
    { 57634, DirectCommand::kCopy },
    { 32848, DirectCommand::kScreenMusicFont },
    { 32849, DirectCommand::kZoom },
    { 32850, DirectCommand::kZoom },
    { 57607, DirectCommand::kPrint },
    { 57609, DirectCommand::kPrint },
    { 33035, DirectCommand::kCopyPrintImage },
    { 33037, DirectCommand::kWrittenPitch },
    { 32863, DirectCommand::kDuplicateParts },
    { 57606, DirectCommand::kPrintSetup },
    { 33132, DirectCommand::kChordSymbolChooser },
    { 33133, DirectCommand::kChordSymbolChooser },
};

} // namespace

// The span refers to the array itself, without a copy, and runs in table order. The array is
// constexpr at namespace scope, so the span and pointers to its rows stay valid for the whole run
// of the program.
std::span<const EditCommandEntry> EditCommandTable() { return kEditCommands; }

// Rows of one kind are separate elements, so a caller that walks the span meets kHairpin four
// times, with the ids 32932, 32945, 32946 and 32947. A caller that wants one entry per kind has to
// merge them itself.
std::span<const DirectCommandEntry> DirectCommandTable() { return kDirectCommands; }

// Gives a pointer into kEditCommands, which the caller must not free, or null for an id without a
// row. Direct commands count as having no row: 57635 (Cut) finds its entry, while 57634 (Copy)
// gives null because it stands in the direct table. The pointer has to be tested before it is
// read, as both users below do.
const EditCommandEntry* FindEditCommand(int id)
{
    // A linear search from the front, so the rows need no order by id. They have none: 33026 is
    // followed by 33710 and then by 32783, so a binary search would miss rows. If one id had two
    // rows, only the first would be found and the second would have no effect on texts or
    // enabling.
    const auto it = std::find_if(std::begin(kEditCommands), std::end(kEditCommands),
        [id](const EditCommandEntry& e) { return e.id == id; });
    // The end test has to come first, because the end iterator points past the last row and must
    // not be dereferenced. For a row that was found, &*it is the address of the row in the table
    // and not of a temporary copy.
    return it == std::end(kEditCommands) ? nullptr : &*it;
}

// Null means only that the id is not in the direct table: 32793 (the dot) gives null here and a
// row from FindEditCommand. A row in turn does not say that the command can run, since
// HasDirectEditCommand in the bindings answers that from its own tests and does not look at this
// table.
const DirectCommandEntry* FindDirectCommand(int id)
{
    // Rows of one kind mostly stand together but their ids do not rise steadily, as 33120 and
    // 33121 come before 32827. The search therefore compares ids row by row and relies on no
    // ranges.
    const auto it = std::find_if(std::begin(kDirectCommands), std::end(kDirectCommands),
        [id](const DirectCommandEntry& e) { return e.id == id; });
    // The result points at the constant row itself, so it may be kept, but the row cannot be
    // changed through it.
    return it == std::end(kDirectCommands) ? nullptr : &*it;
}

// Answers for both sorts of command: the edit table is asked first, then the seven direct ids in
// the switch. The result is never null, as a missing text is given as an empty string. An empty
// result therefore does not tell an unknown id from a known command without a text, such as 32786;
// use the two Find functions for that. The text is a constant of the program, and the caller does
// not own it.
const char* CommandStatusText(int id)
{
    // A row ends the search even when its text is empty, so 32783 returns its empty text from here
    // and does not reach the switch. The text of an edit command has to be changed in its row; a
    // case for it below would have no effect.
    if (const EditCommandEntry* entry = FindEditCommand(id))
        return entry->statusText;
    // The direct table gives no texts, so the direct commands that have one get it here. A direct
    // command added to the table without a case still compiles and simply has no status text:
    // 57634, for example, runs to the default and gives an empty string.
    switch (id) {
    case 33037:
        return "Show at written or concert pitch";
    case 32863:
        return "Duplicate some or all parts";
    // The two zoom ids have the same kind in the direct table, so only the id can tell in from
    // out, and a switch on the kind could not give these two texts.
    case 32849:
        return "Zoom in";
    case 32850:
        return "Zoom out";
    case 32848:
        return "Select/resize music font on screen";
    // 57607 and 57609 are a pair of the same sort: both are listed as kPrint, but one prints and
    // the other displays pages, so each needs its own text.
    case 57607:
        return "Print the active document";
    case 57609:
        return "Display full pages";
    // Direct commands without a case and ids that are in neither table both end here. Returning an
    // empty string instead of null lets the caller use the result as text without a test.
    default:
        return "";
    }
}

// The caller works out barLineNextToCaret and ownTest beforehand, the latter with
// EditCommandOwnTest for a kOwnTest row. Each is read for one rule only, so its value does not
// matter for rows with another rule. For example, 32821 and 32822 both have the mask 0x13, but
// 32821 has kFlags and 32822 has kFlagsAndBarLine. When CanExecute(view, 0x13) is true and no bar
// line is next to the caret, 32821 is enabled and 32822 is not.
bool IsEditCommandEnabled(const EditView& view, int id, bool barLineNextToCaret, bool ownTest)
{
    const EditCommandEntry* entry = FindEditCommand(id);
    // An id outside the edit table counts as disabled, and that includes the direct commands:
    // 57634 gives false here whatever is selected, so its state has to be asked from
    // DirectEditCommandEnabled. The early return also keeps the reads of entry below from going
    // through a null pointer.
    if (entry == nullptr)
        return false;
    // There is no default case, so a compiler that checks switches over enumerations can warn when
    // EnableRule gains a value that is not handled here.
    switch (entry->rule) {
    // The mask goes to CanExecute as it stands in the row, and neither of the caller's two facts
    // is read. Related commands can still differ: 33078 passes 0x111 and 33081, the enharmonic
    // command for the bar, passes 0x101.
    case EnableRule::kFlags:
        return CanExecute(view, entry->enableFlags);
    // Both conditions must hold, so a bar line beside the caret cannot enable a command that the
    // mask refuses. The rule is used by 32822 (repeat mark) and 32823 (final bar line).
    case EnableRule::kFlagsAndBarLine:
        return CanExecute(view, entry->enableFlags) && barLineNextToCaret;
    // CanExecute is not called for these rows, so the test passed in has to cover general
    // conditions such as playback itself. The test for inserting space in the bindings does this
    // by asking for kNotPlaying.
    case EnableRule::kOwnTest:
        return ownTest;
    // The state of the view is not looked at, so 33000 is enabled even while the masks of other
    // rows refuse. If such a command cannot go ahead, the refusal has to come from the command
    // when it runs.
    case EnableRule::kAlways:
        return true;
    }
    // An enumeration variable can hold a value that has no case above. Such a row leaves its
    // command disabled, and the function still returns a value on that path.
    return false;
}
