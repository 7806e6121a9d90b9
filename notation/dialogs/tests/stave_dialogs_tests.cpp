// The insert stave dialog.
#include "notation/dialogs/stave_dialogs.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

class StaveDialogsTests : public DialogTest {
protected:
    void SetUp() override
    {
        CInsertStaveDlg::RememberedLocation() = 0;
        SetMessageBoxHook([this](MessageBoxRequest& request) {
            messages.push_back(request.text);
            return kAnswerOk;
        });
    }
    void TearDown() override { SetMessageBoxHook({}); }

    std::vector<std::string> messages;
};

TEST_F(StaveDialogsTests, InsertStaveRemembersLocationOnlyOnOk)
{
    {
        CInsertStaveDlg dialog;
        EXPECT_TRUE(Control<QRadioButton>(&dialog, CInsertStaveDlg::kAbove)->isChecked());
        Control<QRadioButton>(&dialog, CInsertStaveDlg::kBeneath)->click();
        Control<QLineEdit>(&dialog, CInsertStaveDlg::kLabel)->setText(" Flute ");
        dialog.accept();
        EXPECT_EQ(dialog.Location(), 1);
        EXPECT_EQ(dialog.Label(), " Flute ");
    }
    {
        CInsertStaveDlg dialog;
        EXPECT_TRUE(Control<QRadioButton>(&dialog, CInsertStaveDlg::kBeneath)->isChecked());
        Control<QRadioButton>(&dialog, CInsertStaveDlg::kAbove)->click();
        dialog.reject();
    }
    CInsertStaveDlg dialog;
    EXPECT_TRUE(Control<QRadioButton>(&dialog, CInsertStaveDlg::kBeneath)->isChecked());
}

TEST_F(StaveDialogsTests, InsertStaveLabelIsAtMostFifteenCharacters)
{
    CInsertStaveDlg dialog;
    auto* edit = Control<QLineEdit>(&dialog, CInsertStaveDlg::kLabel);
    edit->setText(QString(16, QLatin1Char('x')));
    Control<QRadioButton>(&dialog, CInsertStaveDlg::kBeneath)->click();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please enter no more than 15 characters.");
    EXPECT_EQ(CInsertStaveDlg::RememberedLocation(), 0);
    edit->setText(QString(15, QLatin1Char('x')));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Label(), std::string(15, 'x'));
}

} // namespace
