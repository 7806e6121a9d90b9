/*
 * Lets the user edit one instrument record and pick a MIDI channel. The controls hold the values
 * on show, record_ holds the values that the unnamed list row brings back, and shownProgram_
 * carries the program, which has no control of its own. ShowRecord moves a record into the
 * controls and RecordFromControls reads them back; StateOn and StateOff build on these when a row
 * or radio button is chosen. List signals lead to OnListChanged, which may also move the channel
 * selection. The caller's record and channel change only after OK.
 */
#include "notation/dialogs/instrument_dialog.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/document/score_services.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

CInstrumentDlg::CInstrumentDlg(const InstrumentRecord& record, int channel, const std::array<std::uint8_t, 16>& voices,
    QWidget* parent, std::function<std::string(int)> patchName, std::string instrumentFile, ChannelClaims claims)
    : QDialog(parent)
    , record_(record)
    , channel_(channel)
    , shownProgram_(record.Program())
    , claims_(std::move(claims))
    , voices_(voices)
{
    setWindowTitle(QStringLiteral("Instrument"));
    for (int c = 0; c < 16; ++c) {
        // Channels with bit 7 set keep an empty name. ChannelText tests the same bit, so it does
        // not use those names.
        if ((voices_[static_cast<std::size_t>(c)] & 0x80) == 0) {
            const int program = voices_[static_cast<std::size_t>(c)];
            voiceNames_[static_cast<std::size_t>(c)]
                = patchName ? patchName(program) : CurrentScoreServices().MidiPatchName(program);
        }
    }

    auto* layout = new QGridLayout(this);
    list_ = new InstrumentListCtrl(this, kList);
    layout->addWidget(list_, 0, 0, 8, 1);
    none_ = new QRadioButton(QStringLiteral("&No instrument"), this);
    SetControlId(none_, kNone);
    defined_ = new QRadioButton(QStringLiteral("&Instrument defined below:"), this);
    SetControlId(defined_, kDefined);
    auto* group = new QButtonGroup(this);
    group->addButton(none_);
    group->addButton(defined_);
    layout->addWidget(none_, 0, 1, 1, 2);
    layout->addWidget(defined_, 1, 1, 1, 2);
    name_ = new QLineEdit(this);
    SetControlId(name_, kName);
    layout->addWidget(name_, 2, 1, 1, 2);
    auto* keyText = new QLabel(this);
    SetControlId(keyText, kKeyText);
    keySpin_ = new TranspositionSpin(this, kKeySpin);
    keySpin_->SetBuddy(keyText);
    layout->addWidget(keyText, 3, 1);
    layout->addWidget(keySpin_, 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("Sounding:"), this), 4, 1);
    auto* octaveText = new QLabel(this);
    SetControlId(octaveText, kOctaveText);
    octaveSpin_ = new OctaveSpin(this, kOctaveSpin);
    octaveSpin_->SetBuddy(octaveText);
    layout->addWidget(octaveText, 5, 1);
    layout->addWidget(octaveSpin_, 5, 2);
    layout->addWidget(new QLabel(QStringLiteral("Clef:"), this), 6, 1);
    clef_ = new ClefDisplay(this, kClef);
    clef_->setMinimumSize(48, 28);
    clefSpin_ = new ClefSpin(this, kClefSpin);
    clefSpin_->SetBuddy(clef_);
    layout->addWidget(clef_, 7, 1);
    layout->addWidget(clefSpin_, 7, 2);
    layout->addWidget(new QLabel(QStringLiteral("MIDI channel and assigned voice:"), this), 8, 0);
    channels_ = new QComboBox(this);
    SetControlId(channels_, kChannels);
    layout->addWidget(channels_, 9, 0);
    auto* box = OkCancelButtons(this);
    layout->addWidget(box, 10, 0, 1, 3);

    // Opening.
    const bool defined = ClefCode(record_.Clef()) != kNoInstrumentClef;
    // The list must be filled before SelectMatching can search it. The list's signals are
    // connected further down, so these first selections do not run OnListChanged and cannot move
    // the given channel.
    list_->Fill(instrumentFile);
    int clefPosition = 0;
    if (defined) {
        defined_->setChecked(true);
        list_->SelectMatching(record_);
        clefPosition = ClefCode(record_.Clef());
    } else {
        none_->setChecked(true);
    }
    keySpin_->Attach(record_.Transposition().key, octaveSpin_);
    octaveSpin_->Attach(record_.Transposition().shift, keySpin_);
    name_->setText(QStringFromCp1252(record_.Name()));
    clefSpin_->SetRange(1, 4);
    clefSpin_->SetPos(clefPosition);
    clef_->SetClef(ClefFromCode(clefSpin_->Pos()));
    // The controls must already show record_ here: when a named row is current, StateOn reads them
    // back into record_ before it shows the row.
    if (defined)
        StateOn();
    else
        StateOff();
    for (int n = 0; n < 16; ++n)
        channels_->addItem(QStringFromCp1252(ChannelText(n)));
    // A channel outside 0 to 15 leaves the combo box on its first entry, and OK then gives channel
    // 0.
    if (channel_ >= 0 && channel_ < 16)
        channels_->setCurrentIndex(channel_);
    list_->setFocus();

    // The filter sees a press before the list handles it. Clearing madeCurrent_ there matters
    // after a keyboard move, which sets it without a click to clear it; otherwise the next click
    // on that row would be ignored.
    list_->viewport()->installEventFilter(this);
    QObject::connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        if (row != nullptr && row == madeCurrent_) {
            madeCurrent_ = nullptr;
            return;
        }
        OnListChanged();
    });
    // A press on a new row arrives here first and shows the row; the click that follows finds the
    // same row in madeCurrent_ and only clears it. A press on the row that is already current
    // sends no change, so its click does the work.
    QObject::connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        madeCurrent_ = row;
        OnListChanged();
    });
    QObject::connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    QObject::connect(none_, &QRadioButton::clicked, this, [this] { OnNoInstrument(); });
    QObject::connect(defined_, &QRadioButton::clicked, this, [this] { OnInstrumentDefined(); });
}

// Channel and voice are stored from 0 and shown from 1: n = 0 with voice 40 gives " 1   name
// (voice 41)", and n = 9 with bit 7 set gives just "10".
std::string CInstrumentDlg::ChannelText(int n) const
{
    char text[160];
    std::snprintf(text, sizeof text, "%2d", n + 1);
    std::string entry = text;
    const std::uint8_t voice = voices_[static_cast<std::size_t>(n)];
    if ((voice & 0x80) == 0) {
        std::snprintf(text, sizeof text, "   %s (voice %d)", voiceNames_[static_cast<std::size_t>(n)].c_str(), voice + 1);
        entry += text;
    }
    return entry;
}

void CInstrumentDlg::ShowRecord(const InstrumentRecord& record)
{
    keySpin_->SetValue(record.Transposition().key);
    octaveSpin_->SetValue(record.Transposition().shift);
    keySpin_->RefreshBuddy();
    octaveSpin_->RefreshBuddy();
    // The display takes its clef from the spin's position rather than from the record, so the two
    // agree.
    clefSpin_->SetPos(ClefCode(record.Clef()));
    clef_->SetClef(ClefFromCode(clefSpin_->Pos()));
    clef_->update();
    name_->setText(QStringFromCp1252(record.Name()));
    // Kept here because RecordFromControls could not recover the program from the controls.
    shownProgram_ = record.Program();
}

InstrumentRecord CInstrumentDlg::RecordFromControls() const
{
    InstrumentRecord record(Cp1252FromQString(name_->text()),
        ValuePair { keySpin_->Value(), octaveSpin_->Value() }, clef_->Clef());
    record.SetProgram(shownProgram_);
    return record;
}

// Shows the current row's values and enables the fields. Without a current row, or with an index
// outside the list, it returns early and leaves values and enabled state as they were.
void CInstrumentDlg::StateOn()
{
    const QTreeWidgetItem* row = list_->currentItem();
    if (row == nullptr)
        return;
    const int index = row->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= list_->Count())
        return;
    const InstrumentRecord& chosen = list_->At(index);
    if (chosen.Name().empty()) {
        ShowRecord(record_);
    } else {
        // The values on show are saved before the row replaces them. Choosing named row A, then B,
        // leaves A's values in record_, edits included, and the unnamed row then brings those
        // back.
        record_ = RecordFromControls();
        ShowRecord(chosen);
    }
    for (QWidget* w : std::initializer_list<QWidget*> { keySpin_, octaveSpin_, clefSpin_, name_ })
        w->setEnabled(true);
}

// Shows the placeholder and locks the fields. record_ is not touched, but shownProgram_ now
// belongs to the placeholder.
void CInstrumentDlg::StateOff()
{
    ShowRecord(InstrumentRecord("<None>", ValuePair {}, ClefFromCode(kNoInstrumentClef)));
    // The clef spin covers positions 1 to 4 only, so the display is given code 127 directly
    // instead of through the spin.
    clef_->SetClef(ClefFromCode(kNoInstrumentClef));
    for (QWidget* w : std::initializer_list<QWidget*> { keySpin_, octaveSpin_, clefSpin_, name_ })
        w->setEnabled(false);
}

void CInstrumentDlg::OnListChanged()
{
    // setChecked does not emit clicked, so OnInstrumentDefined is not run from here.
    defined_->setChecked(true);
    StateOn();
    // An instrument chosen from the list gets a channel it can give its voice.
    const QTreeWidgetItem* row = list_->currentItem();
    const int index = row != nullptr ? row->data(0, Qt::UserRole).toInt() : -1;
    // Index 0 is the default record and -1 means no row; neither asks for a channel. Propose gets
    // the selected channel and the row's instrument name, and its answer becomes the new
    // selection.
    if (index > 0 && index < list_->Count() && !list_->At(index).Name().empty())
        channels_->setCurrentIndex(claims_.Propose(channels_->currentIndex(), list_->At(index).Name()));
}

bool CInstrumentDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && list_ != nullptr && watched == list_->viewport())
        madeCurrent_ = nullptr; // a press on the current row changes nothing: its click shows the row
    return QDialog::eventFilter(watched, event);
}

void CInstrumentDlg::OnNoInstrument()
{
    none_->setChecked(true);
    StateOff();
}

void CInstrumentDlg::OnInstrumentDefined()
{
    defined_->setChecked(true);
    StateOn();
    // If the match is a different row, making it current sends currentItemChanged and so runs
    // OnListChanged as well. Without a match the selection stays.
    list_->SelectMatching(record_);
}

// For "no instrument" the stored record has an empty name and clef code 127, the code the
// constructor tests when it decides which radio button to check. Double-clicking a row ends here
// too.
void CInstrumentDlg::accept()
{
    if (defined_->isChecked())
        record_ = RecordFromControls();
    else
        record_ = InstrumentRecord(std::string(), ValuePair {}, ClefFromCode(kNoInstrumentClef));
    channel_ = channels_->currentIndex();
    QDialog::accept();
}

int RunInstrumentDialog(InstrumentRecord& record, int& channel, const std::array<std::uint8_t, 16>& voices,
    const ChannelClaims& claims, QWidget* parent)
{
    // The empty patchName and instrumentFile select the score services' program names and the
    // list's default file.
    CInstrumentDlg dialog(record, channel, voices, parent, {}, {}, claims);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    record = dialog.Record();
    channel = dialog.Channel();
    return 1;
}
