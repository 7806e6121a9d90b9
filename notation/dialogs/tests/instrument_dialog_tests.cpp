// The instrument dialog.
#include "notation/dialogs/instrument_dialog.h"

#include "dialog_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <fstream>

namespace {

// Writes a small instrument file, builds the dialog on it and checks what the dialog returns after
// rows are chosen and OK is pressed. SetUp must run before Make, since the dialog gets the file
// path and the channel voices prepared there. Make owns the dialog through the fixture and
// SelectRow acts on that same dialog, so a pointer from Make is valid only until the next Make.
class InstrumentDialogTests : public DialogTest {
protected:
    void SetUp() override
    {
        // The variable must be set by now: getenv returns null otherwise, and a path cannot be
        // built from null.
        file = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "instrument-dialog.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a dialog reads it. The last column is a voice counted from 1 and may be left out, as for
        // the Cello.
        std::ofstream(file) << "Flute, 0, 0, Treble, 74\nClarinet in Bb, -2, 0, Treble, 72\nCello, 0, 0, Bass\n";
        // 0x80 lies above the 0 to 127 range of programs and marks a channel without a voice. Only
        // channel 0 has one, program 40.
        voices.fill(0x80);
        voices[0] = 40;
    }
    void TearDown() override { std::filesystem::remove(file); }
    CInstrumentDlg* Make(const InstrumentRecord& record, const ChannelClaims& claims = {})
    {
        dialog = std::make_unique<CInstrumentDlg>(record, 0, voices, nullptr,
            [](int program) { return "Voice" + std::to_string(program); }, file.string(), claims);
        return dialog.get();
    }
    void SelectRow(int row)
    {
        auto* list = Control<InstrumentListCtrl>(dialog.get(), CInstrumentDlg::kList);
        // Setting the current item has the same effect on the dialog as a user's choice. Row 0 is
        // the default record, so the file's lines start at row 1.
        list->setCurrentItem(list->topLevelItem(row));
    }

    std::filesystem::path file;
    std::array<std::uint8_t, 16> voices {};
    std::unique_ptr<CInstrumentDlg> dialog;
};

TEST_F(InstrumentDialogTests, NoInstrumentDisablesTheValues)
{
    // An empty name with clef code 127 stands for no instrument, and OK must hand the code back
    // unchanged.
    CInstrumentDlg* d = Make(InstrumentRecord(std::string(), ValuePair {}, ClefFromCode(127)));
    EXPECT_TRUE(Control<QRadioButton>(d, CInstrumentDlg::kNone)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(d, CInstrumentDlg::kName)->isEnabled());
    EXPECT_FALSE(Control<SpinButton>(d, CInstrumentDlg::kKeySpin)->isEnabled());
    d->accept();
    EXPECT_EQ(ClefCode(d->Record().Clef()), 127);
    EXPECT_EQ(d->Channel(), 0);
}

TEST_F(InstrumentDialogTests, ChoosingARowFillsTheValues)
{
    CInstrumentDlg* d = Make(InstrumentRecord());
    SelectRow(2);
    EXPECT_TRUE(Control<QRadioButton>(d, CInstrumentDlg::kDefined)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(d, CInstrumentDlg::kName)->text(), "Clarinet in Bb");
    EXPECT_EQ(Control<QLabel>(d, CInstrumentDlg::kKeyText)->text(), "in B-flat");
    d->accept();
    EXPECT_EQ(d->Record().Name(), "Clarinet in Bb");
    EXPECT_EQ(d->Record().Transposition().key, -2);
    EXPECT_EQ(ClefCode(d->Record().Clef()), kClefTreble);
}

TEST_F(InstrumentDialogTests, TheDefaultRowBringsBackEditedValues)
{
    CInstrumentDlg* d = Make(InstrumentRecord("Mine", ValuePair { 1, 0 }, ClefFromCode(kClefBass)));
    // The name is typed before a row is chosen. Row 0 must later restore this text and not "Mine",
    // so the dialog has to save the edited values when the selection leaves the default row.
    Control<QLineEdit>(d, CInstrumentDlg::kName)->setText("Edited");
    SelectRow(3); // Cello
    EXPECT_EQ(Control<QLineEdit>(d, CInstrumentDlg::kName)->text(), "Cello");
    SelectRow(0); // the default row
    EXPECT_EQ(Control<QLineEdit>(d, CInstrumentDlg::kName)->text(), "Edited");
    d->accept();
    EXPECT_EQ(d->Record().Transposition().key, 1);
    EXPECT_EQ(ClefCode(d->Record().Clef()), kClefBass);
}

TEST_F(InstrumentDialogTests, ChannelEntriesNameTheirVoices)
{
    CInstrumentDlg* d = Make(InstrumentRecord());
    // Programs count from 0 and the text from 1, so 40 appears as voice 41. Channel 9 holds 0x80
    // and shows its number alone.
    EXPECT_EQ(d->ChannelText(0), " 1   Voice40 (voice 41)");
    EXPECT_EQ(d->ChannelText(9), "10");
    Control<QComboBox>(d, CInstrumentDlg::kChannels)->setCurrentIndex(9);
    d->accept();
    EXPECT_EQ(d->Channel(), 9);
}

// A row chosen from the list brings its voice, and a channel another
// stave's instrument plays on is left for the lowest channel no other stave
// uses (never 10); a channel of the same instrument, or of parts without one,
// is kept.
TEST_F(InstrumentDialogTests, AChosenInstrumentGetsItsVoiceAndAChannelItCanSoundOn)
{
    ChannelClaims flute;
    flute.used[0] = flute.used[1] = true;
    flute.instrument[0] = "Flute"; // channel 2 plays a part without an instrument
    ChannelClaims full;
    for (int c = 0; c < 16; ++c) {
        full.used[static_cast<std::size_t>(c)] = true;
        // The clarinet's name is in lower case here, so the third case also shows that names are
        // matched without regard to case.
        full.instrument[static_cast<std::size_t>(c)] = c == 12 ? "clarinet in bb" : "Oboe";
    }
    // Every case starts on channel 0. The clarinet leaves it to the Flute, skips 1, which is in
    // use, and gets 2. The Flute keeps its own 0. With all channels in use the clarinet joins its
    // namesake on 12, while the Cello finds neither a free channel nor its own and stays on 0.
    const struct {
        const ChannelClaims* claims;
        int row; // 1 Flute, 2 Clarinet in Bb, 3 Cello
        int channel; // 0-based
        int program;
    } cases[] = {
        { &flute, 2, 2, 71 },
        { &flute, 1, 0, 73 },
        { &full, 2, 12, 71 },
        { &full, 3, 0, kNoInstrumentProgram },
    };
    for (const auto& c : cases) {
        CInstrumentDlg* d = Make(InstrumentRecord(), *c.claims);
        SelectRow(c.row);
        d->accept();
        EXPECT_EQ(d->Channel(), c.channel) << "row " << c.row;
        // The expected program is the file's voice less one: 74 gives 73 and 72 gives 71. The
        // Cello's line has no voice, hence the constant.
        EXPECT_EQ(d->Record().Program(), c.program) << "row " << c.row;
    }
}

} // namespace
