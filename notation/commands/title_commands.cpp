/*
 * Turns the page-text commands into edits of the score's text blocks. Both the chooser loop and
 * the single-block commands go through EditTextBlock, which builds a record from the score, lets
 * the view's editor change it and hands it to StoreEditedTextBlock. Storing a first title can also
 * create a title area in the page plan, so EditTextBlock compares the area's depth before and
 * after the store and asks for a new page layout only when it differs. Default fonts come from the
 * application settings when these are installed.
 */
#include "notation/commands/title_commands.h"

#include "notation/commands/edit_view.h"
#include "notation/score/score.h"
#include "notation/score/page_settings.h"
#include "notation/document/score_document.h"
#include "notation/score/score_page_layout.h"
#include "notation/document/score_services.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/text_block.h"
#include "notation/model/text_ref.h"
#include "notation/model/text_utilities.h"

#include <algorithm>
#include <cstdlib>

namespace {

LOGFONT TitleDefaultFont(int kind)
{
    AppServices* services = InstalledAppServices();
    if (AppSettings* settings = services != nullptr ? services->Settings() : nullptr)
        return settings->TextFont(kind);
    return CurrentScoreServices().DefaultTextLogFont(kind);
}

void TitleSetDefaultFont(int kind, const LOGFONT& font)
{
    // Without installed settings the chosen font is not kept as a default; the block itself has
    // already been stored with it.
    AppServices* services = InstalledAppServices();
    if (AppSettings* settings = services != nullptr ? services->Settings() : nullptr)
        settings->SetTextFont(kind, font);
}

// A title on a page plan without a title area would stand above the page:
// the first title gets an area of its height and a gap above the first
// system, as an imported score's title does.
void TitleAreaForNewTitle(Score& score)
{
    ScorePageLayout* layout = score.PageLayout();
    if (layout == nullptr)
        return;
    // StoreFileSettings fills the local plan from the layout, so the depth can be read without
    // changing the layout.
    PageSettings plan;
    layout->StoreFileSettings(plan);
    if (plan.plan[PageSettings::kTitleFirst] > 0)
        return;
    LOGFONT font;
    score.TextBlockFont(font, kTextBlockTitle, 0);
    // lfHeight may be negative, hence the absolute value. A height of -24 gives 24 / 2 + 6 = 18;
    // heights below 4 would give less than 8 and are raised to 8.
    layout->SetTitleDepth(std::max(8, std::abs(static_cast<int>(font.lfHeight)) / 2 + 6));
}

// The depth of the first page's title area in the page plan (0 without).
int TitleAreaDepthOf(const Score& score)
{
    const ScorePageLayout* layout = score.PageLayout();
    if (layout == nullptr)
        return 0;
    PageSettings plan;
    layout->StoreFileSettings(plan);
    return plan.plan[PageSettings::kTitleFirst];
}

// The views' hint that lays their pages out again from the page plan.
constexpr int kTitleHintRelayout = 4;

constexpr int kTitleCmdTitles = 32864;

struct TitleCommandBlock {
    int id;
    int kind;
    int page;
};

constexpr TitleCommandBlock kTitleCommandBlocks[] = {
    { 33006, kTextBlockTitle, 0 },
    { 33000, kTextBlockCredit, 0 },
    { 33001, kTextBlockIndex, 0 },
    { 33002, kTextBlockHeader, 0 },
    { 33003, kTextBlockHeader, 1 },
    { 33004, kTextBlockFooter, 0 },
    { 33005, kTextBlockFooter, 1 },
};

EditResult TitlesCommand(EditView& view)
{
    int kind = kTextBlockTitle;
    int page = 0;
    bool changed = false;
    // The chooser comes back after each edit, on the block last chosen.
    while (view.RunTitlesChooser(kind, page)) {
        // Cancelling one edit leads back to the chooser and does not reset the result of an
        // earlier confirmed edit.
        if (EditTextBlock(view, kind, page))
            changed = true;
    }
    return EditResult(changed);
}

} // namespace

std::string TextBlockLabel(int kind, int page)
{
    switch (kind) {
    case kTextBlockTitle:
        return "Title of piece";
    case kTextBlockCredit:
        return "Composer";
    case kTextBlockIndex:
        return "Reference";
    case kTextBlockHeader:
        return std::string("Header -") + (page == 0 ? " page 1" : " page 2 and after");
    case kTextBlockFooter:
        return std::string("Footer -") + (page == 0 ? " page 1" : " page 2 and after");
    case kTextBlockCopyright:
        return "Copyright message";
    default:
        return "Text";
    }
}

int TextEditorStaveSizePoints(const Score& score)
{
    // A score without a page layout yields 0.
    const ScorePageLayout* layout = score.PageLayout();
    return layout != nullptr ? layout->Figures().musicSizePoints : 0;
}

TextEditRecord MakeTextBlockRecord(const Score& score, int kind, int page)
{
    // fontChanged keeps its default of false, which is how StoreEditedTextBlock later tells an
    // edit of the text alone from a newly chosen font.
    TextEditRecord record;
    record.text = score.TextBlockText(kind, page);
    LOGFONT font;
    // The low 16 bits of fontId select the font table entry. The local font is uninitialised until
    // the lookup succeeds, so it is read only in that case.
    record.font = score.FontTableLookup(static_cast<int>(score.TextBlockAt(kind, page).ref.fontId & 0xFFFFu), font)
        ? font
        : TitleDefaultFont(kind);
    record.staveSizePoints = TextEditorStaveSizePoints(score);
    record.title = TextBlockLabel(kind, page);
    return record;
}

void StoreEditedTextBlock(Score& score, const TextEditRecord& record, int kind, int page)
{
    TextBlock* block = score.TextBlockOrNull(kind, page);
    if (block == nullptr)
        return;
    // Returning here also means that a font chosen for a blank text does not become the kind's
    // default.
    if (StringIsBlank(record.text.c_str())) {
        score.RemoveTextBlock(kind, page);
        return;
    }
    // Must be read before SetTextBlock, since the block's string id is looked at again afterwards
    // through the same pointer. Zero in the low 16 bits means no text.
    const bool hadText = (block->ref.stringId & 0xFFFFu) != 0;
    LOGFONT font {};
    // Stays null when the block already had text and the user kept its font.
    const LOGFONT* toStore = nullptr;
    if (record.fontChanged) {
        font = record.font;
        toStore = &font;
    } else if (!hadText) {
        font = TitleDefaultFont(kind);
        toStore = &font;
    }
    score.SetTextBlock(record.text.c_str(), toStore, kind, page);
    // The id is tested again to see whether a text really was stored; if not, the title area and
    // the default font are left alone. TitleAreaForNewTitle has to follow the store because it
    // takes the title's font from the score.
    if ((block->ref.stringId & 0xFFFFu) != 0) {
        score.SetTextBlockInUse(kind, page);
        if (kind == kTextBlockTitle && !hadText)
            TitleAreaForNewTitle(score);
        if (record.fontChanged)
            TitleSetDefaultFont(kind, record.font);
    } else {
        score.ClearTextBlockInUse(kind, page);
    }
}

bool EditTextBlock(EditView& view, int kind, int page)
{
    ScoreDocument* document = view.EditDocument();
    Score* score = document != nullptr ? document->GetScore() : nullptr;
    if (score == nullptr || score->TextBlockOrNull(kind, page) == nullptr)
        return false;
    TextEditRecord record = MakeTextBlockRecord(*score, kind, page);
    if (!view.RunTextEditor(record))
        return false;
    // Measured before the store, which may deepen the area from 0.
    const int titleArea = TitleAreaDepthOf(*score);
    StoreEditedTextBlock(*score, record, kind, page);
    // A new title area moves the music down: the views take the new plan.
    if (TitleAreaDepthOf(*score) != titleArea)
        view.SendViewHint(kTitleHintRelayout, 0, false);
    view.UpdateAllViews();
    return true;
}

EditCallback TitleCommandCallback(int id)
{
    if (id == kTitleCmdTitles)
        return [](EditView& v) { return TitlesCommand(v); };
    for (const TitleCommandBlock& b : kTitleCommandBlocks) {
        // Kind and page are copied into the callback, so it does not depend on the loop variable.
        if (b.id == id)
            return [kind = b.kind, page = b.page](EditView& v) { return EditResult(EditTextBlock(v, kind, page)); };
    }
    return {};
}
