/*
 * Two modal dialogs share one numbering of instruments: the position in the loaded catalogue,
 * which is also the combo row and the index the list dialog returns. In the assignment dialog, a
 * click or arrow key moves the current place and the combo is then set from the map, while a
 * choice in the combo or the list dialog writes an entry into the map. Edits stay in the stave
 * widget's own map until RunPercussionAssignDialog copies it out after OK. Code that moves the
 * centre must be followed by SyncScrollBar, since the bar holds a mirrored copy of it.
 */
#include "notation/dialogs/percussion_dialogs.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/res/notation_strings.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These are text numbers looked up through NotationStrings(); the last two are also the values of
// `warning` in accept(), where 0 means no message.
constexpr int kPercussionClearAllQuestion = 16005;
constexpr int kPercussionNoneAssigned = 16008;
constexpr int kPercussionSomeUnassigned = 16009;

QPushButton* PercussionButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    // QDialog makes its push buttons auto-default, so Enter could otherwise trigger one of these
    // instead of OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// --- List ------------------------------------------------------------------------------------

CPercussionListDlg::CPercussionListDlg(int preselect, QWidget* parent, const std::string& path)
    : QDialog(parent)
    , choice_(preselect)
{
    setWindowTitle(QStringLiteral("Percussion instruments of indefinite pitch"));
    auto* layout = new QVBoxLayout(this);
    list_ = new PercussionListCtrl(this, kList);
    list_->setMinimumSize(420, 300);
    layout->addWidget(list_);
    layout->addWidget(OkCancelButtons(this));
    list_->Fill(path);
    // Fill() leaves the top row selected. Clearing it means that OK without a pick keeps the
    // preselection instead of returning row 0.
    list_->clearSelection();
    // At() is reached with an index inside the catalogue only; -1 or a stale index leaves the list
    // unselected.
    if (preselect >= 0 && preselect < list_->List().Count())
        list_->SelectMatching(list_->At(preselect));
    if (const QList<QTreeWidgetItem*> rows = list_->selectedItems(); !rows.isEmpty())
        list_->scrollToItem(rows.front());
    list_->setFocus();
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

// Double-click and OK both end here. With no row selected SelectedIndex() gives -1 and choice_
// keeps the constructor's value, which may itself be -1, so callers must check the range.
void CPercussionListDlg::accept()
{
    if (const int index = list_->SelectedIndex(); index >= 0)
        choice_ = index;
    QDialog::accept();
}

// --- Assignments -----------------------------------------------------------------------------

CPercussionAssignDlg::CPercussionAssignDlg(
    const PercussionMap& map, int lines, QWidget* parent, const std::string& catalogue)
    : QDialog(parent)
    , catalogue_(catalogue)
{
    setWindowTitle(QStringLiteral("Percussion instrument assignments to stave"));
    // The catalogue is loaded before the widgets are built, because the stave map takes a
    // reference to instruments_ and the combo is filled from it.
    if (catalogue_.empty())
        LoadPercussionFile(instruments_);
    else
        LoadPercussionFileFrom(instruments_, catalogue_);

    auto* layout = new QGridLayout(this);
    map_ = new PercussionStaveMap(map, lines, instruments_, this, kMap);
    map_->setMinimumHeight(220);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    SetControlId(scroll_, kScrollBar);
    combo_ = new QComboBox(this);
    SetControlId(combo_, kCombo);
    // Rows are added in catalogue order without skipping any, so combo row i stays instrument i;
    // OnComboChosen and OnDetails depend on this.
    for (int i = 0; i < instruments_.Count(); ++i)
        combo_->addItem(QStringFromCp1252(instruments_.At(i).name));
    layout->addWidget(map_, 0, 0, 6, 1);
    layout->addWidget(scroll_, 0, 1, 6, 1);
    layout->addWidget(combo_, 0, 2, 1, 2);
    auto* remove = PercussionButton(QStringLiteral("&Remove"), kRemove, this);
    auto* clear = PercussionButton(QStringLiteral("&Clear all"), kClearAll, this);
    auto* save = PercussionButton(QStringLiteral("&Save"), kSave, this);
    auto* load = PercussionButton(QStringLiteral("&Load"), kLoad, this);
    auto* details = PercussionButton(QStringLiteral("&Details"), kDetails, this);
    layout->addWidget(remove, 1, 2);
    layout->addWidget(details, 1, 3);
    layout->addWidget(clear, 2, 2);
    layout->addWidget(load, 3, 2);
    layout->addWidget(save, 3, 3);
    layout->addWidget(OkCancelButtons(this), 6, 0, 1, 4);

    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(details, &QPushButton::clicked, this, [this] { OnDetails(); });
    // activated fires on a user's choice but not on setCurrentIndex, so FollowCurrent can update
    // the combo without writing back into the map.
    connect(combo_, &QComboBox::activated, this, [this](int index) { OnComboChosen(index); });
    // When actionTriggered arrives the slider position is already new but value() is still the old
    // one, hence sliderPosition().
    connect(scroll_, &QScrollBar::actionTriggered, this, [this](int) {
        OnScroll(scroll_->sliderPosition());
    });
    // The filter lets the dialog see the map's key presses before the map does.
    map_->installEventFilter(this);
    map_->onPicked = [this] { FollowCurrent(); };

    // Layout() recentres the map, so the scroll bar is synchronised after it.
    map_->Layout();
    FollowCurrent();
    SyncScrollBar();
}

// The map gets its real size when the dialog is shown, so the layout done in the constructor is
// repeated here, and the bar with it.
void CPercussionAssignDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    map_->Layout();
    SyncScrollBar();
}

void CPercussionAssignDlg::SyncScrollBar()
{
    // The scroll bar runs opposite to the places: its top shows the highest.
    const int low = map_->CentreLow();
    const int high = map_->CentreHigh();
    // Keeps setRange and setValue from emitting signals while the bar is being matched to the map.
    const QSignalBlocker block(scroll_);
    scroll_->setRange(low, high);
    // A page is the stave from bottom line to top line: 5 lines and 4 spaces give 9 places.
    scroll_->setPageStep(2 * map_->Lines() - 1);
    // Mirrors the centre within the range. With low -3, high 5 and centre 4 the value is -2, one
    // step below the bar's top.
    scroll_->setValue(high + low - map_->Centre());
}

// Applies the same mirror backwards: with the range -3..5, position -2 gives centre 4. The final
// sync sets the bar to the centre the map really took.
void CPercussionAssignDlg::OnScroll(int position)
{
    const int low = map_->CentreLow();
    const int high = map_->CentreHigh();
    map_->ScrollTo(std::clamp(high + low - position, low, high));
    SyncScrollBar();
}

// When the current entry matches no catalogue instrument the index is -1 and the combo goes blank.
void CPercussionAssignDlg::FollowCurrent()
{
    combo_->setCurrentIndex(instruments_.IndexOfEntry(map_->CurrentEntry()));
}

// Also called by OnDetails. Only an entry whose first key byte is 1..127 reaches the map: key 0
// returns early, leaving the place as it was although the combo shows the new name.
void CPercussionAssignDlg::OnComboChosen(int index)
{
    if (index < 0 || index >= instruments_.Count())
        return;
    const PercussionEntry& entry = instruments_.At(index).entry;
    const int key = entry.KeyByte(0);
    if (key < 1 || key > 127)
        return; // an instrument without a key
    map_->SetCurrentEntry(entry);
}

// The combo is blanked directly, not by a lookup, which could find a catalogue instrument whose
// entry equals the empty one.
void CPercussionAssignDlg::OnRemove()
{
    map_->SetCurrentEntry(PercussionEntry {});
    combo_->setCurrentIndex(-1);
}

void CPercussionAssignDlg::OnClearAll()
{
    const std::string question = NotationStrings().Text(kPercussionClearAllQuestion);
    if (SxMessageBox(this, question, kMbYesNoButtons | kMbQuestionIcon) != kAnswerYes)
        return;
    map_->ClearAll();
    FollowCurrent();
}

// The list dialog reads the same catalogue, so its index can be used here. OK without a selected
// row returns the combo's own index, or -1 when the combo was blank, which changes nothing.
void CPercussionAssignDlg::OnDetails()
{
    CPercussionListDlg list(combo_->currentIndex(), this, catalogue_);
    if (RunModal(list) != QDialog::Accepted)
        return;
    const int chosen = list.Choice();
    if (chosen < 0 || chosen >= instruments_.Count())
        return;
    combo_->setCurrentIndex(chosen);
    // setCurrentIndex does not emit activated, so the assignment has to be made explicitly.
    OnComboChosen(chosen);
}

void CPercussionAssignDlg::OnLoad()
{
    // The set is loaded straight into the widget's map, behind the widget's back; the combo and
    // the drawing are therefore refreshed by hand.
    map_->MutableMap().LoadSet(this);
    FollowCurrent();
    map_->update();
}

void CPercussionAssignDlg::OnSave()
{
    map_->Map().SaveSet(this);
}

// Up and Down step by two places, which keeps to lines or to spaces; Left and Right change between
// the two. Handled keys return true so that the map does not process them again, and other keys
// take their normal route.
bool CPercussionAssignDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == map_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        bool handled = true;
        switch (key) {
        case Qt::Key_Up:
            map_->StepUp();
            break;
        case Qt::Key_Down:
            map_->StepDown();
            break;
        case Qt::Key_Left:
            map_->ToLineColumn();
            break;
        case Qt::Key_Right:
            map_->ToSpaceColumn();
            break;
        case Qt::Key_Delete:
            OnRemove();
            break;
        default:
            handled = false;
        }
        if (handled) {
            // OnRemove has already blanked the combo, and a lookup here could fill it again.
            if (key != Qt::Key_Delete)
                FollowCurrent();
            SyncScrollBar();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gaps produce a warning, not a refusal: OK in the message box still closes the dialog, and any
// other answer returns to editing.
void CPercussionAssignDlg::accept()
{
    const PercussionMap& map = map_->Map();
    const int n = map_->Lines();
    int warning = 0;
    // Emptiness is tested first because an empty map would also fail the range test. That range
    // runs from the bottom to the top line: -4..4 for 5 lines, just 0 for one line.
    if (map.IsEmpty())
        warning = kPercussionNoneAssigned;
    else if (!map.AllAssignedIn(Span { -(n - 1), n - 1 }))
        warning = kPercussionSomeUnassigned;
    if (warning != 0
        && SxMessageBox(this, NotationStrings().Text(warning), kMbOkCancelButtons | kMbWarningIcon) != kAnswerOk)
        return;
    QDialog::accept();
}

// The caller's map is assigned only after acceptance, while the dialog that owns the edited copy
// still exists.
int RunPercussionAssignDialog(QWidget* parent, PercussionMap& map, int lines)
{
    CPercussionAssignDlg dialog(map, lines, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    map = dialog.Map();
    return 1;
}
