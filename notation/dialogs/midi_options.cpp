/*
 * Edits a tune's MIDI settings in a four-page sheet: voices, dynamics, volume and stereo balance.
 * Pages load their controls in OnSetActive(). The slider pages store theirs in OnKillActive(),
 * while the voices page stores each assignment at once. EditMidiOptions() hands the sheet working
 * copies, so the pages can write freely, and copies the result back only after OK and, where the
 * dynamic levels are out of order, the user's consent.
 */
#include "notation/dialogs/midi_options.h"

#include "notation/dialogs/picture_buttons.h"
#include "notation/document/score_services.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Part and channel are zero-based inside and one-based on screen: part 0 on channel 9 reads "1", a
// tab, then "Channel 10".
QString PartLine(int part, int channel)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d\tChannel %2d", part + 1, channel + 1);
    return QString::fromLatin1(text);
}

// A patch with bit 0x80 set means that the channel has no voice to show, so only its number
// appears. Patch 0 reads as voice 1, while patch 128 gives the bare channel number.
QString ChannelLine(int channel, int patch)
{
    char text[48];
    if ((patch & 0x80) != 0)
        std::snprintf(text, sizeof text, "%d", channel + 1);
    else
        std::snprintf(text, sizeof text, "%d\tVoice %3d", channel + 1, patch + 1);
    return QString::fromLatin1(text);
}

QPushButton* Button(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(button, id);
    return button;
}

} // namespace

// --- Voices --------------------------------------------------------------------------

CPpMidi1::CPpMidi1(TuneSettings& tune, ScoreStructure& structure, QWidget* parent)
    : PropertyPage(parent)
    , tune_(tune)
    , structure_(structure)
{
    auto* layout = new QGridLayout(this);
    const char* titles[3] = { "PARTS", "CHANNELS", "VOICES" };
    // The titles go in columns 0, 2 and 4 above the lists. Columns 1 and 3 hold the assign
    // buttons, each pointing from its right-hand list to the one on its left.
    for (int i = 0; i < 3; ++i)
        layout->addWidget(new QLabel(QString::fromLatin1(titles[i]), this), 0, i * 2);
    parts_ = new QListWidget(this);
    SetControlId(parts_, kParts);
    // Several parts can be marked, so one click gives them all the same channel. The other two
    // lists keep Qt's single selection.
    parts_->setSelectionMode(QAbstractItemView::MultiSelection);
    channels_ = new QListWidget(this);
    SetControlId(channels_, kChannels);
    voices_ = new QListWidget(this);
    SetControlId(voices_, kVoices);
    assignChannel_ = new MappedBitmapButton(this, kAssignChannel);
    assignVoice_ = new MappedBitmapButton(this, kAssignVoice);
    for (MappedBitmapButton* b : { assignChannel_, assignVoice_ }) {
        b->setText(QStringLiteral("<"));
        b->LoadBitmaps(332, 330, 331, 333);
        b->setEnabled(false);
    }
    layout->addWidget(parts_, 1, 0);
    layout->addWidget(assignChannel_, 1, 1);
    layout->addWidget(channels_, 1, 2);
    layout->addWidget(assignVoice_, 1, 3);
    layout->addWidget(voices_, 1, 4);
    QObject::connect(parts_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    QObject::connect(channels_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    QObject::connect(voices_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    QObject::connect(assignChannel_, &QAbstractButton::clicked, this, [this] { OnAssignChannel(); });
    QObject::connect(assignVoice_, &QAbstractButton::clicked, this, [this] { OnAssignVoice(); });
}

// Rebuilds the three lists from the settings. Row numbers serve directly as part, channel and
// patch numbers in the assign methods, so the lists must stay unsorted and complete.
void CPpMidi1::OnSetActive()
{
    parts_->clear();
    for (int i = 0; i < structure_.PartCount(); ++i)
        parts_->addItem(PartLine(i, structure_.Parts().MidiChannel(i)));
    channels_->clear();
    for (int c = 0; c < ChannelSettings::kChannels; ++c)
        channels_->addItem(ChannelLine(c, tune_.Channels().Patch(c)));
    voices_->clear();
    // There are 129 rows, one more than the 128 MIDI programs. The last, 128, has bit 0x80 set, so
    // assigning it gives a channel line without a voice.
    for (int v = 0; v <= 128; ++v) {
        const std::string name = CurrentScoreServices().MidiPatchName(v);
        voices_->addItem(QString::number(v + 1) + QLatin1Char('\t') + QStringFromCp1252(name));
    }
    // Clearing the lists dropped every selection, so neither assignment has anything to work on
    // yet.
    assignChannel_->setEnabled(false);
    assignVoice_->setEnabled(false);
}

void CPpMidi1::UpdateButtons()
{
    // A list can keep a current row that is no longer selected, so both are tested. The row test
    // comes first because currentItem() is null when there is no current row.
    const bool channel = channels_->currentRow() >= 0 && channels_->currentItem()->isSelected();
    const bool voice = voices_->currentRow() >= 0 && voices_->currentItem()->isSelected();
    assignChannel_->setEnabled(!parts_->selectedItems().isEmpty() && channel);
    assignVoice_->setEnabled(channel && voice);
}

void CPpMidi1::OnAssignChannel()
{
    const int channel = channels_->currentRow();
    if (channel < 0)
        return;
    for (int i = 0; i < parts_->count(); ++i) {
        QListWidgetItem* line = parts_->item(i);
        if (!line->isSelected())
            continue;
        // The line is rewritten in place, which keeps the selection, so another channel can be
        // tried on the same parts. The structure is updated in the same pass to stay in step with
        // the list.
        line->setText(PartLine(i, channel));
        structure_.Parts().SetPartMidiChannel(i, channel);
    }
}

void CPpMidi1::OnAssignVoice()
{
    const int channel = channels_->currentRow();
    const int voice = voices_->currentRow();
    // Rows 0 to 128 are valid patches here, including the last row, which stands for no voice.
    if (channel < 0 || voice < 0 || voice > 128)
        return;
    channels_->item(channel)->setText(ChannelLine(channel, voice));
    // Keeps the channel selected after its text changes, so that UpdateButtons() still allows a
    // further voice to be assigned to it.
    channels_->item(channel)->setSelected(true);
    tune_.Channels().SetPatch(channel, voice);
}

// --- Slider pages ----------------------------------------------------------------------

QSlider* SliderPage::MakeSlider(int id, Qt::Orientation orientation)
{
    auto* slider = new QSlider(orientation, this);
    SetControlId(slider, id);
    // The range is that of a MIDI data byte, 0 to 127, so a slider's position converts to a
    // setting without scaling.
    slider->setRange(0, 127);
    slider->setSingleStep(1);
    slider->setPageStep(8);
    // Vertical sliders run with position 0 at the top (the loudest).
    if (orientation == Qt::Vertical)
        slider->setInvertedAppearance(true);
    // Sliders are kept in the order they are made. The pages create them by rising index, so
    // slider i belongs to dynamic mark i or channel i.
    sliders_.push_back(slider);
    return slider;
}

CPpMidi2::CPpMidi2(TuneSettings& tune, QWidget* parent)
    : SliderPage(parent)
    , tune_(tune)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("MIDI  INTERPRETATION  OF  DYNAMIC  MARKINGS"), this), 0, 0, 1, 10);
    // The three tables run in parallel, and their index is also the one given to DynamicsByte(): 0
    // is ppp, 7 is fff and 8 is fz. Reordering one means reordering all.
    static constexpr int kSliderIds[9] = { 1232, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241 };
    static constexpr int kBitmaps[9] = { 329, 328, 327, 326, 325, 321, 322, 323, 324 };
    static constexpr const char* kMarks[9] = { "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "fz" };
    layout->addWidget(new QLabel(QStringLiteral("Max"), this), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("Min"), this), 3, 0);
    for (int i = 0; i < 9; ++i) {
        // The marks ppp to fff fill columns 1 to 8. fz goes to column 10, and the empty column 9
        // sets it apart from the graded levels.
        const int column = i < 8 ? i + 1 : 10;
        auto* mark = new MappedBitmapButton(this, 1221 + i);
        mark->setText(QString::fromLatin1(kMarks[i]));
        mark->LoadBitmaps(kBitmaps[i]);
        layout->addWidget(mark, 1, column);
        layout->addWidget(MakeSlider(kSliderIds[i], Qt::Vertical), 2, column, 2, 1);
    }
    auto* defaults = Button("Use &default ", 1230, this);
    layout->addWidget(defaults, 4, 0, 1, 3);
    QObject::connect(defaults, &QPushButton::clicked, this, [this] { OnUseDefault(); });
}

void CPpMidi2::OnSetActive()
{
    // Position 0 is the top and the loudest, so the level is turned round: level 100 puts the
    // slider at 27, and OnKillActive() gets 100 back from 127 - 27.
    for (int i = 0; i < 9; ++i)
        Slider(i)->setValue(127 - tune_.DynamicsByte(i));
}

// Moves only the sliders. The tune takes the defaults when OnKillActive() stores them.
void CPpMidi2::OnUseDefault()
{
    for (int i = 0; i < 9; ++i)
        Slider(i)->setValue(127 - TuneSettings::kDefaultDynamics[static_cast<std::size_t>(i)]);
}

// Stores the levels in whatever order they stand. Whether they rise as usual is asked only after
// the sheet has closed, in EditMidiOptions().
bool CPpMidi2::OnKillActive()
{
    for (int i = 0; i < 9; ++i)
        tune_.SetDynamicsByte(i, 127 - Slider(i)->value());
    return true;
}

CPpMidi3::CPpMidi3(TuneSettings& tune, std::function<int()> defaultVolume, QWidget* parent)
    : SliderPage(parent)
    , tune_(tune)
    , defaultVolume_(std::move(defaultVolume))
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("OVERALL PLAYBACK VOLUME ON MIDI CHANNELS"), this), 0, 0, 1, 17);
    layout->addWidget(new QLabel(QStringLiteral("Ch:"), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Max."), this), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("Min."), this), 3, 0);
    layout->addWidget(new QLabel(QStringLiteral("Mute:"), this), 4, 0);
    // The control ids are not consecutive, so they are listed by channel. mutes_ is filled in the
    // same order and shares its index with the sliders.
    static constexpr int kMuteIds[16] = { 1220, 1233, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
        1259, 1260, 1261, 1262 };
    for (int c = 0; c < 16; ++c) {
        layout->addWidget(new QLabel(QString::number(c + 1), this), 1, c + 1);
        layout->addWidget(MakeSlider(kChannelSliderIds[static_cast<std::size_t>(c)], Qt::Vertical), 2, c + 1, 2, 1);
        auto* mute = new QCheckBox(this);
        SetControlId(mute, kMuteIds[c]);
        mutes_.push_back(mute);
        layout->addWidget(mute, 4, c + 1);
    }
    auto* defaults = Button("Use &default", 1230, this);
    layout->addWidget(defaults, 5, 0, 1, 4);
    QObject::connect(defaults, &QPushButton::clicked, this, [this] { OnUseDefault(); });
}

void CPpMidi3::OnSetActive()
{
    for (int c = 0; c < 16; ++c) {
        Slider(c)->setValue(127 - tune_.Channels().Volume(c));
        mutes_[static_cast<std::size_t>(c)]->setChecked(tune_.Channels().Mute(c) != 0);
    }
}

void CPpMidi3::OnUseDefault()
{
    // Without a callback the default is full volume, 127. With one, only the low byte counts: 356
    // gives 100 and slider position 27. A byte above 127 gives a negative position, which QSlider
    // limits to 0, so it is stored as 127.
    const int volume = defaultVolume_ ? (defaultVolume_() & 0xFF) : 127;
    for (int c = 0; c < 16; ++c) {
        Slider(c)->setValue(127 - volume);
        mutes_[static_cast<std::size_t>(c)]->setChecked(false);
    }
}

bool CPpMidi3::OnKillActive()
{
    for (int c = 0; c < 16; ++c) {
        tune_.Channels().SetVolume(c, 127 - Slider(c)->value());
        tune_.Channels().SetMute(c, mutes_[static_cast<std::size_t>(c)]->isChecked() ? 1 : 0);
    }
    return true;
}

CPpMidi4::CPpMidi4(TuneSettings& tune, QWidget* parent)
    : SliderPage(parent)
    , tune_(tune)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("BALANCE ON MIDI CHANNELS"), this), 0, 0, 1, 4);
    for (int c = 0; c < 16; ++c) {
        // Channels fill two blocks of eight, each a label column and a slider column. Channel
        // index 10 goes to column 2, row 3.
        const int column = c < 8 ? 0 : 2;
        const int row = 1 + c % 8;
        layout->addWidget(new QLabel(QStringLiteral("Ch %1").arg(c + 1), this), row, column);
        layout->addWidget(MakeSlider(kChannelSliderIds[static_cast<std::size_t>(c)], Qt::Horizontal), row, column + 1);
    }
    auto* centre = Button("&Centre all", 1078, this);
    layout->addWidget(centre, 9, 0, 1, 2);
    QObject::connect(centre, &QPushButton::clicked, this, [this] { OnCentreAll(); });
}

void CPpMidi4::OnSetActive()
{
    // Horizontal sliders are not inverted, so the balance is used as the position directly,
    // without the 127 - x of the dynamics and volume pages.
    for (int c = 0; c < 16; ++c)
        Slider(c)->setValue(tune_.Channels().Pan(c));
}

void CPpMidi4::OnCentreAll()
{
    // 64 is the centre value of MIDI pan. As with the other defaults, the settings change only
    // when the page is left.
    for (int c = 0; c < 16; ++c)
        Slider(c)->setValue(64);
}

bool CPpMidi4::OnKillActive()
{
    for (int c = 0; c < 16; ++c)
        tune_.Channels().SetPan(c, Slider(c)->value());
    return true;
}

// --- Sheet -----------------------------------------------------------------------------------

CPsMidi::CPsMidi(TuneSettings& tune, ScoreStructure& structure, std::function<int()> defaultVolume, int firstPage,
    QWidget* parent)
    : PropertySheet(QStringLiteral("Midi options"), parent)
{
    // The order must agree with the page constants of CPsMidi, since EditMidiOptions() opens the
    // sheet at kVoicesPage or kDynamicsPage by number. All four pages share one tune, so each sees
    // what the others have stored.
    AddPage(new CPpMidi1(tune, structure), QStringLiteral("Voices"));
    AddPage(new CPpMidi2(tune), QStringLiteral("Dynamics"));
    AddPage(new CPpMidi3(tune, std::move(defaultVolume)), QStringLiteral("Volume"));
    AddPage(new CPpMidi4(tune), QStringLiteral("Stereo"));
    Start(firstPage);
}

CDynamicOrderDlg::CDynamicOrderDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dynamic levels?"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("The dynamic levels are not ordered in the conventional way\n\n"
                                           "                fff > ff > f > mf > mp > p > pp > ppp \n\n"
                                           "You may do this but the playback may sound a little odd!.\n\n"
                                           "You may:  proceed, cancel, or review the levels."),
        this);
    SetControlId(text, 1160);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    // Each id serves both as control id and as the dialog's result, because done() returns it to
    // the RunModal() caller.
    const std::pair<const char*, int> buttons[3] = { { "&OK Proceed", kProceed }, { "&Cancel", kCancel },
        { "&Review dynamics", kReview } };
    for (const auto& [label, id] : buttons) {
        auto* button = Button(label, id, this);
        row->addWidget(button);
        // The id is copied into the lambda, since the loop's binding is gone by the time the
        // button is clicked.
        QObject::connect(button, &QPushButton::clicked, this, [this, id = id] { done(id); });
    }
    layout->addLayout(row);
}

bool EditMidiOptions(TuneSettings& tune, ScoreStructure& structure, QWidget* parent, std::function<int()> defaultVolume)
{
    // The sheet edits these copies, so every return of false leaves the caller's tune and
    // structure as they were.
    TuneSettings workingTune = tune;
    ScoreStructure workingStructure(structure);
    int firstPage = CPsMidi::kVoicesPage;
    for (;;) {
        // defaultVolume is copied, not moved, because a review builds a second sheet that needs it
        // again. That sheet gets the same working copies, so earlier edits are still there.
        CPsMidi sheet(workingTune, workingStructure, defaultVolume, firstPage, parent);
        if (RunModal(sheet) != QDialog::Accepted)
            return false;
        if (workingTune.DynamicsAscending())
            break;
        CDynamicOrderDlg order(parent);
        const int answer = RunModal(order);
        if (answer == CDynamicOrderDlg::kProceed)
            break;
        // Any answer other than proceed or review, such as closing the dialog with Escape, gives
        // up the whole edit and not just the warning.
        if (answer != CDynamicOrderDlg::kReview)
            return false;
        firstPage = CPsMidi::kDynamicsPage;
    }
    // Reached only when the levels are in order or the user chose to proceed. The lyric map is
    // handed over in a separate call after the staves and parts.
    tune.CopyFrom(workingTune);
    structure.AssignStavesAndParts(workingStructure);
    structure.AssignLyricMap(workingStructure.LyricMap());
    return true;
}
