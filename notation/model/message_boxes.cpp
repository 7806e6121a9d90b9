/*
 * Turns a string-table entry and its inserts into text and shows it; the notice functions drop the
 * answer, while the asking ones go through MessageBoxAsk and return it.
 */
#include "notation/model/message_boxes.h"

#include "notation/res/notation_strings.h"

#include <string>

std::string MessageBoxText(unsigned id, const char* insert1, const char* insert2)
{
    const StringTable& table = NotationStrings();
    std::string text;
    // Only a null pointer counts as a missing insert.
    if (insert1 != nullptr && insert2 != nullptr)
        table.Format2(id, insert1, insert2, text);
    else if (insert2 != nullptr)
        table.Format1(id, insert2, text);
    else if (insert1 != nullptr)
        table.Format1(id, insert1, text);
    else
        table.Load(id, text);
    return text;
}

namespace {
int Show(const std::string& text, unsigned style, int answerWithoutServices)
{
    AppServices* services = InstalledAppServices();
    return services != nullptr ? services->MessageBox(text, style, 0) : answerWithoutServices;
}
} // namespace

void MessageBoxId(unsigned id)
{
    Show(MessageBoxText(id, nullptr, nullptr), kMbOk, kIdOk);
}

void MessageBoxFormat1(unsigned id, const char* insert)
{
    // A null insert is replaced so that MessageBoxText still takes its Format1 path instead of
    // loading the entry unformatted.
    Show(MessageBoxText(id, insert != nullptr ? insert : "", nullptr), kMbOk, kIdOk);
}

void MessageBoxNumber(unsigned id, long n)
{
    const std::string number = std::to_string(n);
    Show(MessageBoxText(id, number.c_str(), nullptr), kMbOk, kIdOk);
}

int MessageBoxAsk(unsigned id, unsigned style, const char* insert1, const char* insert2)
{
    // All bits of kMbYesNo must be set, and further style bits do not matter, so a Yes/No box with
    // an icon still falls back to kIdYes.
    return Show(MessageBoxText(id, insert1, insert2), style, (style & kMbYesNo) == kMbYesNo ? kIdYes : kIdOk);
}

int MessageBoxOkCancel(unsigned id, const char* insert1, const char* insert2)
{
    return MessageBoxAsk(id, kMbOkCancel, insert1, insert2);
}

int MessageBoxYesNo(unsigned id, const char* insert1, const char* insert2)
{
    return MessageBoxAsk(id, kMbYesNo, insert1, insert2);
}
