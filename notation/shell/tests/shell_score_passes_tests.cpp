// The application's score services run the real bar check for the
// score-wide operations: a structure change, the tidying of a copy for the
// clipboard and for a template bring the context stored on every bar line
// up to date.
#include "notation/score/score.h"
#include "notation/document/score_copies.h"
#include "notation/document/score_wide_operations.h"
#include "notation/document/tests/music_builder.h"
#include "notation/model/item_conversions.h"
#include "notation/document/new_score_settings.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/shell/shell_score_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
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

TEST(ShellScorePassesTests, AScoreFromATemplateTakesTheTempoMarkingChoiceInEveryStrand)
{
    ShellScoreServices services;
    ScoreServices* previous = InstallScoreServices(&services);
    const std::string path = (std::filesystem::temp_directory_path()
        / ("sx_template_" + std::to_string(::getpid()) + ".sxt"))
                                 .string();
    const auto markings = [](const Score& score) {
        std::vector<int> out;
        for (int s = 0; s < 2; ++s) {
            int n = 0;
            for (const LNK& cell : score.StrandAt(s))
                n += CellFindItem(&cell, ItemIsTempoMarking) != nullptr ? 1 : 0;
            out.push_back(n);
        }
        return out;
    };
    NewScoreSettings settings;
    settings.staveCount = 2;
    Score layout;
    ASSERT_TRUE(layout.BuildFromSettings(settings));
    ASSERT_EQ(markings(layout), (std::vector<int> { 0, 0 }));
    ASSERT_TRUE(layout.SaveToFile(path));
    // A template without a marking gets one when asked; one with a marking
    // (the score just built, saved as the next template) loses it when not.
    for (int show : { 1, 0 }) {
        settings.templatePath = path;
        settings.showTempoMarking = show;
        Score score;
        ASSERT_TRUE(score.BuildFromSettings(settings));
        EXPECT_EQ(markings(score), (std::vector<int> { show, show })) << "show " << show;
        ASSERT_TRUE(score.SaveToFile(path));
    }
    std::filesystem::remove(path);
    InstallScoreServices(previous);
}
