// The questions the bar commands put to the user from the score view: the
// "Insert bars", "Bar numbering" and "Barline properties" dialogs, the
// hairpin selector and the
// Yes/No confirmations of deleting bars and of splitting notes for an extra
// bar line.
#include "notation/shell/sxw_view.h"

#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/barline_dialog.h"
#include "notation/dialogs/hairpin_dialog.h"
#include "notation/document/repeat_marks.h"
#include "notation/dialogs/small_option_dialogs.h"
#include "notation/res/notation_strings.h"
#include "platform/ui/message_box.h"


bool CSxwView::AskInsertBars(int& count, int& fill, TIMESIG& time)
{
    return RunInsertBarsDialog(this, count, fill, time) != 0;
}

bool CSxwView::AskYesNo(int messageId)
{
    const std::string text = NotationStrings().Text(static_cast<UINT>(messageId));
    return SxMessageBox(this, text, kMbYesNoButtons | kMbQuestionIcon) == kAnswerYes;
}

bool CSxwView::AskYesNoText(int messageId, const std::string& insert)
{
    std::string text = NotationStrings().Text(static_cast<UINT>(messageId));
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, insert);
    return SxMessageBox(this, text, kMbYesNoButtons | kMbQuestionIcon) == kAnswerYes;
}

bool CSxwView::AskBarNumbering(bool& lineStarts, std::uint32_t& interval, std::int32_t& firstBar,
    std::int32_t& rehearsalStart)
{
    return RunBarNumberingDialog(this, lineStarts, interval, firstBar, rehearsalStart) != 0;
}

namespace {

// The dialog's jump-mark checks against the strand's record of marks.
class ViewBarlineMarkChecks final : public RepeatMarkChecks {
public:
    explicit ViewBarlineMarkChecks(RepeatMarks* record)
        : record_(record)
    {
    }
    bool TimeCheck(QWidget* /*parent*/, int drn) override
    {
        return record_ == nullptr || record_->CheckTimeSignatures(drn);
    }
    bool ConsistencyCheck(QWidget* /*parent*/, int drn) override
    {
        return record_ == nullptr || record_->ConfirmMoves(drn);
    }

private:
    RepeatMarks* record_;
};

} // namespace

bool CSxwView::AskBarlineProperties(ITM& item, RepeatMarks* record)
{
    ViewBarlineMarkChecks checks(record);
    return RunBarlinePropertiesDialog(&item, &checks, this) != 0;
}

bool CSxwView::AskHairpin(NOTE& start, NOTE& end, bool& remove)
{
    int shape = CHairpinDlg::kShapeRemoved;
    if (RunHairpinDialog(start, end, shape, this) == 0)
        return false;
    remove = shape == CHairpinDlg::kShapeRemoved;
    return true;
}
