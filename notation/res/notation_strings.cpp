/*
 * Gives the program its messages, questions, undo labels and similar texts by number, from one
 * table that is filled on first use. Both public functions rest on the same once flag:
 * registration fills the table the first time and does nothing later, and the accessor registers
 * before it looks the table up, so a caller can ask for the table with no set-up call. The two
 * steps find the table by the same module name, which ties the table that was filled to the one
 * handed out. StringTable supplies the table; this code keeps no pointer to it.
 */
#include "notation/res/notation_strings.h"

#include <mutex>

namespace {
// Puts the whole list into the given table with one Add call. It keeps no record of having run;
// the once flag in RegisterNotationStrings() prevents a second fill. Some texts quote the menus
// and their default keys and have to change with them: 15124 points to Item > Bar line > Repeat
// and then to the [ key, 15121 names T for a tie, and 15120 names Edit > Insert beat. Others
// depend on the buttons shown with them: 15206 explains Yes, No and Cancel, while 15203 and 15204
// explain Yes and No.
void Fill(StringTable& table)
{
    // Each pair is an id and its text. No id occurs twice, and a new text needs one of its own,
    // but some wordings are repeated: 15007 and 15019 read the same, as do 12014 and 15027, so
    // editing one leaves its twin as it was. The list is grouped by subject and not sorted: 15120
    // comes after 15208, and 124 after 40546. Neighbouring literals are joined with nothing
    // between them, so a piece needs its own closing space: in 10003, "between ", "notes " and
    // "and rests" become "between notes and rests".
    table.Add({
        // Note entry, bars and multiplets
        { 10000,
            "The note or rest you have tried to enter has too long a duration for the space available." },
        { 10002,
            "There is insufficient remaining space in the bar for the note you have just tried to put "
            "there!" },
        { 10003,
            "This item must go at the same point in all parallel strands, and must therefore fit between "
            "notes "
            "and rests in all strands.  Split notes in parallel strands to make room for it." },
        { 10007,
            "This operation will delete one or more existing parts from the music.  Are you sure you wish to "
            "do "
            "this?" },
        { 10009,
            "The dynamic levels are inconsistent with the shape of the hairpin.  Example: crescendo from f "
            "to p "
            "is illegal. " },
        { 10010,
            "In order to maintain consistency, this operation will move, or remove, markings on other "
            "barlines "
            "including:  %1.  Do you really wish to do this?" },
        { 10011,
            "The Coda cannot currently be put at this point, as the time signature is different from that at "
            "the \"to Coda\" symbol." },
        { 10012,
            "This operation would remove the coda symbol from its current position.  This cannot be done as "
            "the time signature after the Coda symbol is different from that before." },
        { 10013,
            "The \"to Coda\" symbol cannot currently be put at this point, as the time signature is "
            "different "
            "from that at the Coda." },
        { 10014,
            "There is insufficient remaining space in the multiplet for the note you have just tried to put "
            "there!" },
        { 10015,
            "This item must go at the same point in all parallel strands on the stave, and must therefore "
            "fit "
            "between notes and rests in all strands.  Split notes in parallel strands to make room for it" },
        { 10016,
            "This operation will result in an enharmonic transposition of all or part of the music.  "
            "Continue?" },
        // Files, devices and general warnings
        { 12000,
            "Saving this file will overwrite the old  file (format %1) with one of the current format (%2).   "
            "Do you wish to do this?  " },
        { 12001,
            "This file was written by an older version of SCORIX.  Reading it may change the formatting "
            "information slightly.  If this adversely affects right justification, then either delete one "
            "unit of space from each affected line (starting with the first) or increase the stave width by "
            "one unit." },
        { 12002,
            "SCORIX has detected an unknown tool bar.  This may have been stored by a later version of "
            "SCORIX. "
            "It is not an error. " },
        { 12003, "This operation will delete some of the music.  Do you really wish to do this?" },
        { 12004,
            "You have requested one or more staves containing no parts.  These will not be added to the "
            "score.  "
            "Do you wish to omit them and proceed?" },
        { 12005, "File format byte ordering is wrong!\n" },
        { 12006, "FILE ERROR:\nFile contains incomplete header information." },
        { 12007, "Delete bars?  Are you sure you wish to remove the selected bars?" },
        { 12008, "MIDI input device: %1" },
        { 12009, "MIDI output device: %1" },
        { 12010,
            "The \"pull\" commands Shift+Up and Shift+Down in previous versions of SCORIX have been replaced "
            "by "
            "Alt+Up and Alt+Down.\n\nNew horizontal pull commands are Alt+Left and Alt+Right." },
        { 12011,
            "Cut bars? Are you sure you wish to remove the selected bars and place them on the clipboard?" },
        { 12012,
            "Delete lyric line? \r\nThe entire lyric line will be deleted from\r\n the music.  Do you really "
            "wish to do this?" },
        { 12013,
            "This version of SCORIX can only save and print scores with between 1 and %1 parallel staves." },
        { 12014, "Failure to open file:\n      %1" },
        // Editing commands
        { 15000, "A key change may only be inserted after a bar line." },
        { 15003, "Clef symbols are only meaningful on a five line stave." },
        { 15004,
            "This operation is only possible if the number of parts on the clipboard is either 1 or the same "
            "as "
            "in the current tune." },
        { 15005, "The time signature of the tune on the clipboard is incompatible." },
        { 15006,
            "Tunes containing clef, key, time, or tempo changes cannot be pasted.  Paste individual sections "
            "separately." },
        { 15007, "There is insufficient room to paste %1 bars (from the clipboard containing %2 parts)." },
        { 15008, "SCORIX is unsure which tie style is required." },
        { 15009,
            "The stave spacing is too small for this operation (by %1 units).  Try increasing the stave "
            "spacing "
            "in the page format." },
        { 15010, "This operation is not available when a block is selected." },
        { 15011, "You may not delete the last remaining stave." },
        { 15012,
            "This version of SCORIX allows no more than %1 staves. This operation would exceed that. Please "
            "see "
            "the on-line help on \"versions of SCORIX available\" for more information." },
        { 15013,
            "This version of SCORIX allows no more than %1 strands or parts. This operation would exceed "
            "that. "
            "Please see the on-line help on \"versions of SCORIX available\" for more information." },
        { 15014, "You may not delete the last remaining part." },
        { 15015,
            "Strands with mismatched clefs in bar %1 cannot be combined on a single stave.  [Clef changes "
            "must "
            "be on the same beat of the bar and aligned horizontally in order to put strands on the same "
            "stave.]  " },
        { 15016, "An error has occurred  reading the list of notes." },
        { 15017, "This operation would go out of the maximum allowed pitch range." },
        { 15018, "Item(s) cannot be repitched." },
        { 15019, "There is insufficient room to paste %1 bars (from the clipboard containing %2 parts)." },
        { 15020, "File %1 is empty!" },
        { 15021, "%1 is not a valid SCORIX data file." },
        { 15022, "Unrecognised keyword: '%1'." },
        { 15023, "File header format error in %1" },
        { 15024, "Cannot read data from this file.\n\nIt has format %1.  The current format is %2." },
        { 15025,
            "This score contains %1 parts or strands, which is too many for this version of SCORIX.   Please "
            "see the on-line help on \"versions of SCORIX available\" for further information. " },
        { 15026,
            "This score contains %1 staves, which is too many for this version of SCORIX.   Please see the "
            "on-line help on \"versions of SCORIX available\" for further information. " },
        { 15027, "Failure to open file:\n      %1" },
        { 15028, "Error: failed to create a bitmap of the required size.  Please try a smaller one." },
        { 15029, "The time signature at the start of a piece may not be deleted." },
        { 15030, "This operation cannot be done inside a 1st or 2nd time bar." },
        { 15031,
            "The selected music contains clef, key, and/or time signature changes.  These must be deleted "
            "individually before the bars may be removed." },
        { 15032,
            "The selected music contains part of a bracket.  Remove the bracket first or reselect a block." },
        { 15033,
            "This operation would make the score too deep for the printer page even at the smallest possible "
            "size." },
        { 15034,
            "This operation is attempting to put incompatible parts for different instruments on a single "
            "stave.  Try changing the instrumentation first." },
        { 15035, "SCORIX has faiiled to load %1 or recognise it as a valid import module." },
        { 15036,
            "A note just entered is outside the range which will currently fit on the stave.   Increase the "
            "stave spacing to admit a wider range of notes, or change the clef to admit a different "
            "range. " },
        { 15037,
            "Playing music in will overwrite what was played in earlier.\r\n\r\nDo you wish to continue?" },
        { 15038,
            "Error: cannot play music with a start-of-repeat within a 1st (2nd,  etc) time bar.  [See bar "
            "%1]." },
        { 15039,
            "The paste operation involves putting music from one kind of stave to another.\r\n\r\nRhythms "
            "are "
            "preserved but pitch information may be lost." },
        { 15040, "Staves with different percussion\r\nsets cannot be combined." },
        { 15041,
            "These staves are either of different types or are\r\notherwise of a type which cannot be "
            "combined." },
        { 15042, "One or more notes in the music are too %1 to allow this change." },
        { 15043,
            "This operation cannot be performed on a block of music containing a change time signature. " },
        { 15044,
            "The passage of music contains %1 beats.  The new time signature cannot be set as this is not "
            "divisible by %2." },
        { 15045,
            "Existing time signatures may be changed by changing either (a) the numerator,  (b) the "
            "denominator "
            "or (c) both in strict proportion.\nOther changes are ambiguous and must be achieved in more "
            "than "
            "one of the above steps.  " },
        { 15046,
            "This time signature cannot be directly deleted because of ambiguity in what to do with the "
            "following music.\nInstead of deleting the time signature, edit it (in two steps if necessary) "
            "so "
            "that it is the same as the time signature of the preceding section." },
        { 15047,
            "A lyric line cannot be inserted at this point.   You may\r\n already have the maximum number on "
            "this stave." },
        { 15048, "This operation would result in too many lyric lines\r\n above or below a single stave." },
        { 15049, "This operation would result in too many lyric lines\r\n above or below stave %1." },
        { 15050,
            "This version of SCORIX can only save and print\nscores with between 1 and %1 parallel staves" },
        { 15051,
            "This paste operation is attempting to copy and\r\npaste music between incompatible stave "
            "types." },
        { 15052, "The end of the music has been encountered when seeking a barline position." },
        { 15053, "You cannot insert or delete beats within a multiplet." },
        { 15054, "The note or rest is too long to go\nat the chosen point in the bar." },
        // Score files that cannot be read or written
        { 15100, "%1 has no staves or no parts, so it cannot be read." },
        { 15101, "%1 is damaged: part %2 does not lie on any stave of the score." },
        { 15102, "%1 is damaged: part %2 has a MIDI channel or key outside the allowed range." },
        { 15103, "%1 is damaged: its table of texts does not match the texts it holds." },
        { 15104, "Failure to write file:\n      %1\nThe file on disk has not been changed." },
        { 15105, "%1 is too large to be a score file." },
        { 15106, "%1 is damaged: its music lasts longer than a score can hold." },
        { 15107, "%1 is damaged: it gives a count larger than what the file holds." },
        { 15108,
            "%1 holds %2 bytes after the end of its score.  They are no part of the score and have been left "
            "out: saving the score does not keep them." },
        // Saving over a file and the backup copies kept after a crash
        { 15200,
            "The folder\n      %1\ncannot be written to, so the file cannot be saved there.  Nothing has "
            "been changed." },
        { 15201,
            "The folder\n      %1\ndoes not exist, so the file cannot be saved there.  Nothing has been "
            "changed." },
        { 15202, "%1 is not a file, so SCORIX cannot save over it.  Nothing has been changed." },
        { 15203,
            "%1 has been changed by another program since SCORIX read it.\n\nDo you wish to overwrite it "
            "with this score?  Yes overwrites it, No saves this score under another name." },
        { 15204,
            "%1 is read-only.\n\nDo you wish to replace it with this score all the same?  Yes replaces it, "
            "No saves this score under another name." },
        { 15205,
            "%1 has been changed by another program since SCORIX read it.\n\nThis window still shows the "
            "score as SCORIX read it.  Saving it will ask before the file is overwritten." },
        { 15206,
            "SCORIX was not closed properly.  A backup copy of the score \"%1\" was kept (saved %2)."
            "\n\nDo you wish to open it?  Yes opens it, No deletes it, Cancel keeps it for next time." },
        { 15207, "%1 is not a file that SCORIX can open." },
        { 15208,
            "%1 is open in another SCORIX window, so this score cannot be saved over it.  Nothing has been "
            "changed.\n\nSave this score under another name, or close that window first." },
        // Entry at the caret
        { 15120,
            "Nothing can be entered here.  New notes go at the end of the music, over rests, or into the "
            "chord of the note at the caret.  To put a note before the notes here, first make room with "
            "Edit > Insert beat." },
        // Refusals that say why
        { 15121,
            "A tie joins a note to the next one and is set from just after the first note.  Move the caret "
            "past the start of the note (Right arrow), then press T." },
        { 15122,
            "A first-time bracket starts at a bar line.  Put the caret on the bar line where the first "
            "ending begins (Ctrl+Left and Ctrl+Right move from bar line to bar line), then press [." },
        { 15123, "A first-time bracket cannot start at a repeat bar line." },
        { 15124,
            "A first-time bracket ends at the next end-repeat bar line, and there is none after this bar "
            "line.  Make the bar line where the first ending ends an end repeat (Item > Bar line > "
            "Repeat), then press [ again." },
        { 15125,
            "A second-time bracket ends at a bar line.  Put the caret on the bar line where the second "
            "ending ends (Ctrl+Left and Ctrl+Right move from bar line to bar line), then press ]." },
        { 15126,
            "Paste puts the music on the clipboard into empty bars from the caret's bar on; it does not "
            "replace a selected block.  Click in the first bar to paste into, then paste again." },
        { 15127,
            "%1\r\n\r\nPaste fills empty bars only and never writes over music: there is room for them from "
            "bar %2 on." },
        // Questions
        { 16000, "Delete the clef change?" },
        { 16001, "Delete the key change?  This will transpose the music from this point to the end." },
        { 16002,
            "This operation will make the score too big to fit on the printer page unless the music font "
            "size "
            "is reduced.\n\nContinue with a smaller font size?" },
        { 16003, "This operation will increase the stave spacing.  Continue?" },
        { 16004,
            "Do you wish the new clef to become the default clef on\nthis stave when the music is shown at "
            "written pitch?" },
        { 16005,
            "This will clear all percussion instruments from this stave.\nDo you really wish to do this?  " },
        { 16006, "%1 is not a valid percussion file." },
        { 16007,
            "Converting between stave types may remove all notes\nand chord symbols, or at least lose all "
            "pitch "
            "information.\nDo you really want to do this?" },
        { 16008,
            "The percussion set has no percussion instruments assigned to the stave.\nMusic on this stave "
            "will "
            "therefore not sound on playback." },
        { 16009,
            "The percussion set does not have instruments assigned to\nall lines and spaces within the span "
            "of "
            "the stave.\n\nNotes on unassigned lines and spaces will not sound on play-back." },
        { 16010, "This operation will split one or more %1.\nDo you wish to continue with it?" },
        // The program's own copyright notice
        { 17000, "Written with SCORIX.  Copyright (c) Halden Software." },
        // Undo menu and undo labels
        { 40500, "Can't &undo" },
        { 40501, "Ignore &undo" },
        { 40502, "undo" },
        { 40503, "join tails" },
        { 40504, "typing" },
        { 40505, "delete" },
        { 40506, "accent" },
        { 40507, "spacing" },
        { 40508, "optional accidentals" },
        { 40509, "accidentals" },
        { 40510, "chromatic" },
        { 40511, "rest(s)" },
        { 40512, "barline edit" },
        { 40513, "bars rest" },
        { 40514, "bar brackets" },
        { 40515, "clef" },
        { 40516, "key signature" },
        { 40517, "time signature" },
        { 40518, "note(s)" },
        { 40519, "rhythm edit" },
        { 40520, "cut" },
        { 40521, "paste" },
        { 40522, "insert" },
        { 40523, "pitch change" },
        { 40524, "MIDI change" },
        { 40525, "swing option" },
        { 40526, "tempo" },
        { 40527, "text" },
        { 40528, "text item" },
        { 40529, "whole bar rest" },
        { 40530, "score format" },
        { 40531, "reformat" },
        { 40532, "phrase mark" },
        { 40533, "font on view" },
        { 40534, "multiplet style" },
        { 40535, "properties" },
        { 40536, "instrument" },
        { 40537, "global octave" },
        { 40538, "repeat bar" },
        { 40539, "note style" },
        { 40540, "enharmonic" },
        { 40541, "ornament" },
        { 40542, "reiteration" },
        { 40543, "style option" },
        { 40544, "lyrics" },
        { 40545, "lyric line" },
        { 40546, "attribute" },
        // Tip of the day
        { 124, "Did you know..." },
        { 125, "Tips file does not exist in the prescribed directory" },
        { 126, "Trouble reading the tips file" },
        // Status-bar indicators (their texts give the panes' widths)
        { 59142, "Bar_0000" },
        { 59143, "Prt_00" },
        { 59144, "Stv_00" },
        { 59145, "Ln_000" },
        { 59146, "Pg_000" },
    });
}

// Records that the list has gone in. It must have static lifetime and be the same object for every
// caller, since a flag local to a call would let each call fill the table again. Its constructor
// is constexpr, so the flag is ready before any start-up code that runs constructors, in whatever
// order files are initialised. The flag stands for the fill having been done and not for what the
// table holds now: entries changed afterwards are not put back by another call. There is no way to
// reset it, so the fill happens once per run of the program.
std::once_flag gFilled;
} // namespace

// May be called any number of times and from several threads. The first call does the fill; a call
// that arrives meanwhile waits until it is finished, and later ones return at once, so on return
// the texts are in the table whichever thread put them there. Calling it early moves the cost of
// the fill to a chosen moment, and is otherwise optional for users of NotationStrings(). Code that
// reaches the table directly through StringTable::ForModule() does not pass through here, so it
// needs this call first.
void RegisterNotationStrings()
{
    // If the fill throws, call_once leaves the flag unset and passes the exception on to the
    // caller, and the next call runs the lambda again from the start with the full list. Nothing
    // that runs inside the lambda may call RegisterNotationStrings() or NotationStrings(), because
    // that inner call would wait on the same flag for a fill that cannot finish. The lambda
    // captures nothing: the table's name and Fill are both visible at namespace scope. The table
    // is looked up inside it, so later calls skip that lookup along with the fill.
    std::call_once(gFilled, [] { Fill(StringTable::ForModule(kNotationStringTableName)); });
}

// Returns the table with the texts already in it. Texts are stored with their marks unreplaced, so
// the code that shows one has to supply the values in the order of the numbers: 15007 takes the
// bars as %1 and the parts as %2, and with 4 and 2 it reads "There is insufficient room to paste 4
// bars (from the clipboard containing 2 parts)." The reference is not const, so a change made
// through it is seen by the other users of the table. The once flag orders the first fill only and
// gives no protection to such later changes.
StringTable& NotationStrings()
{
    // This has to come before the lookup below. Without it, the first caller in a run that had not
    // registered would get a table still lacking these texts. It is cheap to repeat: after the
    // first fill it comes down to a check of the flag. An exception from the fill leaves through
    // this line, so no reference to a half-filled table is returned.
    RegisterNotationStrings();
    // Uses the same name constant as the fill. The code relies on ForModule() giving the same
    // table for the same name each time; a different name here would hand out a table that Fill
    // never touched. The lookup is done on each call and its result is not kept, so code that
    // needs many texts in a row can hold on to the reference for that stretch. The caller does not
    // own the table and must not delete it.
    return StringTable::ForModule(kNotationStringTableName);
}
