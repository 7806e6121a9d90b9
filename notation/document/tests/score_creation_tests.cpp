// Score creation: the modes of CreateScore, the build from New Score
// settings and from a template.
#include "document_test_support.h"
#include "notation/document/new_score_settings.h"
#include "notation/document/score_creation.h"
#include "notation/document/score_services.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

using namespace scorefile;

namespace {

// Takes the place of the score services during a test: it answers the New Score dialog, can make
// the start music fail, and records what the creation hands to the page fitting and the entry
// state. It puts back the services it found, so it must be destroyed before any that were
// installed earlier.
class CreationServices : public ScoreServices {
public:
    CreationServices() { previous_ = InstallScoreServices(this); }
    ~CreationServices() override { InstallScoreServices(previous_); }

    // A null answer plays the cancelled dialog: the settings stay untouched and the result is
    // false. The call is counted first, so a cancel shows in the count too.
    bool RunNewScoreDialog(NewScoreSettings& settings) const override
    {
        ++dialogs;
        if (!answer)
            return false;
        settings = *answer;
        return true;
    }
    // Reports success without laying anything out; just the flag is kept.
    bool FitScoreToPage(Score&, bool startChanged) const override
    {
        fittedWithChange = startChanged;
        return true;
    }
    void SetEntryState(NOTE note, KEY key, std::uint32_t style) const override
    {
        entryNote = note;
        entryKey = key;
        entryStyle = style;
        ++entryResets;
    }
    // Leaves entryResets alone, so setting the chord style by itself is not taken for a reset of
    // the whole entry state.
    void SetEntryChordStyle(std::uint32_t style) const override { entryStyle = style; }
    // With failStart unset the base class builds the real start music, so the tests can look at
    // actual opening cells. With it set the strand is not touched at all.
    bool BuildStrandStart(Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool tempo) const override
    {
        return !failStart && ScoreServices::BuildStrandStart(strand, clef, key, time, tempo);
    }

    // Not owned: the settings pointed to must live until the creation returns.
    const NewScoreSettings* answer = nullptr;
    bool failStart = false;
    mutable int dialogs = 0;
    mutable bool fittedWithChange = false;
    mutable NOTE entryNote;
    mutable KEY entryKey = 99;
    mutable std::uint32_t entryStyle = 0;
    mutable int entryResets = 0;

private:
    ScoreServices* previous_ = nullptr;
};

// Values that are easy to recognise in the finished score: three staves, key 2 for the two sharps
// of D, 3/4 time and a tempo of 90.
NewScoreSettings ThreeStavesInD()
{
    NewScoreSettings settings;
    settings.staveCount = 3;
    settings.key = KeySet(2);
    TimeSigInit(settings.time, 3, 4);
    settings.tempo = TempoFromBeat(4, 90);
    settings.showTempoMarking = 1;
    return settings;
}

class ScoreCreationTests : public ::testing::Test {
protected:
    // Fills in just the mode and the path. Asked for a copy or an adoption, the request therefore
    // carries no score, and CreateScore answers with null.
    std::unique_ptr<Score> Create(int mode, const std::string& path = std::string())
    {
        ScoreCreationRequest request;
        request.mode = mode;
        request.path = path;
        return CreateScore(request);
    }

    // Members are destroyed from the last to the first: the creation services go before the
    // recording ones, and the folder with its files goes last.
    TestFolder folder;
    RecordingDocumentServices app;
    CreationServices services;
};

TEST_F(ScoreCreationTests, NewScoreFromSettings)
{
    const NewScoreSettings settings = ThreeStavesInD();
    services.answer = &settings;
    const auto score = Create(kCreateNewScore);

    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->Status(), 0u);
    ASSERT_EQ(score->PartCount(), 3);
    EXPECT_EQ(score->StartKey(), 2);
    EXPECT_EQ(score->TuneSettings().TimeSig().numerator, 3);
    EXPECT_EQ(score->TuneSettings().Tempo().perMinute, 90u);
    for (int p = 0; p < 3; ++p) {
        const LNK& start = score->StrandAt(p).CellAt(0);
        EXPECT_TRUE(CellHasStartOfPart(&start)) << p;
        EXPECT_TRUE(CellFindFirst(&start, ItemIsTempoMarking)) << "a tempo marking was asked for";
    }
    // Three staves fill strands 0 to 2; the next strand can be asked for but must stay empty.
    EXPECT_EQ(score->StrandAt(3).Count(), 0);
    // Each stave but the last is joined to the one after it: with three staves, 0 and 1 are
    // joined, and 2 has none to be joined to.
    EXPECT_TRUE(score->Structure().IsJoinedToNext(0));
    EXPECT_TRUE(score->Structure().IsJoinedToNext(1));
    EXPECT_FALSE(score->Structure().IsJoinedToNext(2));
    EXPECT_EQ(score->SavedCaret(), (CaretPosition { 0, 1, 0, 0 }));
    EXPECT_EQ(score->ViewScaleX(), 6);
    EXPECT_TRUE(services.fittedWithChange);
    EXPECT_EQ(services.entryResets, 1);
    EXPECT_EQ(services.entryKey, 2);
    EXPECT_EQ(field::typ.Get(services.entryNote.w), 3u) << "a crotchet, the beat of 3/4";
}

TEST_F(ScoreCreationTests, CancelledDialogMakesNothing)
{
    // No answer is set, so the dialog reports a cancel. The count of 1 tells this apart from a
    // creation that gave up without asking.
    EXPECT_EQ(Create(kCreateNewScore), nullptr);
    EXPECT_EQ(services.dialogs, 1);
}

TEST_F(ScoreCreationTests, FailedStartMusicLeavesAnUnusableScore)
{
    const NewScoreSettings settings = ThreeStavesInD();
    services.answer = &settings;
    services.failStart = true;
    // A failure here does not give null as a cancel does. The score exists but is marked unusable,
    // so a caller must test its status as well as the pointer.
    const auto score = Create(kCreateNewScore);
    ASSERT_NE(score, nullptr);
    EXPECT_NE(score->Status() & ScoreLayout::kStatusUnusable, 0u);
    EXPECT_TRUE(score->IsBroken());
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(score->StrandAt(p).Count(), 0);
}

TEST_F(ScoreCreationTests, OpeningFiles)
{
    auto source = MakeRichScore(2);
    const std::string path = folder.File("song.sx");
    ASSERT_TRUE(source->SaveToFile(path));
    const auto opened = Create(kCreateOpenFile, path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Status(), 0u);
    EXPECT_EQ(services.entryStyle, 0x00A5u) << "the entry chord style follows the score";

    // Here too the failure is told by the status and not by a null pointer.
    const auto missing = Create(kCreateOpenFile, folder.File("none.sx"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Status(), 0x48000u);

    // An empty file asks for a new score instead; cancelling gives none.
    EXPECT_EQ(Create(kCreateOpenFile, folder.Write("empty.sx", "")), nullptr);
    // Still one after three openings: the empty file alone led to the dialog, not the good file or
    // the missing one.
    EXPECT_EQ(services.dialogs, 1);
}

TEST_F(ScoreCreationTests, CopyAndAdoption)
{
    auto source = MakeRichScore(1);
    ScoreCreationRequest copy;
    copy.mode = kCreateCopy;
    // Only lent: the source stays with its owner and is read again after the copy is made.
    copy.copySource = source.get();
    const auto copied = CreateScore(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->PartCount(), source->PartCount());
    EXPECT_EQ(Create(kCreateCopy), nullptr) << "no score to copy";

    ScoreCreationRequest adopt;
    adopt.mode = kCreateAdopt;
    // The address is kept before the move, which leaves the source pointer null. Comparing it
    // afterwards shows that the very same score comes back, with its ownership passed on and
    // nothing copied.
    Score* built = source.get();
    adopt.adopted = std::move(source);
    const auto adopted = CreateScore(adopt);
    EXPECT_EQ(adopted.get(), built);
    EXPECT_EQ(Create(kCreateAdopt), nullptr);
}

TEST_F(ScoreCreationTests, TemplatesGiveTheirLayoutAndTakeTheSettings)
{
    auto layout = MakeRichScore(1);
    const std::string path = folder.File("layout.sxt");
    ASSERT_TRUE(layout->SaveToFile(path));
    NewScoreSettings settings = ThreeStavesInD();
    settings.templatePath = path;

    Score score;
    ASSERT_TRUE(score.BuildFromSettings(settings));
    EXPECT_EQ(score.PartCount(), layout->PartCount()) << "the template's staves and parts";
    EXPECT_EQ(score.TextBlockText(kTextBlockTitle, 0), "A Song for Testing");
    EXPECT_EQ(score.StartKey(), 2) << "the settings' start key";
    EXPECT_EQ(score.TuneSettings().TimeSig().numerator, 3);
    EXPECT_EQ(score.TuneSettings().Tempo().perMinute, 90u);

    // An empty template builds one stave from the settings.
    settings.templatePath = folder.Write("empty.sxt", "");
    Score fromEmpty;
    ASSERT_TRUE(fromEmpty.BuildFromSettings(settings));
    // The settings still ask for three staves; the empty template overrides that count, yet the
    // key is taken from the settings as before.
    EXPECT_EQ(fromEmpty.PartCount(), 1);
    EXPECT_EQ(fromEmpty.StartKey(), 2);
}

TEST_F(ScoreCreationTests, BadTemplatesChangeNothing)
{
    NewScoreSettings settings = ThreeStavesInD();
    settings.templatePath = folder.File("missing.sxt");
    Score missing;
    // The text a fresh score writes is the yardstick for both scores below, since each is newly
    // made and must end as it began.
    const std::string before = TextOf(FileOf(missing));
    EXPECT_FALSE(missing.BuildFromSettings(settings));
    EXPECT_EQ(app.boxes.size(), 1u);
    EXPECT_NE(app.boxes.back().find("Failure to open file:"), std::string::npos);
    EXPECT_EQ(TextOf(FileOf(missing)), before);

    // Unlike the missing file, this one can be opened, but it holds no more than two lines.
    // Neither its stave count nor a failure status may stay behind in the score.
    settings.templatePath = folder.Write("bad.sxt", "QSKSX: 25 1\r\nSTAVES: 2\r\n");
    Score damaged;
    EXPECT_FALSE(damaged.BuildFromSettings(settings));
    EXPECT_EQ(damaged.Status(), 0u) << "the score keeps its start music";
    EXPECT_EQ(TextOf(FileOf(damaged)), before);
}

} // namespace
