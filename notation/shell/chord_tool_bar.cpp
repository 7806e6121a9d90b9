/*
 * Puts a chord button into a tool bar and runs a popup list of recent chords under it. Clicks and
 * commands from the list leave through the dispatch function given at construction, while a chosen
 * record goes to the caller's take function. The list pointer is the one record of whether the
 * popup is open: opening, closing and toggling all test it first, and closing clears it before the
 * dialog is hidden.
 */
#include "notation/shell/chord_tool_bar.h"

#include "notation/dialogs/chord_symbol_list.h"
#include "notation/dialogs/picture_buttons.h"
#include "platform/ui/control_id.h"

#include <QAction>
#include <QTimer>
#include <QToolBar>

namespace {

constexpr int kChordButtonId = 33133;
constexpr UINT kBoldChordCommand = 33137;

// The chord list's rows: each recent chord with its word.
ChordSymbolList ChordBarListOf(const std::vector<ChordRecord>& recent)
{
    ChordSymbolList list;
    list.reserve(recent.size());
    for (const ChordRecord& r : recent)
        list.push_back(ChordSymbolListEntry { r.word.w, r });
    return list;
}

} // namespace

ChordToolBar::ChordToolBar(QToolBar* bar, std::function<void(UINT)> dispatch)
    : QObject(bar)
    , bar_(bar)
    , dispatch_(std::move(dispatch))
{
    button_ = new SymbolButton(bar, kChordButtonId);
    button_->setObjectName(QStringLiteral("ChordButton"));
    // Eight tenths of an inch wide.
    button_->setFixedWidth(std::max(24, bar->logicalDpiX() * 8 / 10));
    button_->setToolTip(QStringLiteral("New chord"));
    button_->StartTracking();
    QObject::connect(button_, &QAbstractButton::clicked, this, [this] {
        if (dispatch_)
            dispatch_(kNewChordCommand);
    });
    // The first separator marks the button's place. The button goes in before it and the separator
    // is removed afterwards, because the insertion needs it still in the bar. A bar without one
    // gets the button at its end.
    QAction* place = nullptr;
    for (QAction* a : bar->actions())
        if (a->isSeparator()) {
            place = a;
            break;
        }
    if (place != nullptr) {
        bar->insertWidget(place, button_);
        bar->removeAction(place);
    } else {
        bar->addWidget(button_);
    }
}

bool ChordToolBar::IsBold() const
{
    for (QAction* a : bar_->actions())
        if (CommandIdOf(a) == kBoldChordCommand)
            return a->isChecked();
    return false;
}

ChordToolBar::~ChordToolBar()
{
    CloseChordList();
}

void ChordToolBar::SetChordRecord(const ChordRecord& record, ChordStyle style)
{
    button_->chord = record;
    button_->style = style;
    button_->update();
}

void ChordToolBar::OpenChordList(
    const std::vector<ChordRecord>& recent, ChordStyle style, std::function<void(const ChordRecord&)> take)
{
    if (list_ != nullptr)
        return;
    // Under the chord button, at the bar's bottom edge.
    const QPoint topLeft(
        button_->mapToGlobal(QPoint(0, 0)).x(), bar_->mapToGlobal(QPoint(0, bar_->height())).y());
    CRecentChordsDlg::Owner owner;
    // Style and take are held by value because the list calls this after the opening function has
    // returned.
    owner.setChord = [this, take = std::move(take), style](const ChordRecord& r) {
        SetChordRecord(r, style);
        if (take)
            take(r);
    };
    owner.postCommand = [this](std::uint32_t command) {
        // The zero delay lets the list's own handler return before the command runs, and naming
        // this object as context drops the call if the tool bar is destroyed first.
        QTimer::singleShot(0, this, [this, command] {
            if (dispatch_)
                dispatch_(static_cast<UINT>(command));
        });
    };
    owner.closePopup = [this] { CloseChordList(); };
    list_ = new CRecentChordsDlg(ChordBarListOf(recent), topLeft, style, button_->transposition, owner, bar_);
    list_->setObjectName(QStringLiteral("RecentChords"));
    // A click outside closes the popup: the bar forgets it then.
    QObject::connect(list_.data(), &QDialog::finished, this, [this] { CloseChordList(); });
    list_->show();
}

void ChordToolBar::CloseChordList()
{
    if (list_ == nullptr)
        return;
    CRecentChordsDlg* list = list_.data();
    // Cleared before hiding, so a nested call set off by the dialog's finished signal finds
    // nothing open and returns at once.
    list_.clear();
    // The list may be closing from inside its own handler.
    list->hide();
    list->deleteLater();
}

void ChordToolBar::ToggleChordList(
    const std::vector<ChordRecord>& recent, ChordStyle style, std::function<void(const ChordRecord&)> take)
{
    if (list_ != nullptr)
        CloseChordList();
    else
        OpenChordList(recent, style, std::move(take));
}
