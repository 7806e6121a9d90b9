/*
 * Answers message boxes from code, at two levels. The message box hook takes the place of the box
 * and sees only its request, while the modal hook receives the finished dialog and works its real
 * controls before returning the dialog's result. The tests then compare the answer and the check
 * box state that reach the caller.
 */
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
    // An empty function removes a hook. The lambdas refer to locals of the finished test, so one
    // left in place would reach dead objects when the next box opens.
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
    // The call passed no caption, so the request carries the default one.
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
        // A missing control ends the hook early. The text then stays empty and the checks after
        // the call fail, instead of a null pointer being used.
        if (check == nullptr || text == nullptr)
            return 0;
        EXPECT_EQ(check->text(), QStringLiteral("&Do not show this warning in future"));
        shownText = text->text();
        check->setChecked(true);
        // A button's control id is the answer it stands for, so kAnswerYes finds the Yes button.
        auto* yes = FindControlAs<QPushButton>(&dialog, kAnswerYes);
        if (yes == nullptr)
            return 0;
        EXPECT_EQ(yes->text(), QStringLiteral("&Yes"));
        yes->click();
        return 1;
    });
    bool doNotShow = false;

    // do
    const int answer = OptionalWarningBox(nullptr, "Continue with caf\xE9?", true, doNotShow);

    // check
    EXPECT_EQ(answer, kAnswerYes);
    EXPECT_TRUE(doNotShow);
    // The single byte 0xE9 is shown as U+00E9, so the message is read in an 8-bit code page; as
    // UTF-8 that byte alone would be invalid.
    EXPECT_EQ(shownText, QStringLiteral("Continue with caf\u00e9?"));
}

TEST_F(MessageBoxTests, OptionalWarningBoxClosedWithoutAButtonAnswersCancel)
{
    // The question box and the warning box, each closed by the window (Escape):
    // the answer is Cancel whatever the check box says.
    for (const bool yesNo : { true, false }) {
        SetModalHook([](QDialog& dialog) {
            auto* check = FindControlAs<QCheckBox>(&dialog, kOptionalWarningCheckId);
            EXPECT_NE(FindControl(&dialog, kOptionalWarningIconId), nullptr);
            if (check != nullptr)
                check->setChecked(true);
            // QDialog itself calls reject() for Escape. The result is then 0, which must come out
            // as kAnswerCancel from both kinds of box.
            dialog.reject();
            return dialog.result();
        });
        bool doNotShow = false;
        EXPECT_EQ(OptionalWarningBox(nullptr, "Text", yesNo, doNotShow), kAnswerCancel) << yesNo;
    }
    // The warning box's OK answers OK.
    SetModalHook([](QDialog& dialog) {
        auto* ok = FindControlAs<QPushButton>(&dialog, kAnswerOk);
        if (ok == nullptr)
            return 0;
        ok->click();
        return dialog.result();
    });
    bool doNotShow = true;
    EXPECT_EQ(OptionalWarningBox(nullptr, "Text", false, doNotShow), kAnswerOk);
    EXPECT_TRUE(doNotShow) << "the check box starts from the caller's state";
}
} // namespace
