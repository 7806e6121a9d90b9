// The questions the bar commands put to the user from the score view: the
// "Insert bars" and "Bar numbering" dialogs and the Yes/No confirmation
// of deleting bars.
#include "notation/shell/sxw_view.h"

#include "notation/dialogs/bar_page_part_dialogs.h"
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

bool CSxwView::AskBarNumbering(bool& lineStarts, std::uint32_t& interval, std::int32_t& firstBar,
    std::int32_t& rehearsalStart)
{
    return RunBarNumberingDialog(this, lineStarts, interval, firstBar, rehearsalStart) != 0;
}
