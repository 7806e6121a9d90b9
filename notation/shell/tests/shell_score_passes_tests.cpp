// The application's score services run the real bar check for the
// score-wide operations: a structure change, the tidying of a copy for the
// clipboard and for a template bring the context stored on every bar line
// up to date.
#include "notation/document/score.h"
#include "notation/document/score_copies.h"
#include "notation/document/score_wide_operations.h"
#include "notation/document/tests/music_builder.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/shell/shell_score_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One part of three bars whose first bar line changes to the bass clef; the
// later bar lines still claim the treble clef (cells 10 and 15).
std::unique_ptr<Score> StaleBarContexts()
{
    auto score = std::make_unique<Score>();
    music::StrandBuilder b(score->StrandAt(0));
    b.Bars(1);
    NOTE change;
    ItemMakeClefChange(&change, ClefFromCode(kClefBass));
    b.With(ITM { change, ItemInfo {} });
    b.Bars(2).End();
    return score;
}

int StoredClefCode(const Score& score, int cell)
{
    CLEF clef;
    KEY key;
    TIMESIG time;
    BarInfoGetContext(&score.StrandAt(0).CellAt(cell).item.info, &clef, &key, &time);
    return ClefCode(clef);
}

} // namespace

TEST(ShellScorePassesTests, ScoreWideOperationsCheckTheBarsWithTheRealPass)
{
    ShellScoreServices services;
    ScoreServices* previous = InstallScoreServices(&services);
    const std::vector<std::pair<const char*, std::function<void(Score&)>>> operations {
        { "structure change", [](Score& s) { ASSERT_TRUE(ApplyStructure(s, s.Structure()).IsOk()); } },
        { "clipboard tidying", [](Score& s) { TidyForClipboard(s); } },
        { "template tidying", [](Score& s) { TidyForTemplate(s); } },
    };
    for (const auto& [name, run] : operations) {
        auto score = StaleBarContexts();
        ASSERT_EQ(StoredClefCode(*score, 10), kClefTreble) << name;
        run(*score);
        EXPECT_EQ(StoredClefCode(*score, 10), kClefBass) << name;
        EXPECT_EQ(StoredClefCode(*score, 15), kClefBass) << name;
    }
    InstallScoreServices(previous);
}

TEST(ShellScorePassesTests, ADuplicateLaysOutTheSignaturesAtItsBarLines)
{
    ShellScoreServices services;
    ScoreServices* previous = InstallScoreServices(&services);
    // Two parts whose key change at the first bar line has no layout yet.
    Score source;
    source.Structure() = ScoreStructure(2, 0, 0);
    for (int p = 0; p < 2; ++p) {
        music::StrandBuilder b(source.StrandAt(p));
        b.Bars(1).With(ITM { ItemMakeKeyChange(KEY(2), KEY(0)), ItemInfo {} });
        b.Bars(1).End();
    }
    ASSERT_EQ(CellCgap(&source.StrandAt(0).CellAt(5)), 0);
    DuplicateSettings settings;
    settings.structure = source.Structure();
    settings.structure.DetachPart(0);
    const auto duplicate = MakeDuplicateScore(source, settings);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_GT(CellCgap(&duplicate->StrandAt(0).CellAt(5)), 0) << "room for the key change";
    EXPECT_EQ(CellCgap(&source.StrandAt(1).CellAt(5)), 0) << "the source is only read";
    InstallScoreServices(previous);
}
