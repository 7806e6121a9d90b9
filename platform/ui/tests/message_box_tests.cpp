#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
class MessageBoxTests : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    void TearDown() override
    {
        SetMessageBoxHook({});
        SetModalHook({});
    }
};

TEST_F(MessageBoxTests, HookSeesTheBoxAndAnswers)
{
    MessageBoxRequest seen;
    SetMessageBoxHook([&](MessageBoxRequest& r) {
        seen = r;
        return kAnswerNo;
    });
    EXPECT_EQ(SxMessageBox(nullptr, "SCORIX can't open file.", kMbYesNoButtons | kMbWarningIcon), kAnswerNo);
    EXPECT_EQ(seen.text, "SCORIX can't open file.");
    EXPECT_EQ(seen.style, kMbYesNoButtons | kMbWarningIcon);
    EXPECT_EQ(seen.caption, MessageBoxCaption());
    EXPECT_FALSE(seen.optionalWarning);
}

TEST_F(MessageBoxTests, OptionalWarningBoxReportsItsCheckBox)
{
    // given: the user ticks the check box and presses Yes
    QString shownText;
    SetModalHook([&](QDialog& dialog) {
        auto* check = FindControlAs<QCheckBox>(&dialog, kOptionalWarningCheckId);
        auto* text = FindControlAs<QLabel>(&dialog, kOptionalWarningTextId);
        if (check == nullptr || text == nullptr)
            return 0;
        EXPECT_EQ(check->text(), QStringLiteral("&Do not show this warning in future"));
        shownText = text->text();
        check->setChecked(true);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click();
        return 1;
    });
    bool doNotShow = false;

    // do
    const int answer = OptionalWarningBox(nullptr, "Continue with caf\xE9?", true, doNotShow);

    // check
    EXPECT_EQ(answer, kAnswerYes);
    EXPECT_TRUE(doNotShow);
    EXPECT_EQ(shownText, QStringLiteral("Continue with caf\u00e9?"));
}
} // namespace
