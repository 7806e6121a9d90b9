// The pitch change dialog: mapping to and from the controls and the
// qualifiers each interval allows.
#include "notation/dialogs/pitch_change_dialog.h"

#include "dialog_test_support.h"

#include <QListWidget>
#include <QRadioButton>

namespace {

// Works the pitch change dialog through its real controls, looked up by id, and checks what the
// qualifier radios do as the interval row moves. The row number is the count of steps, so 0 is a
// unison and 4 a fifth, and a qualifier index picks from kQualifierIds. Results are read from the
// radios or, after accept, from Change().
class PitchChangeTests : public DialogTest {
protected:
    static QRadioButton* Qualifier(QDialog& d, int i)
    {
        return Control<QRadioButton>(&d, CPitchChangeDlg::kQualifierIds[i]);
    }
    static void Interval(QDialog& d, int steps)
    {
        Control<QListWidget>(&d, CPitchChangeDlg::kIntervals)->setCurrentRow(steps);
    }
};

TEST_F(PitchChangeTests, FirstUseIsADiatonicFifthUp)
{
    CPitchChangeDlg dialog(RememberedPitchChange());
    EXPECT_EQ(Control<QListWidget>(&dialog, CPitchChangeDlg::kIntervals)->currentRow(), 4);
    EXPECT_TRUE(Control<QRadioButton>(&dialog, CPitchChangeDlg::kRaise)->isChecked());
    EXPECT_TRUE(Qualifier(dialog, 0)->isChecked());
}

TEST_F(PitchChangeTests, QualifiersFollowTheInterval)
{
    CPitchChangeDlg dialog(PitchChange(2, 2, -1, 0)); // minor third up
    EXPECT_TRUE(Qualifier(dialog, 5)->isChecked());
    // A fourth cannot be minor, so the check mark moves from 5 to 4 by itself.
    Interval(dialog, 3);
    EXPECT_TRUE(Qualifier(dialog, 4)->isChecked()); // perfect
    Interval(dialog, 2);
    EXPECT_TRUE(Qualifier(dialog, 3)->isChecked()); // major
    Interval(dialog, 0);
    EXPECT_TRUE(Qualifier(dialog, 2)->isChecked()); // augmented
    for (int i : { 0, 1, 3, 4, 5, 6 })
        EXPECT_FALSE(Qualifier(dialog, i)->isEnabled()) << i;
    Interval(dialog, 7);
    EXPECT_FALSE(Qualifier(dialog, 2)->isEnabled());
    Qualifier(dialog, 6)->setChecked(true); // diminished octave, then a 2nd
    Interval(dialog, 1);
    // Diminished at the octave turns into minor here.
    EXPECT_TRUE(Qualifier(dialog, 5)->isChecked());
}

TEST_F(PitchChangeTests, DownwardChromaticMinorThird)
{
    CPitchChangeDlg dialog(PitchChange(0, 4, 0, 0));
    Interval(dialog, 2);
    Control<QRadioButton>(&dialog, CPitchChangeDlg::kLower)->setChecked(true);
    Qualifier(dialog, 5)->setChecked(true);
    dialog.accept();
    // The direction lives in the sign of steps: row 2 with kLower gives -2, while the quality
    // stays -1 for minor.
    EXPECT_EQ(dialog.Change().interval.steps, -2);
    EXPECT_EQ(dialog.Change().mode, 2);
    EXPECT_EQ(dialog.Change().interval.quality, -1);
    EXPECT_EQ(PitchChangeMode(dialog.Change()), 2);
}

} // namespace
