/*
 * Answers questions about a line's bars and times by comparing its entry with the next one. Reads
 * outside the table give zeros, so a zero there stands for no following entry. SetLine has to fill
 * the table in index order, with the end entry last, because that entry closes the last line's
 * ranges.
 */
#include "notation/score/line_table.h"

#include "notation/model/app_services.h"

#include <cstdio>

LineEntry LineTable::Entry(int i) const
{
    return (i >= 0 && i < Count()) ? entries_[static_cast<std::size_t>(i)] : LineEntry {};
}

std::int32_t LineTable::LastBar(int i) const
{
    const std::int32_t next = FirstBar(i + 1);
    return next == 0 ? 0 : next - 1;
}

std::int32_t LineTable::BarCountWithEnd(int i) const
{
    return BarCount(i) + (i == LineCount() - 1 ? 1 : 0);
}

std::int32_t LineTable::TimeSpan(int i) const
{
    const std::int32_t next = StartTime(i + 1);
    return next == 0 ? 0 : next - StartTime(i) + 1;
}

int LineTable::LineOfTime(std::int32_t t) const
{
    if (t < 0)
        return -1;
    int i = 0;
    while (i < LineCount() - 1 && t >= StartTime(i + 1))
        ++i;
    return i;
}

void LineTable::SetLine(int i, const LineEntry& entry)
{
    if (i >= 0 && i < Count())
        entries_[static_cast<std::size_t>(i)] = entry;
    else if (i == Count())
        entries_.push_back(entry);
}

int LineTable::TruncateTo(int n)
{
    if (n < 0)
        n = 0;
    if (n >= Count())
        return 0;
    const int removed = Count() - n;
    entries_.resize(static_cast<std::size_t>(n));
    return removed;
}

void LineTable::ShiftTimes(int i, std::int32_t delta)
{
    for (int k = i < 0 ? 0 : i; k < Count(); ++k)
        entries_[static_cast<std::size_t>(k)].startTime += delta;
}

void LineTable::IncrementLastBar()
{
    // This is the end entry, so the last line gains one bar.
    if (!entries_.empty())
        ++entries_.back().firstBar;
}

std::string LineTable::DumpText(const std::string& caption) const
{
    std::string text = caption + ": ";
    char buffer[96];
    for (int i = 0; i < Count(); ++i) {
        const LineEntry& e = entries_[static_cast<std::size_t>(i)];
        std::snprintf(buffer, sizeof buffer, "[Ln=%d,Bar=%d,Cell=%ld,Key=%ld,Mgn=%d] ", i, e.firstBar,
            static_cast<long>(e.startTime), static_cast<long>(e.key), e.margin);
        text += buffer;
    }
    return text;
}

void LineTable::Dump(const std::string& caption) const
{
    if (AppServices* services = InstalledAppServices())
        services->MessageBox(DumpText(caption), kMbOk, 0);
}
