/*
 * Builds the global preferences sheet and moves values between its controls and the settings. The
 * sheet owns one copy of the settings and hands it to its pages by reference, so what one page
 * stores is there for the next. A page loads its controls in OnSetActive and stores them in
 * OnKillActive, where a false result refuses the entry. Many options share one show-options word,
 * so a page that rewrites the word clears its own bits first and carries the rest over.
 */
#include "notation/dialogs/global_preferences.h"

#include "midilib/percussion_names.h"
#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/spin_button.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Masks into the show-options word. The inline helpers in the header test 0x2, 0x4, 0x4000 and
// 0x10000 as literals, so a mask changed here must be changed there too.
constexpr std::uint32_t kMaximise = 0x2;
constexpr std::uint32_t kMarkMidi = 0x4;
constexpr std::uint32_t kCommonTime = 0x8;
constexpr std::uint32_t kMetronomeBits = 0x1800;
constexpr std::uint32_t kRepeatsNotShown = 0x4000;
constexpr std::uint32_t kRepeatsHidden = 0x8000;
constexpr std::uint32_t kFirstChordShown = 0x10000;
constexpr std::uint32_t kAutoSaveOff = 0x20000;
constexpr std::uint32_t kAllWarnings = 0xFFFFFFFFu;

QCheckBox* Check(const char* text, int id, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    SetControlId(box, id);
    return box;
}

QRadioButton* Radio(const char* text, int id, QWidget* parent)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    SetControlId(radio, id);
    return radio;
}

// The range comes packed in one value: highest key in the upper 16 bits, lowest key in the lower
// 16. Keys 35 to 81 would be 0x00510023.
int PercussionHigh()
{
    return static_cast<int>(UntunedPercussionRange() >> 16);
}

int PercussionLow()
{
    return static_cast<int>(UntunedPercussionRange() & 0xFFFF);
}

} // namespace

// --- Sheet -------------------------------------------------------------------------

CPsGlobal::CPsGlobal(const AppSettings& live, int fontId, POINT scale, GlobalPreferencesHooks hooks, QWidget* parent)
    : PropertySheet(QStringLiteral("Global preferences"), parent)
    , working_(live)
    , hooks_(std::move(hooks))
{
    // The pages keep references to working_, and the metronome page also to hooks_. They must get
    // these members and not the constructor's arguments: live has to stay untouched, and hooks has
    // already been moved from.
    AddPage(new CPpGlobalMusic(working_, fontId, scale), QStringLiteral("Music"));
    AddPage(new CPpGlobalPlayback(working_), QStringLiteral("Playback"));
    AddPage(new ShowOptionPage(working_, "Sounds on note entry",
                { { 1399, "Mute &QWERTY keyboard", 0x10 }, { 1400, "Mute &piano toolbar", 0x20 },
                    { 1401, "Mute &external MIDI device", 0x40 } },
                false),
        QStringLiteral("MIDI echo"));
    // Inverted page: a ticked box means a clear bit, so a word without 0x100 and 0x200 shows both
    // ports as enabled. Ids 1400 and 1401 also occur on the echo page, so an id alone does not
    // identify a control in the sheet.
    AddPage(new ShowOptionPage(working_, "Use MIDI ports",
                { { 1400, "Enable MIDI &in", 0x100 }, { 1401, "Enable MIDI &out", 0x200 } }, true,
                "Press F1 for an explanation of this feature"),
        QStringLiteral("MIDI port"));
    AddPage(new CPpGlobalMetronome(working_, hooks_), QStringLiteral("Metronome"));
    AddPage(new CPpGlobalChord(working_), QStringLiteral("Chord symbols"));
    AddPage(new CPpGlobalAutoSave(working_, hooks_.autoSaveFolder), QStringLiteral("AutoSave"));
    Start(0);
}

bool EditPreferences(AppSettings& live, int fontId, POINT scale, QWidget* parent, GlobalPreferencesHooks hooks)
{
    CPsGlobal sheet(live, fontId, scale, std::move(hooks), parent);
    if (RunModal(sheet) != QDialog::Accepted)
        return false;
    // Assigned before the write, so the writer receives the accepted settings. An empty
    // writePreferences is skipped, because calling an empty std::function throws; the live
    // settings have changed by then and the result is still true.
    live = sheet.Working();
    if (sheet.Hooks().writePreferences)
        sheet.Hooks().writePreferences(live);
    return true;
}

// --- Music -------------------------------------------------------------------------

CPpGlobalMusic::CPpGlobalMusic(AppSettings& working, int fontId, POINT scale, QWidget* parent)
    : PropertyPage(parent)
    , s_(working)
    , fontId_(fontId)
    , scale_(scale)
{
    auto* layout = new QVBoxLayout(this);
    maximise_ = Check("Ma&ximise new music window", 1122, this);
    useCurrent_ = Check("&Use current magnification ", 1123, this);
    commonTime_ = Check("Show &4/4 time as C", 1357, this);
    warnings_ = Check("&Show optional warnings", 1252, this);
    for (QWidget* w : { maximise_, useCurrent_, commonTime_, warnings_ })
        layout->addWidget(w);
    layout->addStretch();
}

void CPpGlobalMusic::OnSetActive()
{
    maximise_->setChecked(s_.HasShowOption(kMaximise));
    commonTime_->setChecked(s_.HasShowOption(kCommonTime));
    warnings_->setChecked(s_.OptionalWarnings() == kAllWarnings);
    // A one-time request, not a stored setting: it starts unticked whenever the page is activated,
    // and is greyed when the font id is -1 and there is no magnification to take over.
    useCurrent_->setChecked(false);
    useCurrent_->setEnabled(fontId_ != -1);
}

bool CPpGlobalMusic::OnKillActive()
{
    s_.SetShowOption(kMaximise, maximise_->isChecked());
    s_.SetShowOption(kCommonTime, commonTime_->isChecked());
    if (useCurrent_->isChecked() && fontId_ != -1) {
        s_.SetMusicFontId(fontId_);
        s_.SetMusicFontScale(scale_);
    }
    if (warnings_->isChecked())
        s_.SetOptionalWarnings(kAllWarnings);
    return true;
}

// --- Playback -----------------------------------------------------------------------

CPpGlobalPlayback::CPpGlobalPlayback(AppSettings& working, QWidget* parent)
    : PropertyPage(parent)
    , s_(working)
{
    auto* layout = new QGridLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Default Volume"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Max."), group));
    volume_ = new QSlider(Qt::Vertical, group);
    SetControlId(volume_, 1223);
    volume_->setRange(0, 127);
    volume_->setSingleStep(1);
    volume_->setPageStep(8);
    volume_->setInvertedAppearance(true); // position 0 at the top: the loudest
    groupLayout->addWidget(volume_);
    groupLayout->addWidget(new QLabel(QStringLiteral("Min."), group));
    layout->addWidget(group, 0, 0, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Default MIDI channel:"), this), 0, 1);
    channel_ = new QLineEdit(this);
    SetControlId(channel_, 1121);
    layout->addWidget(channel_, 0, 2);
    mark_ = Check("&Mark MIDI files", 1247, this);
    layout->addWidget(mark_, 1, 1, 1, 2);
}

void CPpGlobalPlayback::OnSetActive()
{
    // The slider counts down from the loudest, so position and volume add up to 127: volume 100
    // gives position 27, and OnKillActive turns 27 back into 100. The channel is stored from 0 and
    // shown from 1, so a stored 9 appears as 10.
    volume_->setValue(127 - s_.DefaultMidiVolume());
    channel_->setText(QString::number(s_.DefaultMidiChannel() + 1));
    mark_->setChecked(s_.HasShowOption(kMarkMidi));
}

bool CPpGlobalPlayback::OnKillActive()
{
    // Read before anything is stored: if the field yields no number from 1 to 16, the page returns
    // false and the working copy keeps its old values.
    const std::optional<int> channel = ReadIntField(this, channel_, 1, 16);
    if (!channel)
        return false;
    s_.SetDefaultMidiChannel(static_cast<std::int16_t>(*channel - 1));
    s_.SetDefaultMidiVolume(static_cast<std::int16_t>(127 - volume_->value()));
    s_.SetShowOption(kMarkMidi, mark_->isChecked());
    return true;
}

// --- Check-box pages -------------------------------------------------------------------

ShowOptionPage::ShowOptionPage(
    AppSettings& working, const char* group, std::vector<Box> boxes, bool inverted, const char* note, QWidget* parent)
    : PropertyPage(parent)
    , s_(working)
    , boxes_(std::move(boxes))
    , inverted_(inverted)
{
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QString::fromLatin1(group), this);
    auto* boxLayout = new QVBoxLayout(box);
    // Runs over the member, because the argument was moved from in the initialiser list. checks_
    // grows in the same order, and OnSetActive and OnKillActive rely on checks_[i] belonging to
    // boxes_[i].
    for (const Box& b : boxes_) {
        checks_.push_back(Check(b.text, b.id, box));
        boxLayout->addWidget(checks_.back());
    }
    layout->addWidget(box);
    if (note != nullptr)
        layout->addWidget(new QLabel(QString::fromLatin1(note), this));
    layout->addStretch();
}

void ShowOptionPage::OnSetActive()
{
    // Comparing with inverted_ flips the meaning when it is true. On the MIDI port page a clear
    // bit 0x100 gives false != true, so the box is ticked. OnKillActive uses the same comparison
    // to flip it back: ticked gives true != true, which clears the bit.
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        checks_[i]->setChecked(s_.HasShowOption(boxes_[i].bit) != inverted_);
}

bool ShowOptionPage::OnKillActive()
{
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        s_.SetShowOption(boxes_[i].bit, checks_[i]->isChecked() != inverted_);
    return true;
}

// --- Metronome -------------------------------------------------------------------------

CPpGlobalMetronome::CPpGlobalMetronome(AppSettings& working, const GlobalPreferencesHooks& hooks, QWidget* parent)
    : PropertyPage(parent)
    , s_(working)
    , hooks_(hooks)
{
    auto* layout = new QGridLayout(this);
    const char* texts[3] = { "&System speaker", "Sound &file", "&MIDI synthesis" };
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        modes_[i] = Radio(texts[i], 1026 + i, this);
        group->addButton(modes_[i], i);
        layout->addWidget(modes_[i], i, 0);
        QObject::connect(modes_[i], &QRadioButton::clicked, this, [this, i] { ShowMidiControls(i == 2); });
    }
    // The groups differ in title, ids and the letter marked by & on the test button, T or e, which
    // gives the two buttons different shortcut keys.
    const struct {
        const char* title;
        int groupId, labelId, editId, spinId, comboId, testId;
        const char* test;
    } beats[2] = { { "Principal beat", 1438, 1440, 1432, 1433, 1436, 1442, "&Test" },
        { "Other beats", 1439, 1441, 1434, 1435, 1437, 1443, "T&est" } };
    for (int b = 0; b < 2; ++b) {
        auto* box = new QGroupBox(QString::fromLatin1(beats[b].title), this);
        SetControlId(box, beats[b].groupId);
        auto* boxLayout = new QGridLayout(box);
        auto* label = new QLabel(QStringLiteral("Volume:"), box);
        SetControlId(label, beats[b].labelId);
        volumeEdits_[b] = new QLineEdit(box);
        SetControlId(volumeEdits_[b], beats[b].editId);
        volumes_[b] = new SpinButton(box, beats[b].spinId);
        volumes_[b]->SetBuddy(volumeEdits_[b], true);
        keys_[b] = new QComboBox(box);
        SetControlId(keys_[b], beats[b].comboId);
        auto* test = new QPushButton(QString::fromLatin1(beats[b].test), box);
        SetControlId(test, beats[b].testId);
        QObject::connect(test, &QPushButton::clicked, this, [this, b] { OnTest(b); });
        boxLayout->addWidget(label, 0, 0);
        boxLayout->addWidget(volumeEdits_[b], 0, 1);
        boxLayout->addWidget(volumes_[b], 0, 2);
        boxLayout->addWidget(keys_[b], 1, 0, 1, 2);
        boxLayout->addWidget(test, 1, 2);
        layout->addWidget(box, 3 + b, 0);
        // The box and its label are listed too, so ShowMidiControls switches the whole group. The
        // radio buttons stay off the list, as they are needed to switch back.
        midiControls_.insert(
            midiControls_.end(), { box, label, volumeEdits_[b], volumes_[b], keys_[b], test });
    }
}

void CPpGlobalMetronome::OnSetActive()
{
    const int mode = s_.MetronomeMode();
    modes_[mode]->setChecked(true);
    const int high = PercussionHigh();
    const int low = PercussionLow();
    // In each 16-bit half the key is the lower byte and the volume the upper one. 0x644C504D gives
    // the principal beat key 76 at volume 100, and the other beats key 77 at volume 80.
    const std::uint32_t click = s_.MetronomeClick();
    for (int b = 0; b < 2; ++b) {
        volumes_[b]->SetRange(0, 127);
        // Cleared first because a second activation would otherwise add the names again. Keys are
        // listed from high to low, so an item's index is high minus key: with a range of 35 to 81,
        // key 76 is item 5.
        keys_[b]->clear();
        for (int key = high; key >= low; --key)
            keys_[b]->addItem(QStringFromCp1252(UntunedPercussionName(key)));
    }
    // Principal beat: bytes 2 and 3; other beats: bytes 0 and 1.
    keys_[0]->setCurrentIndex(high - static_cast<int>((click >> 16) & 0xFF));
    volumes_[0]->SetPos(static_cast<int>(click >> 24));
    keys_[1]->setCurrentIndex(high - static_cast<int>(click & 0xFF));
    volumes_[1]->SetPos(static_cast<int>((click >> 8) & 0xFF));
    for (QWidget* w : midiControls_) {
        w->setVisible(true);
        w->setEnabled(true);
    }
}

void CPpGlobalMetronome::ShowMidiControls(bool on)
{
    for (QWidget* w : midiControls_) {
        w->setVisible(on);
        w->setEnabled(on);
    }
}

// Turns the list index back into a key, the reverse of the high minus key in OnSetActive. A combo
// box without a selection reports -1, and 60 is then used.
int CPpGlobalMetronome::KeyOf(int which) const
{
    const int index = keys_[which]->currentIndex();
    return index < 0 ? 60 : PercussionHigh() - index;
}

void CPpGlobalMetronome::OnTest(int which)
{
    // A MIDI short message holds the status in the low byte, then the key, then the velocity. 0x99
    // is note-on for channel 10, the percussion channel of General MIDI; key 76 at volume 100
    // gives 0x644C99. The values come straight from the controls, so a choice can be heard before
    // it is stored.
    const std::uint32_t message = 0x99u | (static_cast<std::uint32_t>(KeyOf(which)) << 8)
        | (static_cast<std::uint32_t>(volumes_[which]->Pos() & 0xFF) << 16);
    if (hooks_.playTimedNote)
        hooks_.playTimedNote(message, 100);
}

bool CPpGlobalMetronome::OnKillActive()
{
    // The old mode must be cleared before the new one is or-ed in: going from 0x800 to 0x1000
    // without this would leave 0x1800, the value for the system speaker.
    std::uint32_t options = s_.ShowOptions() & ~kMetronomeBits;
    if (modes_[0]->isChecked())
        options |= 0x1800;
    else if (modes_[2]->isChecked())
        options |= 0x1000;
    else
        options |= 0x800;
    s_.SetShowOptions(options);
    // Must mirror the unpacking in OnSetActive. The 0xFF masks keep a value from spilling into the
    // neighbouring byte.
    const std::uint32_t click = static_cast<std::uint32_t>(KeyOf(1) & 0xFF)
        | (static_cast<std::uint32_t>(volumes_[1]->Pos() & 0xFF) << 8)
        | (static_cast<std::uint32_t>(KeyOf(0) & 0xFF) << 16)
        | (static_cast<std::uint32_t>(volumes_[0]->Pos() & 0xFF) << 24);
    s_.SetMetronomeClick(click);
    return true;
}

// --- Chord symbols -----------------------------------------------------------------------

CPpGlobalChord::CPpGlobalChord(AppSettings& working, QWidget* parent)
    : PropertyPage(parent)
    , s_(working)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("On entering chord symbols:"), this));
    const char* texts[3] = { "Show repeated symbols with:  &/", "&Hide repeated symbols", "Always show the &chord symbol" };
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        choices_[i] = Radio(texts[i], 1026 + i, this);
        group->addButton(choices_[i], i);
        layout->addWidget(choices_[i]);
    }
    firstInBar_ = Check("Always show the &1st chord in a bar", 1471, this);
    layout->addWidget(firstInBar_);
    layout->addStretch();
}

void CPpGlobalChord::OnSetActive()
{
    // kRepeatsHidden counts only together with kRepeatsNotShown: 0x4000 alone selects the repeat
    // sign, 0xC000 selects hiding, and with 0x4000 clear the symbol is shown, even if 0x8000 is
    // set.
    const int choice = !s_.HasShowOption(kRepeatsNotShown) ? 2 : s_.HasShowOption(kRepeatsHidden) ? 1 : 0;
    choices_[choice]->setChecked(true);
    // Showing the symbols without exception includes the first one in a bar, so the box is ticked
    // whatever its bit says. Leaving the page then stores that tick: a word of 0 comes back as
    // 0x10000 with nothing touched.
    firstInBar_->setChecked(choice == 2 || s_.HasShowOption(kFirstChordShown));
}

bool CPpGlobalChord::OnKillActive()
{
    // The third choice needs no branch below, since it is the state with both repeat bits clear.
    std::uint32_t options = s_.ShowOptions() & ~(kRepeatsNotShown | kRepeatsHidden | kFirstChordShown);
    if (choices_[0]->isChecked())
        options |= kRepeatsNotShown;
    else if (choices_[1]->isChecked())
        options |= kRepeatsNotShown | kRepeatsHidden;
    if (firstInBar_->isChecked())
        options |= kFirstChordShown;
    s_.SetShowOptions(options);
    return true;
}

// --- AutoSave ---------------------------------------------------------------------------------

CPpGlobalAutoSave::CPpGlobalAutoSave(AppSettings& working, const std::string& folder, QWidget* parent)
    : PropertyPage(parent)
    , s_(working)
{
    auto* layout = new QVBoxLayout(this);
    enable_ = Check("Enable &auto-save", 1519, this);
    layout->addWidget(enable_);
    auto* text = new QLabel(QStringLiteral("Checking the box above will cause SCORIX to make  regular timed back-ups of "
                                           "open music documents to the directory:"),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* path = new QLabel(QStringFromCp1252(folder), this);
    SetControlId(path, 1520);
    layout->addWidget(path);
    layout->addStretch();
}

void CPpGlobalAutoSave::OnSetActive()
{
    // The bit records the off state, so loading and storing both negate it: a word with 0x20000
    // clear shows a ticked box.
    enable_->setChecked(!s_.HasShowOption(kAutoSaveOff));
}

bool CPpGlobalAutoSave::OnKillActive()
{
    s_.SetShowOption(kAutoSaveOff, !enable_->isChecked());
    return true;
}
