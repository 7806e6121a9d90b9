/*
 * Checks how layout distances and the page width turn into text in the five measuring units, and
 * how a chosen unit is kept. The unit belongs to the class, not to one formatter, so the fixture
 * resets the profile and sets unit 0 before a test. A choice travels from the combo box to the
 * settings and the profile, and from there back to a later formatter.
 */
#include "notation/shell/unit_formatter.h"
#include "notation/shell/preferences_profile.h"
#include "platform/profile/profile.h"
#include "shell_test_support.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {
class UnitFormatterTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        UnitFormatter::SetCurrentUnit(0);
    }
};

TEST_F(UnitFormatterTests, DistancesInEveryUnit)
{
    // given: 10 pixels per layout unit on a device of 120 pixels per inch, 960 pixels and 203 mm across
    const UnitFormatter f(CDeviceCaps(1), C2Vect(10, 12));
    // 12 units and 6 tenths across make 126 pixels: 126 / 120 gives 1.05 inches, 75.6 points and
    // about 26.6 mm, and the last two are cut to 75 and 26, not rounded.
    const struct {
        int unit;
        const char* across;
        const char* page;
    } cases[] = {
        { UnitFormatter::Standard, "12", "96" },
        { UnitFormatter::Inches, "1.05", "8.00" },
        { UnitFormatter::Millimetres, "26", "203" },
        { UnitFormatter::Points, "75", "576" },
        { UnitFormatter::Pixels, "126", "960" },
    };
    for (const auto& c : cases) {
        UnitFormatter::SetCurrentUnit(c.unit);
        EXPECT_EQ(f.HorizontalText(12, 6), c.across) << UnitFormatter::UnitName(c.unit);
        EXPECT_EQ(f.PageWidthText(), c.page) << UnitFormatter::UnitName(c.unit);
    }
    UnitFormatter::SetCurrentUnit(UnitFormatter::Inches);
    EXPECT_EQ(f.VerticalText(12, 0), "1.00") << "144 pixels down at 144 per inch";
}

TEST_F(UnitFormatterTests, ChosenUnitLastsForTheProgramAndTheNextStart)
{
    TestApplication app(FreshFolder("units"));
    {
        UnitFormatter dialog(CDeviceCaps(1), C2Vect(10, 10));
        QComboBox list;
        dialog.AttachUnitList(&list);
        ASSERT_EQ(list.count(), 5);
        EXPECT_EQ(list.itemText(2), QStringLiteral("mm"));
        list.setCurrentIndex(2);
        EXPECT_TRUE(dialog.OnUnitChosen());
    }
    EXPECT_EQ(app.Settings().MeasurementUnits(), 2);
    EXPECT_EQ(GetProfileInt("preferences", "MeasurementUnits", 0), 2);

    // Dropping the unit in use makes the check below prove that it came back from the profile.
    UnitFormatter::SetCurrentUnit(0);
    AppSettings next;
    ReadPreferences(next);
    app.Settings() = next;
    const UnitFormatter later(CDeviceCaps(1), C2Vect(10, 10));
    EXPECT_EQ(UnitFormatter::CurrentUnit(), UnitFormatter::Millimetres);
    UnitFormatter without(CDeviceCaps(1), C2Vect(10, 10));
    EXPECT_FALSE(without.OnUnitChosen()) << "no list attached";
}
} // namespace
