// Builders of the music of test scores: strands of start cells, notes and
// bar lines with chosen steps, and a page layout with chosen figures.
#pragma once

#include "notation/score/score.h"
#include "notation/score/score_page_layout.h"
#include "notation/document/score_services.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace music {

inline ItemInfo Context(CLEF clef, KEY key, const TIMESIG& time)
{
    ItemInfo info;
    BarInfoInit(&info, 0, 0);
    BarInfoSetContext(&info, clef, key, time);
    return info;
}

inline TIMESIG Time(int n, int d)
{
    TIMESIG time;
    TimeSigInit(time, n, d);
    return time;
}

// Appends cells to a strand. Steps are the distances from the previous
// cell on the shared position axis (a cell's width on the line).
class StrandBuilder {
public:
    StrandBuilder(
        Strand& strand, CLEF clef = ClefFromCode(kClefTreble), KEY key = 0, TIMESIG time = Time(4, 4))
        : strand_(strand)
        , context_(Context(clef, key, time))
    {
        strand_.RemoveAll();
        LNK start(ITM { NOTE(kStartOfPart | 0x0E000000u), context_ });
        NOTE clefWord;
        ItemSetClef(&clefWord, clef);
        start.AppendItem(ITM { clefWord, ItemInfo {} });
        start.AppendItem(ITM { NOTE(kTimeSignatureItem), ItemInfo {} });
        strand_.AppendCell(std::move(start));
    }
    // A crotchet of the scale step (1-7) in octave 4.
    StrandBuilder& Note(int step, int scl = 3) { return Cell(ITM { NOTE(scl, 4), ItemInfo {} }, step); }
    StrandBuilder& Barline(int step, bool main = true)
    {
        return Cell(ITM { ItemMakeBarline(main), context_ }, step);
    }
    StrandBuilder& Cell(const ITM& item, int step)
    {
        LNK cell(item);
        cell.SetDuration(step);
        strand_.AppendCell(std::move(cell));
        return *this;
    }
    // Adds an item to the last cell.
    StrandBuilder& With(const ITM& item)
    {
        strand_.CellAt(strand_.Count() - 1).AppendItem(item);
        return *this;
    }
    // Bars of four crotchets 16 apart, each ending with a main bar line.
    StrandBuilder& Bars(int n, int width = 16)
    {
        for (int b = 0; b < n; ++b) {
            for (int k = 0; k < 4; ++k)
                Note(k == 0 ? 0 : width, 1 + (b + k) % 7);
            Barline(width);
        }
        return *this;
    }
    void End(int step = 0) { Cell(ITM { NOTE(kEndOfPart | 0x0E000000u), context_ }, step); }
    const ItemInfo& ContextInfo() const { return context_; }

private:
    Strand& strand_;
    ItemInfo context_;
};

// A page layout whose figures the test sets and whose setters it records.
class FakePageLayout : public ScorePageLayout {
public:
    std::unique_ptr<ScorePageLayout> CloneFor(ScoreLayout&) const override
    {
        return std::make_unique<FakePageLayout>(*this);
    }
    int LineTimeCapacity(int signatureWidth, int line) const override
    {
        return capacity - signatureWidth * symbolWidth - (line <= 0 ? firstLineIndent : 0);
    }
    int PageOfLine(int line) const override { return linesPerPage > 0 ? line / linesPerPage : 0; }
    void SetPageCount(int n) override { pages = n; }
    void SetLineCount(int n) override { lines = n; }
    PageFigures Figures() const override { return figures; }
    void SetLabelColumnSize(int w, int h) override { labelColumn = { w, h }; }
    void SetLabelColumnParts(int left, int right) override { labelParts = { left, right }; }
    void SetExtraSpace(int s) override { extraSpace = s; }
    void SetStaveWidth(int w) override { figures.staveWidth = w; }
    void SetShortLabels(bool s) override { shortLabels = s; }
    int LargestFittingMusicSize() const override { return largestSize; }
    int SmallestReadableMusicSize() const override { return smallestReadable; }
    int DefaultMusicFontId() const override { return 7; }
    void ApplyMusicFont(int fontId, int size) override
    {
        fontsApplied.push_back({ fontId, size });
        figures.drawerSize = size;
        figures.musicFontId = fontId;
    }
    void RederiveDrawer() override { ++rederived; }

    int capacity = 1000;
    int smallestReadable = 0;
    int symbolWidth = 0;
    int firstLineIndent = 0; // the room the first line's stave names take
    int linesPerPage = 0;
    int pages = -1;
    int lines = -1;
    PageFigures figures;
    std::pair<int, int> labelColumn { -1, -1 };
    std::pair<int, int> labelParts { -1, -1 };
    int extraSpace = -1;
    bool shortLabels = false;
    int largestSize = 0;
    std::vector<std::pair<int, int>> fontsApplied;
    int rederived = 0;
};

// The fake layout of a score (installed on it).
inline FakePageLayout& InstallFakeLayout(ScoreLayout& score)
{
    auto layout = std::make_unique<FakePageLayout>();
    FakePageLayout& ref = *layout;
    score.SetPageLayout(std::move(layout));
    return ref;
}

} // namespace music
