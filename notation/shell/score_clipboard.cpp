/*
 * Every clipboard transfer is guarded by the format id: while that is 0, HasData, SetData and
 * GetData return false without touching the clipboard.
 */
#include "notation/shell/score_clipboard.h"

#include "platform/ui/clipboard.h"

bool ScoreClipboard::HasData() const
{
    return format_ != 0 && ClipboardHasFormat(format_);
}

bool ScoreClipboard::SetData(const std::vector<std::uint8_t>& bytes)
{
    if (format_ == 0)
        return false;
    ClipboardWriter writer;
    return writer.SetData(format_, bytes) && writer.Commit();
}

bool ScoreClipboard::GetData(std::vector<std::uint8_t>& bytes) const
{
    return format_ != 0 && ClipboardGetData(format_, bytes);
}
