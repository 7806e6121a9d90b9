// Edit results: flags, message formatting and reporting.
#include "notation/model/edit_result.h"
#include "notation/model/optional_warnings.h"
#include "notation/res/notation_strings.h"
#include "recording_app_services.h"

#include <gtest/gtest.h>

// Checks how an edit result carries its outcome: flags, a message id and the message text, which
// can change apart from each other. Setting a message marks the result as failed and beeping;
// Report or AskYesNo then turns it into beeps, boxes, warnings or questions. RecordingAppServices
// stands in for the user interface and records these, so it is declared before the first Report of
// a test. Ids with an optional warning bit take a separate path through their own dialog, and the
// last tests compare those bits and texts with the string table.
TEST(EditResultTests, FlagsAndSilentFailure)
{
    RecordingAppServices app;
    const EditResult ok(true);
    EXPECT_TRUE(ok.IsOk());
    EXPECT_EQ(ok.Flags(), 0u);
    EditResult silent(false);
    EXPECT_FALSE(silent.IsOk());
    EXPECT_FALSE(silent.Beeps());
    silent.Report();
    EXPECT_EQ(app.beeps, 0);
    EXPECT_TRUE(app.boxes.empty());

    EditResult r;
    EXPECT_TRUE(r.SetBeep(true).Beeps()) << "setters return the changed result";
    r.SetClearUndo(true);
    EXPECT_TRUE(r.ClearsUndo());
    EXPECT_TRUE(r.SetUpdateAllViews().UpdatesAllViews());
    EXPECT_EQ(r.Flags(), 0x10006u);
    // The three setters gave 0x10006; clearing mask 0x6 takes off two bits at once and leaves
    // 0x10000.
    r.SetFlags(0x6, false);
    EXPECT_EQ(r.Flags(), 0x10000u);
}

TEST(EditResultTests, MessagesSetFailureAndBeep)
{
    RecordingAppServices app;
    EditResult beepOnly;
    beepOnly.SetMessage(EditResult::kBeepOnly);
    EXPECT_FALSE(beepOnly.IsOk());
    EXPECT_TRUE(beepOnly.Beeps());
    EXPECT_FALSE(beepOnly.HasMessage());
    beepOnly.Report();
    EXPECT_EQ(app.beeps, 1);
    EXPECT_TRUE(app.boxes.empty());

    EditResult cleared = EditResult().SetMessage(15011);
    // Id 0 takes the message back: failure, beep and text all go, and the result is a success
    // again.
    cleared.SetMessage(0);
    EXPECT_TRUE(cleared.IsOk());
    EXPECT_FALSE(cleared.Beeps());
    EXPECT_TRUE(cleared.Text().empty());

    EditResult kept;
    kept.SetMessage(15011);
    EXPECT_EQ(kept.Text(), "You may not delete the last remaining stave.");
    // Beep-only empties the text but leaves the earlier id in place. Report then still shows the
    // string for 15011, found through that id.
    kept.SetMessage(EditResult::kBeepOnly);
    EXPECT_EQ(kept.MessageId(), 15011);
    EXPECT_TRUE(kept.Text().empty());
    kept.Report();
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, "You may not delete the last remaining stave.");
    EXPECT_EQ(app.boxes[0].helpContext, 15011) << "shown by its id";
    EXPECT_EQ(app.boxes[0].style, kMbIconWarning);
}

TEST(EditResultTests, FormattingWithInserts)
{
    struct Case {
        int id;
        long first, second;
        int inserts;
        const char* text;
    };
    // The last row has an id with no string: the text is empty, but the id is kept and the result
    // still fails.
    const Case cases[] = {
        { 15024, 12, 25, 2,
            "Cannot read data from this file.\n\nIt has format 12.  The current format is 25." },
        { 15044, 8, 3, 2,
            "The passage of music contains 8 beats.  The new time signature cannot be set as this is "
            "not divisible by 3." },
        { 12013, 64, 0, 1,
            "This version of SCORIX can only save and print scores with between 1 and 64 parallel "
            "staves." },
        { 15009, -3, 0, 1,
            "The stave spacing is too small for this operation (by -3 units).  Try increasing the "
            "stave spacing in the page format." },
        { 12345, 1, 2, 2, "" },
    };
    for (const Case& c : cases) {
        EditResult r;
        if (c.inserts == 2)
            r.SetMessageNumbers(c.id, c.first, c.second);
        else
            r.SetMessageNumber(c.id, c.first);
        EXPECT_EQ(r.Text(), c.text) << c.id;
        EXPECT_EQ(r.MessageId(), c.id);
        EXPECT_FALSE(r.IsOk());
    }
    EditResult quoted;
    // An insert is not searched for placeholders again, so a %2 inside it comes through unchanged.
    quoted.SetMessage(15022, "%2 stays");
    EXPECT_EQ(quoted.Text(), "Unrecognised keyword: '%2 stays'.");
}

TEST(EditResultTests, TextWithoutIdShowsNothing)
{
    RecordingAppServices app;
    EditResult r = EditResult().SetMessage(15011);
    // The reverse of beep-only: the text stays but the id is 0, and Report then beeps without a
    // box.
    r.SetMessageId(0);
    r.Report();
    EXPECT_EQ(app.beeps, 1);
    EXPECT_TRUE(app.boxes.empty());
}

TEST(EditResultTests, OptionalWarningsGoThroughTheirDialog)
{
    RecordingAppServices app;
    EditResult r;
    // 10002 belongs to optional bit 0x08, so Report hands it to the warning dialog and opens no
    // plain box.
    r.SetMessage(10002);
    r.Report();
    EXPECT_TRUE(app.boxes.empty());
    ASSERT_EQ(app.warnings.size(), 1u);
    EXPECT_EQ(app.warnings[0].bit, 0x08u);
    EXPECT_EQ(app.warnings[0].text, r.Text());

    app.optionalBits = 0; // the user ticked "Do not show this warning in future"
    EditResult question;
    question.SetMessage(15037);
    // With its bit 0x40 off, the question is skipped and the caller's default comes back; with the
    // bit on, it is asked and the dialog's answer counts.
    EXPECT_EQ(question.AskYesNo(kIdYes), kIdYes);
    EXPECT_TRUE(app.questions.empty());
    app.optionalBits = 0x40;
    EXPECT_EQ(question.AskYesNo(kIdYes), kIdNo);
    EXPECT_EQ(app.questions.size(), 1u);

    EditResult plain;
    plain.SetMessage(12003);
    app.boxAnswer = kIdNo;
    EXPECT_EQ(plain.AskYesNo(kIdYes), kIdNo);
    EXPECT_EQ(app.boxes.back().style, kMbYesNo | kMbIconQuestion);
    // With no message there is nothing to ask: the result is 2, not the default passed in.
    EXPECT_EQ(EditResult().AskYesNo(kIdYes), 2);
}

TEST(EditResultTests, OptionalMessageWithoutItsTextShowsNothing)
{
    // given: optional ids whose text was emptied by a later beep-only refusal
    RecordingAppServices app;
    EditResult warning;
    warning.SetMessage(10002);
    // The id stays 10002 while the text goes. A plain id such as 15011 would still be shown
    // through its id; an optional one is not.
    warning.SetMessage(EditResult::kBeepOnly);
    EditResult question;
    question.SetMessage(15037);
    question.SetMessage(EditResult::kBeepOnly);
    ASSERT_EQ(warning.MessageId(), 10002);

    // do
    warning.Report();
    const int answer = question.AskYesNo(kIdYes);

    // check: a beep, no dialog, and the caller's own answer
    EXPECT_EQ(app.beeps, 1);
    EXPECT_TRUE(app.warnings.empty());
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(app.questions.empty());
    EXPECT_EQ(answer, kIdYes);
}

TEST(EditResultTests, MidiDeviceErrors)
{
    RecordingAppServices app;
    // Device code 0 means success and turns even a failed result into an ok one.
    EXPECT_TRUE(EditResult(false).FromMidiOutError(0).IsOk());
    const EditResult in = EditResult().FromMidiInError(7);
    EXPECT_FALSE(in.IsOk());
    EXPECT_TRUE(in.Beeps());
    EXPECT_EQ(in.Text(), "MIDI input device: in error 7");
    const EditResult out = EditResult().FromMidiOutError(3);
    EXPECT_EQ(out.Text(), "MIDI output device: out error 3");
    out.Report();
    ASSERT_EQ(app.boxes.size(), 1u) << "a device error is never optional";
    EXPECT_TRUE(app.warnings.empty());
}

TEST(EditResultTests, OptionalWarningBitsAndTexts)
{
    struct Case {
        int id;
        std::uint32_t bit;
    };
    const Case cases[] = { { 12001, 0x01 }, { 10002, 0x08 }, { 15036, 0x10 }, { 12010, 0x20 },
        { 15037, 0x40 }, { 15039, 0x80 }, { 12008, 0 }, { 0, 0 } };
    for (const Case& c : cases) {
        EXPECT_EQ(OptionalWarningBit(c.id), c.bit) << c.id;
        // Bit 0 marks an id that is not optional, so there is no warning text to compare.
        if (c.bit != 0) {
            EXPECT_EQ(OptionalWarningText(c.bit), NotationStrings().Text(static_cast<UINT>(c.id)));
        }
    }
    EXPECT_EQ(OptionalWarningText(0x08),
        "There is insufficient remaining space in the bar for the note you have just tried to put there!");
    EXPECT_EQ(OptionalWarningText(0x10),
        "A note just entered is outside the range which will currently fit on the stave.   Increase the "
        "stave spacing to admit a wider range of notes, or change the clef to admit a different range. ");
    EXPECT_EQ(OptionalWarningText(0x20),
        "The \"pull\" commands Shift+Up and Shift+Down in previous versions of SCORIX have been replaced by "
        "Alt+Up and Alt+Down.\n\nNew horizontal pull commands are Alt+Left and Alt+Right.");
    EXPECT_EQ(OptionalWarningText(0x40),
        "Playing music in will overwrite what was played in earlier.\r\n\r\nDo you wish to continue?");
    EXPECT_EQ(OptionalWarningText(0x80),
        "The paste operation involves putting music from one kind of stave to another.\r\n\r\nRhythms are "
        "preserved but pitch information may be lost.");
    // rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(OptionalWarningText(0x01).rfind("This file was written by an older version of SCORIX.  ", 0), 0u);
    // Bits 0x02 and 0x04 have a text but no id in the table above.
    EXPECT_EQ(OptionalWarningText(0x02), "MIDI input device: not available.");
    EXPECT_EQ(OptionalWarningText(0x04), "MIDI output device: not available.");
    EXPECT_EQ(OptionalWarningText(0x100), "");
}

TEST(EditResultTests, StringTableHoldsUndoLabelsAndMessages)
{
    const StringTable& table = NotationStrings();
    for (UINT id = 40500; id <= 40546; ++id)
        EXPECT_TRUE(table.Contains(id)) << id;
    EXPECT_EQ(table.Text(40504), "typing");
    // Text gives the stored string with %1 left in; the inserts are filled in by EditResult.
    EXPECT_EQ(table.Text(15035), "SCORIX has faiiled to load %1 or recognise it as a valid import module.");
    for (UINT id : { 10000u, 12001u, 12014u, 15016u, 15054u, 16010u, 17000u })
        EXPECT_FALSE(table.Text(id).empty()) << id;
}
