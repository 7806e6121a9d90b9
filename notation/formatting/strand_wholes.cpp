/*
 * Edits a strand as a whole: it builds an empty part's start and end, carries over or drops
 * lyrics, sets phrase roles, gathers clefs and tempo changes at bar lines and regroups runs of
 * grace notes. The functions keep no state between calls and change the given strand in place. A
 * lyric item holds only the id of its text, so work that moves or drops lyrics also needs the
 * allocator that owns the texts. Cells brought from another store must be relinked while that
 * store still has them.
 */
#include "notation/formatting/strand_wholes.h"

#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/score/lyric_line_map.h"
#include "notation/document/strand_start.h"
#include "notation/score/text_store.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/id_allocator.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/model/tempo.h"

#include <utility>

namespace {

// The bare null item: what an empty cell holds in place of music.
int WholesIsEmptyPlace(const NOTE* word)
{
    return word->w == kNullItem ? 1 : 0;
}

} // namespace

bool StrandBuildStart(Strand& strand, const StrandStartContext& context)
{
    strand.RemoveAll();
    LNK start = MakeStartOfPartCell(context.clef, context.key, context.time, context.tempoMarking);
    // A cell made without a time signature skips this step. Without settings the flag is cleared,
    // not left as it was made.
    if (ITM* time = CellFindItem(&start, ItemIsTimeSignature)) {
        const AppSettings* settings = GlobalOptions();
        ItemInfoSetSty1(&time->info, settings != nullptr && settings->HasShowOption(AppSettings::kShowCommonTime));
        ItemInfoMoveOffset(&time->info, 14);
    }
    if (context.tempoMarking) {
        if (ITM* tempo = CellFindItem(&start, ItemIsTempoMarking))
            PlacedInfoMake(&tempo->info, 0, 16);
    }
    // The part's end stands clear of the clef and signatures of its start,
    // as far from them as the spacing of a five-line stave asks: an empty
    // part's stave is as long as its start needs.
    LNK end = MakeEndOfPartCell(context.clef, context.key, context.time);
    // The gap is measured while both cells are intact; the appends below move their contents into
    // the strand.
    end.SetDuration(CellGapPositions(&start, &end, TextContext { nullptr, context.key, '5' }));
    strand.AppendCell(std::move(start));
    strand.AppendCell(std::move(end));
    return strand.Count() == 2;
}

// Copies each lyric's text from the owner's allocator into the strand's own store and writes the
// new id into the item. The range is clamped: with 5 cells, first -2 and last 9 become 0..4. The
// ids in the range must still be the owner's, so a second run over the same cells would look new
// ids up in the wrong place.
int StrandRelinkLyrics(Strand& strand, const IdAllocator& owner, int first, int last)
{
    TextStore* store = strand.TextStoreLink();
    const int n = strand.Count();
    if (store == nullptr || n == 0)
        return 0;
    if (last < 0 || last >= n)
        last = n - 1;
    if (first < 0)
        first = 0;
    IdAllocator& objects = store->Objects();
    int count = 0;
    for (int k = first; k <= last; ++k) {
        // The cell is itself the first node of its item chain, so the walk covers its first item
        // too.
        for (CPT* node = &strand.CellAt(k); node != nullptr; node = node->next) {
            ITM& item = node->item;
            if (!ItemIsLyric(&item.word))
                continue;
            ++count;
            const std::uint32_t id = item.info.w2;
            // Id 0 means there is no text to copy; the lyric still counts in the result.
            if (id == 0)
                continue;
            // A copy first: the owner may be the store that grows here.
            const ByteBuffer text = owner.Get(id);
            item.info.w2 = objects.Add(text);
        }
    }
    return count;
}

// Deletes null items, sweeps out the cells left dead and clears the phrase role of cells with a
// note or chord symbol. The result reports only the deletion of null items, not the other two
// steps.
bool StrandTidy(Strand& strand, IdAllocator* objects)
{
    const int n = strand.Count();
    if (n == 0)
        return false;
    bool deleted = false;
    // The last cell keeps its null items, so a strand of one cell loses none.
    for (int k = 0; k + 1 < n; ++k) {
        LNK* cell = &strand.CellAt(k);
        if (CellFindFirst(cell, WholesIsEmptyPlace) != 0)
            deleted |= DeleteMatchingItems(cell, WholesIsEmptyPlace, objects, 0);
    }
    // The sweep waits until the loop is done because it can remove cells, after which n and the
    // indices no longer hold.
    StrandRemoveDeadCells(strand);
    for (LNK& cell : strand) {
        if (CellFindFirst(&cell, ItemIsNoteOrChordSymbol) != 0)
            CellSetPhraseRole(&cell, 0);
    }
    return deleted;
}

// A clef moves only out of a cell that also holds a key or time change, and goes to the nearest
// bar-line cell before it. With a bar line in cell 4 and a clef beside a key change in cell 5, the
// clef ends up in cell 4. Cells before the first bar line are left alone.
bool StrandMoveClefsToBarlines(Strand& strand)
{
    bool moved = false;
    int barline = -1;
    for (int k = 0; k < strand.Count(); ++k) {
        LNK* cell = &strand.CellAt(k);
        if (CellHasBarline(cell)) {
            barline = k;
            continue;
        }
        if (barline < 0 || CellFindFirst(cell, ItemIsKeyOrTimeChange) == 0)
            continue;
        moved |= CellMoveItemsTo(cell, &strand.CellAt(barline), ItemIsClefOrClefChange);
    }
    return moved;
}

// Clears the role of every cell whose first item is a note or rest, then marks one. With such
// cells at 2, 3 and 5, which = 1 gives role 1 to cell 2 and which = 2 gives role 2 to cell 5;
// other values only clear. True means a note or rest was found, even if no role was set.
bool StrandMarkFirstOrLastNote(Strand& strand, int which)
{
    int first = -1;
    int last = -1;
    for (int k = 0; k < strand.Count(); ++k) {
        LNK& cell = strand.CellAt(k);
        if (!ItemIsNoteOrRest(&cell.item.word))
            continue;
        CellSetPhraseRole(&cell, 0);
        if (first < 0)
            first = k;
        last = k;
    }
    if (which == 1 && first >= 0)
        CellSetPhraseRole(&strand.CellAt(first), 1);
    else if (which == 2 && last >= 0)
        CellSetPhraseRole(&strand.CellAt(last), 2);
    return first >= 0;
}

// Searches backwards for a cell with a note, never trying cell 0, and returns the number of items
// added. The items must not come from the receiving cell itself, or the walk would follow its own
// additions.
int StrandAppendToLastNote(Strand& strand, const LNK& items)
{
    for (int k = strand.Count() - 1; k > 0; --k) {
        LNK& cell = strand.CellAt(k);
        if (CellFindFirst(&cell, ItemIsNote) == 0)
            continue;
        bool tied = false;
        for (const CPT* node = &cell; node != nullptr && !tied; node = node->next)
            tied = ItemIsNote(&node->item.word) && NoteIsTied(&node->item.word);
        int added = 0;
        for (const CPT* node = &items; node != nullptr; node = node->next) {
            ITM copy = node->item;
            // One tied note in the cell is enough for each added note to be tied as well; the
            // change is made on the copy.
            if (tied && ItemIsNote(&copy.word))
                ItemSetTie(&copy.word, 1);
            cell.AppendItem(copy);
            ++added;
        }
        return added;
    }
    return 0;
}

bool StrandAddTempoChangeAtLastBar(Strand& strand, const TEMPO& tempo)
{
    for (int k = strand.Count() - 1; k >= 0; --k) {
        LNK& cell = strand.CellAt(k);
        if (!CellHasMainBarline(&cell))
            continue;
        ItemInfo info;
        TempoChangeInfoMake(&info, 14, 0, tempo);
        const ITM item { NOTE(kTempoChange), info };
        // An existing tempo change is overwritten, so that the bar line does not gain a second
        // one.
        if (ITM* own = CellFindItem(&cell, ItemIsTempoChange))
            *own = item;
        else
            CellAddItem(&cell, item);
        return true;
    }
    return false;
}

void StrandClear(Strand& strand, IdAllocator* objects)
{
    if (strand.Count() == 0)
        return;
    // Texts are released before the cells go, since only the items know the ids. With a null
    // allocator the texts stay stored.
    if (objects != nullptr) {
        for (LNK& cell : strand) {
            for (CPT* node = &cell; node != nullptr; node = node->next) {
                if (ItemIsLyric(&node->item.word))
                    LyricReleaseText(&node->item, objects, 0);
            }
        }
    }
    strand.RemoveAll();
}

// Exchanges the contents but gives each strand its own store link back. Lyric ids travel
// unchanged, so between different stores StrandRelinkLyrics has to follow.
void StrandSwapCells(Strand& a, Strand& b)
{
    if (&a == &b)
        return;
    TextStore* linkA = a.TextStoreLink();
    TextStore* linkB = b.TextStoreLink();
    std::swap(a, b);
    a.SetTextStoreLink(linkA);
    b.SetTextStoreLink(linkB);
}

int StrandDeleteLyricsNotIn(Strand& strand, const LyricLineMap& lines, IdAllocator* objects)
{
    int deleted = 0;
    for (LNK& cell : strand) {
        int here = 0;
        for (CPT* node = &cell; node != nullptr; node = node->next) {
            ITM& item = node->item;
            if (ItemIsLyric(&item.word) && lines.Find(static_cast<std::int16_t>(LyricLineOf(&item.word))) == nullptr)
                here += DeleteItem(&item, objects, 0) != 0 ? 1 : 0;
        }
        // Swept only after the node walk, so that the chain does not change under it.
        if (here > 0)
            CellRemoveZombies(&cell);
        deleted += here;
    }
    return deleted;
}

bool StrandSetStartContext(Strand& strand, const StrandStartContext& context)
{
    if (strand.Count() == 0)
        return false;
    CLEF clef = context.clef;
    for (const LNK& cell : strand) {
        // Tested before the clef search, so a clef in the bar-line cell itself does not count and
        // the context's clef stands.
        if (CellHasBarline(&cell) || CellHasEndOfPart(&cell))
            break;
        if (const ITM* found = CellFindItem(&cell, ItemIsClef)) {
            clef = ClefFromCode(ItemClef(&found->word));
            break;
        }
    }
    return BarInfoSetContext(&strand.CellAt(0).item.info, clef, context.key, context.time);
}

namespace {

bool WholesGraceCellAt(const Strand& strand, int index)
{
    // The range check lets callers probe index - 1 at the strand's start.
    return index >= 0 && index < strand.Count() && CellHasGrace(&strand.CellAt(index)) != 0;
}

// The next grace cell from `index` in the direction `step` (1 or -1),
// passing cells that hold only deleted items; -1 when none.
int WholesNextGraceCell(const Strand& strand, int index, int step)
{
    for (int k = index + step; k >= 0 && k < strand.Count(); k += step) {
        if (WholesGraceCellAt(strand, k))
            return k;
        if (CellAllMatch(&strand.CellAt(k), ItemIsZombie) == 0)
            return -1;
    }
    return -1;
}

} // namespace

// Finds the run of grace cells around index, or around the cell before it, and makes it one group.
// With graces in cells 4, 5 and 7, only deleted items in 6 and index 8, the run is 4..7 and cell 6
// is skipped.
bool StrandRegroupGraces(Strand& strand, int index)
{
    const int at = WholesGraceCellAt(strand, index) ? index : (WholesGraceCellAt(strand, index - 1) ? index - 1 : -1);
    if (at < 0)
        return false;
    int first = at;
    for (int k = WholesNextGraceCell(strand, first, -1); k >= 0; k = WholesNextGraceCell(strand, first, -1))
        first = k;
    int last = at;
    for (int k = WholesNextGraceCell(strand, last, 1); k >= 0; k = WholesNextGraceCell(strand, last, 1))
        last = k;
    // The whole group takes its values from the cell found at index, not from the run's first;
    // they are read before the loop below rewrites the cells.
    const ITM* g = CellFindItem(&strand.CellAt(at), ItemIsGrace);
    int typ = g != nullptr ? static_cast<int>(field::typ.Get(g->word.w)) : 5;
    const int value = g != nullptr ? GracePlayDuration(&g->word) : 1;
    const int style = g != nullptr ? ItemInfoSty3(&g->info) : 0;
    if (first == last) {
        LNK* cell = &strand.CellAt(first);
        if (CellHasGraceWithSty1(cell))
            return true;
        for (CPT* node = cell; node != nullptr; node = node->next) {
            if (ItemIsNoteOrGrace(&node->item.word))
                node->item.word.w = field::tjn.Set(field::typ.Set(node->item.word.w, 0), 0);
        }
        return true;
    }
    // A lone grace is stored with typ 0, so a group that grows from one needs the default 5.
    if (typ == 0)
        typ = 5;
    for (int c = first; c <= last; ++c) {
        if (!WholesGraceCellAt(strand, c))
            continue;
        LNK* cell = &strand.CellAt(c);
        // The third argument is true for each cell but the run's last.
        CellMakeGraceNotes(cell, typ, c != last, false);
        CellSetGracePlay(cell, value, style == 0 || style == 1 ? style : -1);
    }
    return true;
}
