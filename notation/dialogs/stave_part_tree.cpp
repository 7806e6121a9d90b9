/*
 * Keeps two things in step: the tree items, which hold order, labels and ids, and working_, which
 * holds the rest of each stave and part. SetStructure fills working_ and Populate makes the items
 * from it; later edits go the other way, changing items first and then calling Rebuild, which
 * finds the old entries by item id. New items therefore pass through AssignNewIds before Rebuild.
 * The capacity checks and stem values read working_ directly, so they rely on the last Rebuild.
 * The list class at the end works on its own copy of a structure and marks the parts not selected.
 */
#include "notation/dialogs/stave_part_tree.h"

#include "notation/dialogs/insert_part_or_stave_dialog.h"
#include "notation/dialogs/sys_colour_map.h"
#include "notation/model/message_boxes.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace {

constexpr unsigned kTooManyStaves = 15012;
constexpr unsigned kTooManyParts = 15013;

std::string Trimmed(const std::string& text)
{
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && blank(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

bool IsDefaultLabel(const std::string& text)
{
    return IsDefaultStaveLabel(text) || IsStrandLabel(text);
}

// The tree's pictures (six 16 x 15 images on the mask colour): a stave, a
// part and a part made in the tree, each normal and selected.
QImage TreePictures()
{
    QImage strip(96, 15, QImage::Format_RGB32);
    strip.fill(qRgb(0xFF, 0x2B, 0xFF));
    QPainter p(&strip);
    // Pictures come in pairs: even i is the normal one, odd i the selected one. Pair 0-1 matches
    // kStaveImage, 2-3 kPartImage and 4-5 kNewPartImage, which is why callers pass an image and
    // that image + 1.
    for (int i = 0; i < 6; ++i) {
        const int x = i * 16;
        const QColor ink = (i % 2) != 0 ? QColor(0, 0, 0x80) : QColor(0, 0, 0);
        p.setPen(ink);
        if (i < 2) {
            for (int line = 0; line < 5; ++line)
                p.drawLine(x + 1, 3 + line * 2, x + 14, 3 + line * 2);
        } else {
            p.setBrush(i >= 4 ? QColor(0xC0, 0, 0) : ink);
            p.drawEllipse(x + 3, 8, 6, 4);
            p.drawLine(x + 9, 10, x + 9, 1);
        }
    }
    return strip;
}

} // namespace

StavePartTree::StavePartTree(QWidget* parent, int controlId)
    : DragTreeCtrl(parent, controlId)
    , askPartOrStave(AskInsertPartOrStave)
{
    if (!FindBitmapResource(kImageBitmap))
        RegisterBitmapResource(kImageBitmap, TreePictures);
}

void StavePartTree::SetStructure(const ScoreStructure& structure)
{
    CreateImageList(kImageBitmap, 16, 1, kImageMask);
    initial_.AssignStavesAndParts(structure);
    initial_.AssignLyricMap(structure.LyricMap());
    working_.AssignStavesAndParts(structure);
    working_.AssignLyricMap(structure.LyricMap());
    // Ids for new items start one past the highest in use, so with part ids up to 7 the next part
    // gets 8 and cannot match an existing entry. Without staves, stave ids start at 0.
    nextPartId_ = structure.Parts().MaxId() + 1;
    nextStaveId_ = structure.StaveCount() > 0 ? structure.MaxStaveId() + 1 : 0;
    Populate();
}

void StavePartTree::Populate()
{
    clear();
    Build(working_);
    changed = false;
    inserted = false;
    deleted = false;
}

void StavePartTree::Build(const ScoreStructure& structure)
{
    for (int i = 0; i < structure.StaveCount(); ++i) {
        TreeItem stave = InsertItem(structure.StaveDisplayName(i), kStaveImage, kStaveImage + 1,
            structure.StaveId(i), nullptr, InsertLast());
        // NextPartOfStave takes no index: it goes on from the walk that FirstPartOfStaveCached
        // began in the same structure, so no other walk over that structure may start inside this
        // loop.
        for (int p = structure.FirstPartOfStaveCached(i); p >= 0; p = structure.NextPartOfStave()) {
            InsertItem(structure.Parts().DisplayName(p), kPartImage, kPartImage + 1, structure.Parts().Id(p), stave,
                InsertLast());
        }
    }
}

// Builds a fresh structure from the items in tree order, taking each entry by id from the old
// working_, or a default where the id is unknown. Staves and parts whose items are gone are simply
// not copied, which is how a deletion takes effect.
const ScoreStructure& StavePartTree::Rebuild()
{
    ScoreStructure rebuilt(1, working_.ScoreKey());
    rebuilt.SetScoreStyle(working_.ScoreStyle());
    rebuilt.SetStaveCount(0);
    rebuilt.Parts().SetCount(0);
    const StaveEntry defaultStave;
    const Part defaultPart;
    if (working_.StaveCount() > 0)
        working_.AddStaveFlags(working_.LastStaveIndex(), 0x1);

    int staves = 0;
    int parts = 0;
    for (TreeItem staveItem : RootItems()) {
        if (staves >= ScoreStructure::kMaxStaves)
            break;
        const std::int32_t staveId = ItemData(staveItem);
        const int oldIndex = working_.StaveIndexOfId(staveId);
        StaveEntry entry = oldIndex >= 0 ? *working_.StaveEntryAt(oldIndex) : defaultStave;
        // The strand count of the copied entry is reset because its parts are added again one by
        // one below.
        entry.SetStrandCount(0);
        const std::string staveText = ItemText(staveItem);
        // A default label is stored as an empty name, so its number is not frozen into the
        // structure as if the user had typed it.
        entry.SetName(IsDefaultStaveLabel(staveText) ? std::string() : staveText);
        entry.SetId(staveId);
        const std::vector<TreeItem> partItems = Children(staveItem);
        // A stave is left out when the parts it brings would pass the limit.
        if (parts + static_cast<int>(partItems.size()) > PartTable::kMaxParts)
            continue;
        const int index = rebuilt.InsertStaveEntry(rebuilt.StaveCount(), entry);
        if (index < 0)
            continue;
        ++staves;
        for (TreeItem partItem : partItems) {
            if (parts >= PartTable::kMaxParts)
                break;
            const std::int32_t partId = ItemData(partItem);
            const int oldPart = working_.Parts().IndexOfId(partId);
            Part part = oldPart >= 0 ? working_.Parts().At(oldPart) : defaultPart;
            part.id = partId;
            const std::string partText = ItemText(partItem);
            part.name = IsStrandLabel(partText) ? std::string() : partText;
            // A part new to the structure on a stave that already existed takes that stave's
            // instrument. The name is saved around SetInstrument so that the label read from the
            // item stands.
            if (oldPart < 0 && oldIndex >= 0) {
                const InstrumentRecord instrument = working_.StaveInstrument(oldIndex);
                const std::string name = part.name;
                part.SetInstrument(instrument);
                part.name = name;
            }
            if (rebuilt.AddPartCopyToStave(index, part) >= 0)
                ++parts;
        }
    }
    rebuilt.AssignLyricMap(working_.LyricMap());
    rebuilt.TidyLyricLines();
    rebuilt.ClearLastJoin();
    rebuilt.UpdatePartStaveFlags();
    // working_ is overwritten only now, because the loop above still looks up entries, parts and
    // instruments in it.
    working_.AssignStavesAndParts(rebuilt);
    working_.AssignLyricMap(rebuilt.LyricMap());
    return working_;
}

int StavePartTree::PartValueOfItem(TreeItem item) const
{
    if (item == nullptr || IsStaveItem(item))
        return -1;
    const int p = working_.Parts().IndexOfId(ItemData(item));
    if (p < 0)
        return -1;
    return static_cast<int>(working_.Parts().Flags(p) & kPartStemMask);
}

int StavePartTree::SetPartValueOfItem(TreeItem item, int value)
{
    if (item == nullptr || IsStaveItem(item))
        return 0;
    const int p = working_.Parts().IndexOfId(ItemData(item));
    if (p < 0)
        return 0;
    const std::uint32_t flags = working_.Parts().Flags(p);
    // Replaces just the bits under kPartStemMask and keeps the other flags; bits of value outside
    // the mask are dropped. The change goes straight into working_, and the next Rebuild carries
    // it over when it copies the part.
    working_.Parts().SetFlags(p, (flags & ~kPartStemMask) | (static_cast<std::uint32_t>(value) & kPartStemMask));
    return 1;
}

// Renews a stave and then each of its children, or a lone part by itself. Run it before Rebuild,
// so that the new ids find no old entry there; the default labels set here then become empty
// names.
int StavePartTree::AssignNewIds(TreeItem item)
{
    if (item == nullptr)
        return 0;
    const auto renewPart = [this](TreeItem part) {
        const std::int32_t id = nextPartId_++;
        SetItemText(part, StrandLabel(id));
        SetItemImages(part, kNewPartImage, kNewPartImage + 1);
        SetItemData(part, id);
    };
    if (IsStaveItem(item)) {
        const std::int32_t id = nextStaveId_++;
        SetItemText(item, DefaultStaveLabel(id));
        SetItemData(item, id);
        for (TreeItem child : Children(item))
            renewPart(child);
    } else {
        renewPart(item);
    }
    return 1;
}

// A stave goes after the whole stave that holds the target, even when dropped on a part. A part
// dropped on a stave becomes its first part; dropped on another part, it goes right after that
// one.
TreeItem StavePartTree::DropMove()
{
    TreeItem source = DragSource();
    TreeItem target = DropTarget();
    TreeItem stave = TopLevelOf(target);
    if (source == nullptr || stave == nullptr)
        return nullptr;
    TreeItem moved = nullptr;
    if (IsStaveItem(source))
        moved = MoveAfter(source, stave);
    else if (IsStaveItem(target))
        moved = MoveSubtree(source, target, InsertFirst());
    else
        moved = MoveAfter(source, target);
    if (moved == nullptr)
        MessageBeep(0);
    // Runs after a refused move too, where it rebuilds from the items as they stand.
    Rebuild();
    return moved;
}

TreeItem StavePartTree::DropCopy()
{
    TreeItem source = DragSource();
    TreeItem target = DropTarget();
    if (source == nullptr)
        return nullptr;
    if (IsStaveItem(source)) {
        if (StavesFull()) {
            MessageBoxNumber(kTooManyStaves, 64);
            return nullptr;
        }
        // A stave brings its parts along, so both limits count. With a limit of N and N - 2 parts
        // in use, a stave with 2 parts can be copied and one with 3 is refused; a stave without
        // parts needs only stave room.
        const int partsOnStave = static_cast<int>(Children(source).size());
        if (partsOnStave > 0 && (PartsFull() || working_.PartCount() + partsOnStave > PartTable::kMaxParts)) {
            MessageBoxNumber(kTooManyParts, 64);
            return nullptr;
        }
    } else if (PartsFull()) {
        MessageBoxNumber(kTooManyParts, 64);
        return nullptr;
    }
    TreeItem stave = TopLevelOf(target);
    if (stave == nullptr)
        return nullptr;
    TreeItem copy = nullptr;
    if (IsStaveItem(source))
        copy = CopyAfter(source, stave);
    else if (IsStaveItem(target))
        copy = CopySubtree(source, target, InsertFirst());
    else
        copy = CopyAfter(source, target);
    AssignNewIds(copy);
    Rebuild();
    return copy;
}

int StavePartTree::InsertItemCommand()
{
    TreeItem selected = SelectedItem();
    if (selected == nullptr)
        return 0;
    TreeItem added = nullptr;
    if (IsStaveItem(selected)) {
        // An empty askPartOrStave counts as the answer 0, which matches neither choice, so nothing
        // is inserted.
        const int choice = askPartOrStave ? askPartOrStave(this) : 0;
        if (choice == CInsertPartOrStaveDlg::kInsertStrand) {
            if (PartsFull()) {
                MessageBoxNumber(kTooManyParts, 64);
                return 0;
            }
            added = InsertChildLike(selected);
            if (added != nullptr)
                SetItemImages(added, kPartImage, kPartImage + 1);
        } else if (choice == CInsertPartOrStaveDlg::kInsertStave) {
            if (StavesFull()) {
                MessageBoxNumber(kTooManyStaves, 64);
                return 0;
            }
            added = InsertBeforeLike(selected);
        } else {
            return 0;
        }
    } else {
        if (PartsFull()) {
            MessageBoxNumber(kTooManyParts, 64);
            return 0;
        }
        added = InsertBeforeLike(selected);
    }
    if (added == nullptr)
        return 0;
    // The order matters: new ids first, then the structure, then the selection, so that when the
    // item becomes selected its id is already in working_, where PartValueOfItem looks it up.
    AssignNewIds(added);
    Rebuild();
    SelectItem(added);
    return 1;
}

int StavePartTree::DeleteItemCommand()
{
    const int result = DeleteSelected();
    Rebuild();
    return result;
}

bool StavePartTree::OnKeyDown(int key)
{
    // These four keys count as handled even when their command returns 0, which only adds a beep;
    // any other key returns false to the caller.
    switch (key) {
    case Qt::Key_Escape:
        if (CancelEdit() == 0)
            MessageBeep(0);
        return true;
    case Qt::Key_Space:
        if (RenameItemCommand() == 0)
            MessageBeep(0);
        return true;
    case Qt::Key_Insert:
        if (InsertItemCommand() == 0)
            MessageBeep(0);
        return true;
    case Qt::Key_Delete:
        if (DeleteItemCommand() == 0)
            MessageBeep(0);
        return true;
    default:
        return false;
    }
}

std::string StavePartTree::LabelEditText(TreeItem item)
{
    const std::string text = ItemText(item);
    // A default label opens as ten blanks instead of its text. If the user leaves them,
    // OnEndLabelEdit trims them to nothing and puts a default label back.
    return IsDefaultLabel(text) ? std::string(10, ' ') : text;
}

void StavePartTree::OnEndLabelEdit(TreeItem item, const std::optional<std::string>& text)
{
    if (text && item != nullptr) {
        std::string label = Trimmed(*text);
        if (label.empty()) {
            if (IsStaveItem(item)) {
                // Numbered by the stave's place in the structure the tree
                // started from (0 for a stave made in the tree).
                const int index = initial_.StaveIndexOfId(ItemData(item));
                label = DefaultStaveLabel(index);
            } else {
                label = StrandLabel(ItemData(item));
            }
        }
        SetItemText(item, label);
        Rebuild();
    }
    // The base class gets no text, because the trimmed label is already on the item.
    DragTreeCtrl::OnEndLabelEdit(item, std::nullopt);
}

// --- StavePartList ------------------------------------------------------------------------

StavePartList::StavePartList(const ScoreStructure& structure, QWidget* parent, int controlId)
    : QTreeWidget(parent)
    , structure_(structure)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setSectionsMovable(true);
}

void StavePartList::Fill()
{
    clear();
    setColumnCount(2);
    setHeaderLabels({ QStringLiteral("stave"), QStringLiteral("part") });
    for (int i = 0; i < structure_.StaveCount(); ++i) {
        const QString stave = QStringFromCp1252(structure_.StaveDisplayName(i));
        int p = structure_.FirstPartOfStaveCached(i);
        if (p < 0) {
            auto* row = new QTreeWidgetItem(this, { stave, QString() });
            // -1 marks a row without a part, which MarkUnselectedParts skips.
            row->setData(0, Qt::UserRole, -1);
            continue;
        }
        for (; p >= 0; p = structure_.NextPartOfStave()) {
            auto* row = new QTreeWidgetItem(this, { stave, QStringFromCp1252(structure_.Parts().DisplayName(p)) });
            row->setData(0, Qt::UserRole, p);
        }
    }
    resizeColumnToContents(0);
    resizeColumnToContents(1);
}

int StavePartList::SelectedCount() const
{
    return static_cast<int>(selectedItems().size());
}

// Complementing turns stave id 3 into -4 and 0 into -1, so the old id can be had back with another
// ~. For the same reason a second call with the same selection undoes the marks: call it once per
// structure.
int StavePartList::MarkUnselectedParts()
{
    std::vector<bool> chosen(static_cast<std::size_t>(structure_.PartCount()), false);
    for (const QTreeWidgetItem* row : selectedItems()) {
        const int p = row->data(0, Qt::UserRole).toInt();
        if (p >= 0 && p < structure_.PartCount())
            chosen[static_cast<std::size_t>(p)] = true;
    }
    int kept = 0;
    for (int p = 0; p < structure_.PartCount(); ++p) {
        if (chosen[static_cast<std::size_t>(p)])
            ++kept;
        else
            structure_.Parts().SetStaveId(p, ~structure_.Parts().StaveId(p));
    }
    return kept;
}
