// The fixture of the page and music drawing tests: a score view whose device
// context records every call, its screen drawer bound to a score, the
// drawing pass open with every DrawMask bit set, and helpers over the calls.
#pragma once

#include "notation/score/score.h"
#include "notation/render/colour_tables.h"
#include "notation/render/drawer_view.h"
#include "notation/render/score_drawer.h"
#include "platform/gdi/recording_dc.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace rendertest {

// A window whose device context is a recording DC.
class RecordingView : public DrawerView {
public:
    explicit RecordingView(CRect client)
        : client_(client)
    {
    }
    CDC* GetDC() override { return rec.dc.get(); }
    void ReleaseDC(CDC*) override { }
    CRect ClientRect() const override { return client_; }
    void InvalidateRect(const CRect&, bool) override { }
    int CurrentStrand() const override { return strand; }
    int CurrentStave() const override { return stave; }
    std::string DocumentPath() const override { return path; }
    const BLOC* Selection() const override { return selection; }

    RecordingDC rec = CreateRecordingDC({ 4000, 4000, 96, false });
    int strand = -1;
    int stave = -1;
    std::string path;
    const BLOC* selection = nullptr;

private:
    CRect client_;
};

// A one-stave score laid out on a page of 300 x 400 layout units, drawn by a
// view's drawer (the bitmap system music font's cell as units).
class DrawerTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetColourTable(0);
        ResetColourTable(1);
        score->Structure().AssignStavesAndParts(ScoreStructure(1));
        Bind();
    }
    void TearDown() override { EndPass(); }

    // Binds a new drawer to the score's plan and opens a pass on the view's
    // DC with the given masks.
    void Bind(std::uint32_t maskA = 0xFFFFFFFFu, std::uint32_t maskB = 0xFFFFFFFFu)
    {
        EndPass();
        layout = PageMetrics(score.get(), 300, 400, 1, 1);
        layout.SetPageCount(2);
        drawer = std::make_unique<CScoreDrawer>(&view, layout, nullptr);
        drawer->Metrics().SetPageCount(2);
        drawer->AcquireDC();
        open = drawer->BeginDraw(nullptr, kDrawNormal, maskA, maskB) != 0;
        ASSERT_TRUE(open);
        view.rec.log->Clear();
    }
    void EndPass()
    {
        if (drawer != nullptr && open) {
            drawer->EndDraw();
            drawer->ReleaseDC();
        }
        open = false;
    }
    // Puts `music` in place of the fixture's score and binds a drawer to it.
    void UseScore(std::unique_ptr<Score> music)
    {
        EndPass();
        drawer.reset();
        score = std::move(music);
        Bind();
    }
    // The same, with the plan sized to the score's lines on one page.
    void UseScoreOnOnePage(std::unique_ptr<Score> music)
    {
        UseScore(std::move(music));
        drawer->Metrics().SetLineCount(score->LineCount());
        drawer->Metrics().SetPageCount(1);
    }
    std::vector<std::string> Calls(const char* prefix) const
    {
        return view.rec.log->CallsStartingWith(prefix);
    }
    int UnitX() const { return drawer->Metrics().UnitX(); }
    int UnitY() const { return drawer->Metrics().UnitY(); }

    SystemFontScope font;
    FakeRenderServices services;
    std::unique_ptr<Score> score = std::make_unique<Score>();
    RecordingView view { CRect(0, 0, 3000, 3000) };
    PageMetrics layout;
    std::unique_ptr<CScoreDrawer> drawer;
    bool open = false;
};

// The x and y of recorded blit calls ("StretchBlt(x,y,...").
struct BlitAt {
    int x = 0;
    int y = 0;
};
std::vector<BlitAt> Blits(const std::vector<std::string>& calls);

// The straight lines of a call list: each LineTo with the point before it.
struct Segment {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Horizontal() const { return y1 == y2 && x1 != x2; }
    bool Vertical() const { return x1 == x2 && y1 != y2; }
    auto Key() const { return std::tie(x1, y1, x2, y2); }
    bool operator<(const Segment& o) const { return Key() < o.Key(); }
    bool operator==(const Segment& o) const { return Key() == o.Key(); }
};
// The lines drawn (MoveTo/LineTo) and, for a vertical band filled in one
// call, the one-pixel columns it covers.
std::vector<Segment> Segments(const std::vector<std::string>& calls);

} // namespace rendertest
