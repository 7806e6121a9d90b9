// The ratio of the multiplet commands: doublet, triplet and the chosen number.
#include "notation/commands/multiplet_commands.h"
#include "notation/model/item_words.h"
#include "notation/model/timesig.h"

#include <gtest/gtest.h>

namespace {

// Each step up halves the note value: 3 is a crotchet, 4 a quaver, and 5 the semiquaver used by
// the chooser below.
constexpr int kCrotchet = 3;
constexpr int kQuaver = 4;
constexpr int kHemidemisemiquaver = 7;

NOTE MultipletTestNote(int value, int dots)
{
    NOTE word(5, 4);
    ItemSetValueAndDots(&word, value, dots);
    return word;
}

TIMESIG MultipletTestTime(int n, int d)
{
    TIMESIG ts;
    TimeSigInit(ts, n, d);
    return ts;
}

TEST(MultipletCommandTests, DoubletAndTripletRatios)
{
    // The last three numbers are compared only where ok is true; refused rows leave them at zero.
    struct Case {
        int kind;
        int value, dots;
        int n, d; // time signature
        bool ok, beep;
        int first, second, unit;
    };
    // The ratio has to fill the note it replaces. A crotchet holds two quavers, so a triplet is
    // 3:2; a dotted crotchet holds three, so a doublet is 2:3. That dotted doublet depends on the
    // time signature: it is accepted in 6/8 and refused with a beep in 4/4.
    const Case cases[] = {
        { kMultipletTriplet, kCrotchet, 0, 4, 4, true, false, 3, 2, kQuaver },
        { kMultipletDoublet, kCrotchet, 0, 4, 4, true, false, 2, 2, kQuaver }, // two plain quavers
        { kMultipletDoublet, kCrotchet, 1, 6, 8, true, false, 2, 3, kQuaver }, // the duplet of 6/8
        { kMultipletDoublet, kCrotchet, 1, 4, 4, false, true, 0, 0, 0 },
        { kMultipletTriplet, kHemidemisemiquaver, 0, 4, 4, false, true, 0, 0, 0 },
        { kMultipletTriplet, kCrotchet, 2, 4, 4, false, true, 0, 0, 0 }, // double-dotted
    };
    for (const Case& c : cases) {
        MPLTINFO info;
        // The two fixed kinds need no chooser, so an empty one is passed.
        const EditResult r = ChooseMultipletRatio(
            c.kind, MultipletTestNote(c.value, c.dots), MultipletTestTime(c.n, c.d), false, {}, &info);
        EXPECT_EQ(r.IsOk(), c.ok) << c.kind << " " << c.value << "/" << c.dots;
        EXPECT_EQ(r.Beeps(), c.beep) << c.kind << " " << c.value << "/" << c.dots;
        if (!c.ok)
            continue;
        EXPECT_EQ(MpltFirstNumber(&info), c.first);
        EXPECT_EQ(MpltSecondNumber(&info), c.second);
        EXPECT_EQ(MpltUnit(&info), c.unit);
        EXPECT_NE(info.w2 & 0x8u, 0u) << "digit above the notes";
    }
}

TEST(MultipletCommandTests, ChosenRatioGoesThroughTheChooser)
{
    const NOTE crotchet = MultipletTestNote(kCrotchet, 0);
    const TIMESIG common = MultipletTestTime(4, 4);
    MPLTINFO info;
    int offered = 0;
    // The chooser is offered the triplet and answers 5:4 semiquavers.
    const MultipletChooser five = [&offered](MPLTINFO& ratio, const TIMESIG&) {
        offered = MpltFirstNumber(&ratio);
        ratio = MpltInfoMake(5, 4, 5);
        return true;
    };
    EXPECT_TRUE(ChooseMultipletRatio(kMultipletChosen, crotchet, common, true, five, &info).IsOk());
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(MpltFirstNumber(&info), 5);
    EXPECT_EQ(info.w2 & 0x8u, 0u) << "digit below on a chord-symbol stave";

    // Cancel fails without a beep; the dotted beat of 6/8 is offered as a duplet.
    const MultipletChooser cancel = [&offered](MPLTINFO& ratio, const TIMESIG&) {
        offered = MpltFirstNumber(&ratio);
        return false;
    };
    // The failure is silent, unlike the refused rows of the table above, which beep.
    const EditResult cancelled = ChooseMultipletRatio(
        kMultipletChosen, MultipletTestNote(kCrotchet, 1), MultipletTestTime(6, 8), false, cancel, &info);
    EXPECT_FALSE(cancelled.IsOk());
    EXPECT_FALSE(cancelled.Beeps());
    // The default is worked out before the chooser runs, so the 2 of 2:3 is seen even though the
    // choice is then cancelled.
    EXPECT_EQ(offered, 2);
}

} // namespace
