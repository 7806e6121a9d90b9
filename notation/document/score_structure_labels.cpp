// Stave names, default labels and the label column size.
#include "notation/document/internal/text_fields.h"
#include "notation/document/score_services.h"
#include "notation/score/score_structure.h"

#include <algorithm>

// Chooses the text shown for a stave and measures how much room the printed names need. Names are
// trimmed first; an empty one falls back to a numbered default in lists, but to the instrument
// name in print. The label column size comes from the printed names, measured in the default font
// at a fixed height.
std::string DefaultStaveLabel(int n)
{
    return "(Stave " + std::to_string(static_cast<long long>(n) + 1) + ")";
}

bool IsDefaultStaveLabel(std::string_view text)
{
    return text_fields::MatchesLabelPattern(text, DefaultStaveLabel(0));
}

std::string ScoreStructure::StaveName(int i) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    return entry ? entry->Name() : std::string();
}

std::string ScoreStructure::StaveDisplayName(int i) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    if (entry == nullptr)
        return std::string();
    const std::string_view name = text_fields::Trim(entry->Name());
    // The default uses the entry's id, not i, so its number can differ from the stave's position
    // until RenumberStaves makes them equal.
    return name.empty() ? DefaultStaveLabel(entry->Id()) : std::string(name);
}

std::string ScoreStructure::PrintedStaveName(int i) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    if (entry == nullptr)
        return std::string();
    const std::string_view name = text_fields::Trim(entry->Name());
    if (!name.empty())
        return std::string(name);
    // StaveInstrument returns a temporary, so the trimmed text is copied within the same
    // expression.
    return std::string(text_fields::Trim(StaveInstrument(i).Name()));
}

void ScoreStructure::FillStaveList(std::vector<std::string>& list) const
{
    // Appends to the list without clearing it.
    for (int i = 0; i < staveCount_; ++i)
        list.push_back(StaveDisplayName(i));
}

CSize ScoreStructure::StaveLabelExtent(const TextMeasure& measure) const
{
    CSize extent(0, 0);
    if (!measure)
        return extent;
    for (int i = 0; i < staveCount_; ++i) {
        const std::string name = PrintedStaveName(i);
        if (name.empty())
            continue;
        const CSize size = measure(name);
        // Width and height are maximised separately and may come from different names.
        extent.cx = std::max(extent.cx, size.cx);
        extent.cy = std::max(extent.cy, size.cy);
    }
    return extent;
}

CSize ScoreStructure::StaveLabelSize() const
{
    const ScoreServices& services = CurrentScoreServices();
    LOGFONT font = services.DefaultLogFont(false);
    font.lfHeight = -9 * 6 / 2;
    const CSize extent = StaveLabelExtent(
        [&services, &font](std::string_view text) { return services.MeasureText(font, text); });
    // The width rounds up and the height rounds down: an extent of 29 by 32 gives 3 by 5.
    return CSize((extent.cx + 13) / 14, extent.cy / 6);
}
