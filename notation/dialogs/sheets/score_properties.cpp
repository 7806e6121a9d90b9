/*
 * Shows and edits how the staves of a score are ordered, joined and grouped, on two pages over one
 * working copy. The free functions hold the style rules: they take a ScoreStructure and one
 * selected flag per stave, and either compute box states or change stave flags. The Score page
 * edits through its tree and writes back to the working copy in OnKillActive, while the Style page
 * changes the working copy at each click and repaints its list from it. Both pages record
 * themselves in a shared page index when activated, so the next sheet opens on the page last used.
 * The caller gets the working copy after OK and nothing otherwise.
 */
#include "notation/dialogs/sheets/score_properties.h"

#include "midilib/bezier.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t kGroupKindMask = kStaveBracket | kStaveBrace;

// Out-of-range indices count as not selected, as do staves beyond the end of a shorter vector.
bool IsSelected(const std::vector<bool>& selected, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < selected.size() && selected[static_cast<std::size_t>(i)];
}

std::uint32_t GroupKind(const ScoreStructure& s, int i) { return s.StaveFlags(i) & kGroupKindMask; }

// The flag sits on the upper stave of a pair: set on stave i, it ties i to i + 1.
bool ContinuesToNext(const ScoreStructure& s, int i) { return (s.StaveFlags(i) & kStaveGroupContinues) != 0; }

} // namespace

// --- Style rules ------------------------------------------------------------------------------

StyleBoxState JoinBoxState(const ScoreStructure& s, const std::vector<bool>& selected)
{
    // Counts pairs of neighbours that are both selected. With staves 0 to 2 selected and only 0
    // and 1 joined, pairs is 2 and joined is 1, so the box is undetermined.
    int pairs = 0;
    int joined = 0;
    for (int i = 0; i + 1 < s.StaveCount(); ++i) {
        if (IsSelected(selected, i) && IsSelected(selected, i + 1)) {
            ++pairs;
            joined += s.IsJoinedToNext(i) ? 1 : 0;
        }
    }
    // Staves 0 and 2 alone make no pair, so there is no join to change and the box is disabled.
    if (s.StaveCount() < 2 || pairs == 0)
        return { Qt::PartiallyChecked, false };
    if (joined == pairs)
        return { Qt::Checked, true };
    return { joined == 0 ? Qt::Unchecked : Qt::PartiallyChecked, true };
}

// Returns the bracket state first, then the brace state. One pass counts the kinds and the links
// between selected neighbours; the states follow from how those counts compare.
std::pair<StyleBoxState, StyleBoxState> GroupBoxStates(const ScoreStructure& s, const std::vector<bool>& selected)
{
    int any = 0, ungrouped = 0, grouped = 0, brackets = 0, braces = 0;
    bool beyond = false;
    const int n = s.StaveCount();
    for (int i = 0; i < n; ++i) {
        if (!IsSelected(selected, i))
            continue;
        ++any;
        // Counts links, not staves: a selected pair is grouped when its upper stave carries the
        // continuation flag.
        if (i + 1 < n && IsSelected(selected, i + 1))
            ++(ContinuesToNext(s, i) ? grouped : ungrouped);
        const std::uint32_t kind = GroupKind(s, i);
        brackets += kind == kStaveBracket ? 1 : 0;
        braces += kind == kStaveBrace ? 1 : 0;
        // The group reaches in from the stave above or out to the stave below.
        if (i > 0 && !IsSelected(selected, i - 1) && ContinuesToNext(s, i - 1))
            beyond = true;
        if (i + 1 < n && !IsSelected(selected, i + 1) && ContinuesToNext(s, i))
            beyond = true;
    }
    if (any == 0)
        return { { Qt::Unchecked, false }, { Qt::Unchecked, false } };

    const auto partial = [](int count) { return count != 0 ? Qt::PartiallyChecked : Qt::Unchecked; };
    Qt::CheckState bracket = Qt::Unchecked;
    Qt::CheckState brace = Qt::Unchecked;
    // No two selected staves are neighbours, so there are no links to compare. If any brace is
    // among them it takes the check and the bracket box stays clear.
    if (grouped == 0 && ungrouped == 0) {
        brace = braces > 0 ? Qt::Checked : Qt::Unchecked;
        bracket = braces == 0 && brackets > 0 ? Qt::Checked : Qt::Unchecked;
    } else if (ungrouped > 0) {
        // Some selected neighbours are not tied together, so neither kind covers the selection and
        // neither box can be fully checked.
        bracket = partial(brackets);
        brace = partial(braces);
    } else {
        // A run of k staves has k - 1 links, so a kind covers it when its count is grouped + 1.
        // Three bracketed staves give grouped 2 and brackets 3, hence checked; if the last one is
        // a brace, brackets is 2 and both boxes are undetermined.
        bracket = brackets == grouped + 1 ? Qt::Checked : partial(brackets);
        brace = braces == grouped + 1 ? Qt::Checked : partial(braces);
    }
    // A group that runs past the selection is only partly selected: stave 1 alone out of a bracket
    // over 0 to 2 shows undetermined, not checked.
    if (beyond) {
        if (bracket == Qt::Checked)
            bracket = Qt::PartiallyChecked;
        if (brace == Qt::Checked)
            brace = Qt::PartiallyChecked;
    }
    return { { bracket, true }, { brace, true } };
}

bool ApplyBarLineJoin(ScoreStructure& s, const std::vector<bool>& selected, bool join)
{
    int count = 0;
    for (int i = 0; i < s.StaveCount(); ++i)
        count += IsSelected(selected, i) ? 1 : 0;
    // With fewer than two staves selected nothing changes, and false says so. Two staves that are
    // not neighbours pass this test but change no join.
    if (count < 2)
        return false;
    // Joins between a selected stave and an unselected neighbour keep their state.
    for (int i = 0; i + 1 < s.StaveCount(); ++i) {
        if (IsSelected(selected, i) && IsSelected(selected, i + 1))
            s.SetBarLineJoin(i, join, false);
    }
    // Runs once, after all joins of the selection are set.
    s.UpdatePartStaveFlags();
    return true;
}

// Rebuilds the groups inside the selection and cuts them off from the staves around it. With a
// bracket over 0 to 3 and staves 1 and 2 set to brace, 1 gets brace and continuation, 2 gets brace
// without it, and 0 loses its continuation; 3 keeps its bracket alone.
void ApplyGroupKind(ScoreStructure& s, const std::vector<bool>& selected, std::uint32_t kind, bool on)
{
    const int n = s.StaveCount();
    for (int i = 0; i < n; ++i) {
        if (!IsSelected(selected, i))
            continue;
        // Both kinds are cleared before one is set, so a stave cannot end up with bracket and
        // brace together. Other flags are kept.
        std::uint32_t flags = s.StaveFlags(i) & ~(kGroupKindMask | kStaveGroupContinues);
        if (on) {
            flags |= kind & kGroupKindMask;
            if (i + 1 < n && IsSelected(selected, i + 1))
                flags |= kStaveGroupContinues;
        }
        s.SetStaveFlags(i, flags);
        // Without this the group above would still claim to run into a stave that has just been
        // regrouped or ungrouped.
        if (i > 0 && !IsSelected(selected, i - 1))
            s.SetStaveFlags(i - 1, s.StaveFlags(i - 1) & ~kStaveGroupContinues);
    }
}

// Draws the join lines and names first, then the selection and the focus frame, then the group
// curves. The rows are in the device's pixels; staves without a row are not drawn.
void DrawStaveStyleList(CDC& dc, const ScoreStructure& s, const std::vector<CRect>& rows,
    const std::vector<bool>& selected, int focusRow)
{
    const int n = std::min(s.StaveCount(), static_cast<int>(rows.size()));
    std::vector<std::string> names;
    s.FillStaveList(names);
    dc.SetBkMode(TRANSPARENT);
    // Inverting twice restores the pixels, so the same call switches the selection on and off.
    const auto invertSelected = [&] {
        for (int i = 0; i < n; ++i) {
            if (IsSelected(selected, i))
                dc.InvertRect(&rows[static_cast<std::size_t>(i)]);
        }
    };
    for (int i = 0; i < n; ++i) {
        const CRect& r = rows[static_cast<std::size_t>(i)];
        const int middle = (r.top + r.bottom) / 2;
        // Each row draws its own half of a join: the lower stave from its top to its middle, the
        // upper one from its middle to its bottom. Where rows touch, the halves meet in one
        // bracket-like line.
        if (s.IsJoinedToPrevious(i)) {
            dc.MoveTo(r.left + 8, r.top);
            dc.LineTo(r.left + 8, middle);
            dc.LineTo(r.left + 12, middle);
        }
        if (i + 1 < s.StaveCount() && s.IsJoinedToNext(i)) {
            dc.MoveTo(r.left + 12, middle);
            dc.LineTo(r.left + 8, middle);
            dc.LineTo(r.left + 8, r.bottom);
        }
        if (static_cast<std::size_t>(i) < names.size())
            dc.TextOut(r.left + 13, r.top, names[static_cast<std::size_t>(i)]);
    }
    invertSelected();
    // A focusRow of -1 draws no frame.
    if (focusRow >= 0 && focusRow < n) {
        // A dotted frame one pixel inside the line.
        const CRect& f = rows[static_cast<std::size_t>(focusRow)];
        // right and bottom are exclusive, so right - 2 and bottom - 2 lie one pixel inside the
        // row's last column and line. The step of 2 makes the dots.
        for (int x = f.left + 1; x < f.right - 1; x += 2) {
            dc.SetPixel(x, f.top + 1, RGB(0, 0, 0));
            dc.SetPixel(x, f.bottom - 2, RGB(0, 0, 0));
        }
        for (int y = f.top + 1; y < f.bottom - 1; y += 2) {
            dc.SetPixel(f.left + 1, y, RGB(0, 0, 0));
            dc.SetPixel(f.right - 2, y, RGB(0, 0, 0));
        }
    }

    // The curves go under the selection: uninvert, draw, invert again.
    invertSelected();
    std::pair<int, int> group;
    // group carries the position from one call to the next, so it must not be changed in the loop.
    // A kind of 0 ends the walk.
    for (int kind = s.FirstBracketGroup(group); kind != 0; kind = s.NextBracketGroup(group)) {
        // Groups that reach past the drawn rows are skipped, as their ends would index beyond
        // rows.
        if (group.first < 0 || group.second >= n || group.first > group.second)
            continue;
        const CRect r(2, rows[static_cast<std::size_t>(group.first)].top, 8,
            rows[static_cast<std::size_t>(group.second)].bottom);
        CPen pen(PS_SOLID, 1, kind == static_cast<int>(kStaveBrace) ? RGB(0, 127, 0) : RGB(0, 0, 127));
        CPen* old = dc.SelectObject(&pen);
        if (kind == static_cast<int>(kStaveBrace))
            BezierBraceDraw(&dc, r, 3);
        else
            BezierGroupBracketDraw(&dc, r, 3);
        // The old pen goes back before pen is destroyed at the end of this pass, so the device
        // does not keep a deleted pen selected.
        dc.SelectObject(old);
    }
    invertSelected();
}

std::uint32_t ObjectThirdWord(const ScoreStructure& s) { return s.ScoreStyle(); }

// The stave list, drawn by the page's rules.
class StaveStyleList : public QListWidget {
public:
    // Keeps a reference, so the structure must stay alive as long as the list is painted; in
    // return a repaint shows changes without refilling.
    StaveStyleList(const ScoreStructure& s, QWidget* parent)
        : QListWidget(parent)
        , structure_(s)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Replaces the list's own painting: everything is drawn into an image first and copied to
        // the viewport at the end. The inner block releases the device context before the image is
        // read.
        QImage image(viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            std::unique_ptr<CDC> dc = CreateRasterDC(&image);
            std::vector<CRect> rows;
            std::vector<bool> selected;
            for (int i = 0; i < count(); ++i) {
                const QRect r = visualItemRect(item(i));
                // QRect::right() and bottom() are inclusive while CRect's edges are exclusive: a
                // row at left 0 with width 200 has right() 199 and needs 200. The item rectangles
                // already follow the scroll position.
                rows.emplace_back(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                selected.push_back(item(i)->isSelected());
            }
            if (dc)
                DrawStaveStyleList(*dc, structure_, rows, selected, hasFocus() ? currentRow() : -1);
        }
        QPainter painter(viewport());
        painter.drawImage(0, 0, image);
    }

private:
    const ScoreStructure& structure_;
};

// --- Check box ----------------------------------------------------------------------------------

StyleCheckBox::StyleCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setTristate(true);
}

// An undetermined box therefore becomes checked, so the first click on a mixed selection makes it
// uniform.
void StyleCheckBox::nextCheckState()
{
    // The box would step on to indeterminate or unchecked; a click only
    // toggles between checked and unchecked.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// --- Score page -----------------------------------------------------------------------------

CPpScore0::CPpScore0(ScoreStructure& working, int& pageIndex, QWidget* parent)
    : PropertyPage(parent)
    , working_(working)
    , pageIndex_(pageIndex)
{
    auto* layout = new QHBoxLayout(this);
    tree_ = new StavePartTree(this, kTree);
    layout->addWidget(tree_, 1);

    auto* side = new QVBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Default tail direction"), this);
    auto* groupLayout = new QVBoxLayout(group);
    up_ = new QRadioButton(QStringLiteral("&Up"), group);
    centre_ = new QRadioButton(QStringLiteral("&Centre"), group);
    down_ = new QRadioButton(QStringLiteral("&Down"), group);
    const std::pair<QRadioButton*, int> radios[] = { { up_, kUp }, { centre_, kCentre }, { down_, kDown } };
    for (auto [radio, id] : radios) {
        SetControlId(radio, id);
        // The page sets every button itself, so none may be shown.
        radio->setAutoExclusive(false);
        groupLayout->addWidget(radio);
    }
    // The part values are 1 for up, 3 for centre and 0 for down; OnSelectItem maps them back to
    // the radios.
    connect(up_, &QRadioButton::clicked, this, [this] { SetTailDirection(1); });
    connect(centre_, &QRadioButton::clicked, this, [this] { SetTailDirection(3); });
    connect(down_, &QRadioButton::clicked, this, [this] { SetTailDirection(0); });
    side->addWidget(group);

    hide_ = new QCheckBox(QStringLiteral("&Hide stave labels"), this);
    SetControlId(hide_, kHideLabels);
    side->addWidget(hide_);

    const std::pair<const char*, int> buttons[] = {
        { "Insert", kInsert }, { "Delete", kDelete }, { "Re&name", kRename }, { "&Reset", kReset }
    };
    for (auto [text, id] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        SetControlId(button, id);
        side->addWidget(button);
        // id is copied into the lambda by an initializer, because C++17 does not let a lambda
        // capture a structured binding by name.
        connect(button, &QPushButton::clicked, this, [this, id = id] {
            switch (id) {
            case kInsert:
                tree_->InsertItemCommand();
                break;
            case kDelete:
                tree_->DeleteItemCommand();
                break;
            case kRename:
                tree_->RenameItemCommand();
                break;
            default:
                Reset();
                break;
            }
        });
    }
    side->addStretch();
    layout->addLayout(side);

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnSelectItem(); });
    tree_->SetStructure(working_);
    hide_->setChecked((working_.ScoreStyle() & ScoreStructure::kStyleHideLabels) != 0);
    OnSelectItem();
}

// Loads the tree from the working copy, then selects the item remembered by OnKillActive. If its
// stave is gone the first stave is taken; if only the part is gone, its stave is.
void CPpScore0::OnSetActive()
{
    tree_->SetWorkingStructure(working_);
    tree_->ExpandAll(nullptr);
    TreeItem item = nullptr;
    const auto roots = tree_->RootItems();
    const auto [stave, part] = rememberedItem_;
    if (stave >= 0 && static_cast<std::size_t>(stave) < roots.size()) {
        item = roots[static_cast<std::size_t>(stave)];
        const auto children = tree_->Children(item);
        if (part >= 0 && static_cast<std::size_t>(part) < children.size())
            item = children[static_cast<std::size_t>(part)];
    } else if (!roots.empty()) {
        item = roots.front();
    }
    if (item != nullptr)
        tree_->SelectItem(item);
    OnSelectItem();
    pageIndex_ = CPsScore::kScorePage;
}

// While a label is being edited the edit is cancelled and false is returned before anything is
// stored. Otherwise the selection is remembered as indices, because OnSetActive looks the items up
// afresh.
bool CPpScore0::OnKillActive()
{
    if (tree_->IsEditing()) {
        tree_->CancelEdit();
        return false;
    }
    // The second index stays -1 when a stave itself is selected, which OnSetActive reads as no
    // part.
    rememberedItem_ = { -1, -1 };
    if (TreeItem item = tree_->SelectedItem()) {
        const auto roots = tree_->RootItems();
        TreeItem top = tree_->TopLevelOf(item);
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (roots[i] == top)
                rememberedItem_.first = static_cast<int>(i);
        }
        if (item != top) {
            const auto children = tree_->Children(top);
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (children[i] == item)
                    rememberedItem_.second = static_cast<int>(i);
            }
        }
    }
    // The Style page fills its list from working_, so the tree's staves and parts have to be there
    // before it is shown.
    working_.AssignStavesAndParts(tree_->WorkingStructure());
    working_.SetHideStaveLabels(hide_->isChecked());
    return true;
}

// Staves and an empty selection give -1, which clears and disables the radios. A part value other
// than 0, 1 or 3 leaves them enabled with none checked.
void CPpScore0::OnSelectItem()
{
    TreeItem item = tree_->SelectedItem();
    const int value = item != nullptr && tree_->ParentOf(item) != nullptr ? tree_->PartValueOfItem(item) : -1;
    const bool known = value >= 0;
    for (QRadioButton* radio : { up_, centre_, down_ }) {
        radio->setEnabled(known);
        radio->setChecked(false);
    }
    if (value == 1)
        up_->setChecked(true);
    else if (value == 3)
        centre_->setChecked(true);
    else if (value == 0)
        down_->setChecked(true);
}

void CPpScore0::SetTailDirection(int value)
{
    TreeItem item = tree_->SelectedItem();
    if (item != nullptr)
        tree_->SetPartValueOfItem(item, value);
    // With auto-exclusion off, a click on the checked radio would uncheck it and a click on
    // another would leave both checked; showing the stored value again corrects either case.
    OnSelectItem();
}

// Goes back to working_, not to the structure the sheet was opened with: edits already written by
// OnKillActive stay.
void CPpScore0::Reset()
{
    tree_->SetWorkingStructure(working_);
    tree_->Populate();
    tree_->ExpandAll(nullptr);
    hide_->setChecked((working_.ScoreStyle() & ScoreStructure::kStyleHideLabels) != 0);
    OnSelectItem();
}

// --- Style page -----------------------------------------------------------------------------

CPpScore1::CPpScore1(ScoreStructure& working, int& pageIndex, QWidget* parent)
    : PropertyPage(parent)
    , working_(working)
    , pageIndex_(pageIndex)
{
    auto* layout = new QHBoxLayout(this);
    list_ = new StaveStyleList(working_, this);
    SetControlId(list_, kList);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list_, 1);

    auto* side = new QVBoxLayout;
    join_ = new StyleCheckBox(QStringLiteral("&Join staves with bar line."), this);
    SetControlId(join_, kJoin);
    bracket_ = new StyleCheckBox(QStringLiteral("Brac&ket"), this);
    SetControlId(bracket_, kBracket);
    brace_ = new StyleCheckBox(QStringLiteral("&Brace"), this);
    SetControlId(brace_, kBrace);
    auto* all = new QPushButton(QStringLiteral("Select &All"), this);
    SetControlId(all, kSelectAll);
    auto* none = new QPushButton(QStringLiteral("Select &None"), this);
    SetControlId(none, kSelectNone);
    for (QWidget* w : std::initializer_list<QWidget*> { join_, bracket_, brace_, all, none })
        side->addWidget(w);
    side->addStretch();
    layout->addLayout(side);

    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateBoxes(); });
    connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // The boxes are wired to clicked, which setCheckState does not emit, so UpdateBoxes can set
    // them without applying anything to the staves.
    connect(join_, &QCheckBox::clicked, this, [this] { OnJoinClicked(); });
    connect(bracket_, &QCheckBox::clicked, this, [this] { OnGroupClicked(kStaveBracket, bracket_); });
    connect(brace_, &QCheckBox::clicked, this, [this] { OnGroupClicked(kStaveBrace, brace_); });
    Fill();
}

// Signals are blocked so that clearing the list does not update the boxes halfway. The refill
// drops the selection, so all three boxes end up disabled.
void CPpScore1::Fill()
{
    const QSignalBlocker block(list_);
    list_->clear();
    std::vector<std::string> names;
    working_.FillStaveList(names);
    for (const std::string& name : names)
        list_->addItem(QStringFromCp1252(name));
    UpdateBoxes();
}

void CPpScore1::OnSetActive()
{
    Fill();
    pageIndex_ = CPsScore::kStylePage;
}

// Entry i stands for row i, and the style rules take it as stave i, so the rows must stay in stave
// order.
std::vector<bool> CPpScore1::Selection() const
{
    std::vector<bool> selected(static_cast<std::size_t>(list_->count()));
    for (int i = 0; i < list_->count(); ++i)
        selected[static_cast<std::size_t>(i)] = list_->item(i)->isSelected();
    return selected;
}

void CPpScore1::SelectAll(bool on)
{
    {
        // Holds back one update per row; the boxes are computed once for the final selection.
        const QSignalBlocker block(list_);
        for (int i = 0; i < list_->count(); ++i)
            list_->item(i)->setSelected(on);
    }
    UpdateBoxes();
}

void CPpScore1::UpdateBoxes()
{
    const std::vector<bool> selected = Selection();
    const auto show = [](QCheckBox* box, StyleBoxState state) {
        box->setCheckState(state.check);
        box->setEnabled(state.enabled);
    };
    show(join_, JoinBoxState(working_, selected));
    const auto [bracket, brace] = GroupBoxStates(working_, selected);
    show(bracket_, bracket);
    show(brace_, brace);
}

// The boxes need no update here: the join box is enabled only with a selected pair, and after the
// call all such pairs match its new state.
void CPpScore1::OnJoinClicked()
{
    ApplyBarLineJoin(working_, Selection(), join_->checkState() == Qt::Checked);
    list_->viewport()->update();
}

void CPpScore1::OnGroupClicked(std::uint32_t kind, QCheckBox* box)
{
    ApplyGroupKind(working_, Selection(), kind, box->checkState() == Qt::Checked);
    // Setting one kind removes the other: checking Bracket on two braced staves must also clear
    // the Brace box.
    UpdateBoxes();
    list_->viewport()->update();
}

// --- Sheet ----------------------------------------------------------------------------------

int& ScorePropertiesPage()
{
    // Handed out by reference, so what a page stores on activation is still there when the next
    // sheet starts.
    static int page = 0;
    return page;
}

// Both pages refer to working_, so an edit on one is seen by the other. Start comes after both
// pages are added, since the remembered index may name the second.
CPsScore::CPsScore(const ScoreStructure& structure, const QString& caption, QWidget* parent)
    : PropertySheet(caption, parent)
    , original_(structure)
    , working_(structure)
{
    AddPage(new CPpScore0(working_, ScorePropertiesPage()), QStringLiteral("Score"));
    AddPage(new CPpScore1(working_, ScorePropertiesPage()), QStringLiteral("Style"));
    Start(ScorePropertiesPage());
}

std::optional<ScoreStructure> RunScoreProperties(const ScoreStructure& structure, QWidget* parent)
{
    CPsScore sheet(structure, QStringLiteral("Score properties"), parent);
    // The edits were made on the sheet's copy, so after Cancel the caller's structure is unchanged
    // and there is nothing to undo.
    if (RunModal(sheet) != QDialog::Accepted)
        return std::nullopt;
    return sheet.Working();
}
