// The play-in wizard's pages, buttons and pendulum.
#include "notation/shell/play_in_wizard.h"

#include "notation/midi/metronome.h"
#include "notation/midi/midi_in_out.h"
#include "notation/model/app_settings.h"
#include "notation/model/item_fields.h"
#include "notation/shell/optional_warning_prompts.h"
#include "notation/shell/preferences_profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// The page titles, in page order.
constexpr const char* kPlayInPageTitles[] = { "Play-in wizard", "Play-in: key signature", "Play-in: time signature",
    "Play-in: tempo", "Play-in: metronome", "Play-in: import music" };

// The beat values offered on the tempo page: (note-value unit, dots, text).
struct PlayInBeat {
    // The pair is turned into a tempo in LeavePage: unit goes to TempoFromBeat and dots are put on
    // the resulting beat. The row order is also the combo box order, so an index serves both.
    int unit;
    int dots;
    const char* text;
};
constexpr PlayInBeat kPlayInBeats[] = { { 2, 0, "Minim" }, { 2, 1, "Dotted minim" }, { 4, 0, "Crotchet" },
    { 4, 1, "Dotted crotchet" }, { 8, 0, "Quaver" } };

// An id of 0 leaves the label without a control id, which suits fixed text that no code looks up.
// The parent owns the label.
QLabel* PlayInLabel(const char* text, int id, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    if (id != 0)
        SetControlId(label, id);
    return label;
}

} // namespace

// --- Pendulum --------------------------------------------------------------------------------

PendulumControl::PendulumControl(QWidget* parent)
    : MetronomePendulum(parent, 1408)
{
    setAccessibleName("Metronome");
}

// Only metronome beats are taken: anything else returns 0 without reaching the base class. The
// beat is counted before the base class handles it, and 1 reports it as handled.
LRESULT PendulumControl::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_SX_METROBEAT)
        return 0;
    ++beats_;
    MetronomePendulum::HandleMessage(msg, wParam, lParam);
    return 1;
}

// --- Wizard ----------------------------------------------------------------------------------

PlayInWizard::PlayInWizard(CMidiInOut& io, AppSettings& settings, bool reimport,
    std::function<void(QWidget*)> configure, QWidget* parent)
    : QDialog(parent)
    , session_(io, !reimport)
    , settings_(settings)
    , reimport_(reimport)
    , configure_(std::move(configure))
{
    setWindowTitle("Play in wizard");
    setMinimumSize(460, 340); // the pages' texts wrap within it
    stack_ = new QStackedWidget(this);
    // The order of these calls fixes the page numbers 0 to 5 that the titles, LeavePage, ShowPage
    // and the session's button query rely on. A page inserted here means renumbering all of them.
    stack_->addWidget(MakeIntroPage());
    stack_->addWidget(MakeKeyPage());
    stack_->addWidget(MakeTimePage());
    stack_->addWidget(MakeTempoPage());
    stack_->addWidget(MakeMetronomePage());
    stack_->addWidget(MakeImportPage());
    pendulum_ = new PendulumControl(this);

    back_ = new QPushButton("< &Back", this);
    next_ = new QPushButton("&Next >", this);
    finish_ = new QPushButton("Finish", this);
    cancel_ = new QPushButton("Cancel", this);
    SetControlId(back_, 0x3023);
    SetControlId(next_, 0x3024);
    SetControlId(finish_, 0x3025);
    SetControlId(cancel_, 2);
    // Going back stores the page's values just as going forward does, so a refused tempo also
    // keeps the user from going back.
    connect(back_, &QPushButton::clicked, this, [this] {
        if (page_ > 0 && LeavePage())
            ShowPage(page_ - 1);
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        if (page_ < 5 && LeavePage())
            ShowPage(page_ + 1);
    });
    connect(finish_, &QPushButton::clicked, this, [this] { OnFinish(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    auto* body = new QHBoxLayout;
    body->addWidget(stack_, 1);
    body->addWidget(pendulum_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : { back_, next_, finish_, cancel_ })
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // A re-import starts on page 4 with the session's own key, time and tempo; otherwise the
    // introduction is shown unless the user chose to skip it. ShowPage comes last because it
    // touches the pages and buttons made above.
    int first = 0;
    if (reimport_)
        first = 4;
    else if (settings_.HasShowOption(kSkipIntroduction))
        first = 1;
    ShowPage(first);
}

// Stops a recording still running when the dialog is destroyed. The pendulum is a child widget
// deleted later, by the base class destructor, so the metronome's target still exists while the
// session stops.
PlayInWizard::~PlayInWizard()
{
    if (session_.Recording())
        session_.Stop();
}

QWidget* PlayInWizard::MakeIntroPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PlayInLabel("This wizard records music you play on a MIDI keyboard and turns it into a score.", 0, page));
    layout->addWidget(PlayInLabel("Choose the key, the time signature and the tempo, then play along with the "
                                  "metronome. When you have finished, the music is imported as a new piece.",
        0, page));
    // The box only shows the stored option here; a change reaches the settings in OnFinish, so
    // cancelling the wizard discards it.
    skipIntro_ = new QCheckBox("&Skip this introduction in future.", page);
    SetControlId(skipIntro_, 1421);
    skipIntro_->setChecked(settings_.HasShowOption(kSkipIntroduction));
    layout->addStretch(1);
    layout->addWidget(skipIntro_);
    return page;
}

QWidget* PlayInWizard::MakeKeyPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PlayInLabel("Choose the key signature of the music you will play.", 0, page));
    key_ = new QSpinBox(page);
    SetControlId(key_, 1002);
    key_->setRange(-7, 7);
    key_->setValue(session_.Values().key);
    key_->setToolTip("Sharps (positive) or flats (negative)");
    layout->addWidget(key_);
    layout->addStretch(1);
    return page;
}

QWidget* PlayInWizard::MakeTimePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PlayInLabel("Choose the time signature of the music you will play.", 0, page));
    numerator_ = new QSpinBox(page);
    SetControlId(numerator_, 1005);
    numerator_->setRange(1, 32);
    numerator_->setValue(session_.Values().time.numerator);
    denominator_ = new QComboBox(page);
    SetControlId(denominator_, 1006);
    for (const int d : { 1, 2, 4, 8, 16, 32 })
        denominator_->addItem(QString::number(d), d);
    // findData gives -1 for a denominator that is not in the list, and the maximum turns that into
    // index 0, the entry "1".
    denominator_->setCurrentIndex(std::max(0, denominator_->findData(session_.Values().time.denominator)));
    layout->addWidget(numerator_);
    layout->addWidget(denominator_);
    layout->addStretch(1);
    return page;
}

QWidget* PlayInWizard::MakeTempoPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PlayInLabel("Choose the beat and the number of beats per minute.", 0, page));
    beat_ = new QComboBox(page);
    SetControlId(beat_, 1007);
    // The session's beat is matched by its length, not by unit and dots. A dotted entry counts one
    // and a half times its unit: if a crotchet measured 96, the dotted crotchet would match 144.
    // Without a match the box stays on its first entry, the minim.
    const int beatLength = TempoBeatLength(session_.Values().tempo);
    for (const PlayInBeat& b : kPlayInBeats) {
        beat_->addItem(b.text);
        const int length = TempoBeatLength(TempoFromBeat(b.unit, 1));
        if ((b.dots != 0 ? length * 3 / 2 : length) == beatLength)
            beat_->setCurrentIndex(beat_->count() - 1);
    }
    perMinute_ = new QSpinBox(page);
    SetControlId(perMinute_, 1008);
    // The box admits more than the session accepts; the narrower limit is checked in LeavePage,
    // where the user gets a message instead of a silently altered number.
    perMinute_->setRange(1, 999);
    perMinute_->setValue(static_cast<int>(session_.Values().tempo.perMinute));
    layout->addWidget(beat_);
    layout->addWidget(perMinute_);
    layout->addStretch(1);
    return page;
}

QWidget* PlayInWizard::MakeMetronomePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The labels start empty because their texts depend on the choices made on earlier pages;
    // ActivateMetronomePage and UpdateSummary fill them.
    text1_ = PlayInLabel("", 1407, page);
    text2_ = PlayInLabel("", 1422, page);
    play_ = new QPushButton("&Play", page);
    SetControlId(play_, 1419);
    compound_ = new QCheckBox("&Compound beat", page);
    SetControlId(compound_, 1410);
    subdivide_ = new QCheckBox("&Subdivide beat", page);
    SetControlId(subdivide_, 1409);
    keyText_ = PlayInLabel("", 1411, page);
    timeText_ = PlayInLabel("", 1412, page);
    tempoText_ = PlayInLabel("", 1413, page);
    beatsText_ = PlayInLabel("", 1414, page);
    for (QWidget* w : std::initializer_list<QWidget*> { text1_, text2_, play_, compound_, subdivide_, keyText_, timeText_, tempoText_, beatsText_ })
        layout->addWidget(w);
    layout->addStretch(1);
    // The two boxes exclude each other; both change the summary.
    connect(compound_, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the other box fires its own toggled signal, which refreshes the summary once
        // more but goes no further, since the "off" case leaves its partner alone. Both boxes may
        // be off together.
        if (on)
            subdivide_->setChecked(false);
        UpdateSummary();
    });
    connect(subdivide_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            compound_->setChecked(false);
        UpdateSummary();
    });
    // One button starts and stops. The session's state decides which, not the caption, so a failed
    // start leaves the button ready to try again.
    connect(play_, &QPushButton::clicked, this, [this] {
        if (session_.Recording())
            StopRecording();
        else
            OnPlay();
    });
    return page;
}

QWidget* PlayInWizard::MakeImportPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    importText_ = PlayInLabel("", 1407, page);
    auto* configure = new QPushButton("&Configure", page);
    SetControlId(configure, 1416);
    configure->setEnabled(static_cast<bool>(configure_));
    connect(configure, &QPushButton::clicked, this, [this] {
        if (configure_)
            configure_(this);
    });
    layout->addWidget(importText_);
    layout->addWidget(configure);
    layout->addStretch(1);
    return page;
}

// Sets page_ first, as UpdateButtons asks the session about that page. The metronome and import
// texts are fetched anew at each visit, because going back may have changed the values they
// describe.
void PlayInWizard::ShowPage(int page)
{
    page_ = page;
    stack_->setCurrentIndex(page);
    setWindowTitle(kPlayInPageTitles[page]);
    if (page == 4)
        ActivateMetronomePage();
    if (page == 5)
        importText_->setText(QString::fromStdString(session_.ImportPageText()));
    UpdateButtons();
}

bool PlayInWizard::LeavePage()
{
    // The values are written straight into the session, so later pages see them at once. Pages 0,
    // 4 and 5 have nothing to store and can be left freely.
    PlayInValues& v = session_.Values();
    switch (page_) {
    case 1:
        v.key = static_cast<KEY>(key_->value());
        return true;
    case 2:
        TimeSigInit(v.time, numerator_->value(), denominator_->currentData().toInt());
        return true;
    case 3: {
        // Checked before anything is written, so a refused number leaves the session's earlier
        // tempo as it was.
        if (!PlayInSession::TempoAccepted(perMinute_->value())) {
            SxMessageBox(this, "Please enter an integer between 20 and 600.", kMbOkButton | kMbWarningIcon);
            perMinute_->setFocus();
            return false;
        }
        const PlayInBeat& b = kPlayInBeats[std::max(0, beat_->currentIndex())];
        // TempoFromBeat gets only the unit, so the dot has to be added afterwards. "Dotted
        // crotchet" at 60 becomes unit 4 at 60 per minute, then one dot on its beat.
        v.tempo = TempoFromBeat(b.unit, static_cast<std::uint32_t>(perMinute_->value()));
        if (b.dots != 0)
            ItemSetDots(&v.tempo.beat, b.dots);
        return true;
    }
    default:
        return true;
    }
}

// Brings the page to its idle state, both on arrival and after a failed start, when the two boxes
// must be usable again.
void PlayInWizard::ActivateMetronomePage()
{
    UpdateSummary();
    compound_->setVisible(session_.CompoundOffered());
    // A hidden box that stayed checked would still be passed to Play. Unchecking it fires its
    // toggled signal, which corrects the summary written above.
    if (!session_.CompoundOffered())
        compound_->setChecked(false);
    compound_->setEnabled(true);
    subdivide_->setEnabled(true);
    const auto [a, b] = session_.InstructionTexts(false);
    text1_->setText(QString::fromStdString(a));
    text2_->setText(QString::fromStdString(b));
}

void PlayInWizard::UpdateSummary()
{
    const bool compound = compound_->isChecked();
    const bool subdivide = subdivide_->isChecked();
    keyText_->setText(QString::fromStdString(session_.KeyText()));
    timeText_->setText(QString::fromStdString(session_.TimeText()));
    tempoText_->setText(QString::fromStdString(session_.TempoText(compound, subdivide)));
    beatsText_->setText(QString::fromStdString(session_.BeatsText(compound, subdivide)));
}

// The session's bits decide which buttons a page shows, and a running recording then disables all
// four. kDisabledFinish keeps Finish in view but greyed, so it is enabled by kFinish alone.
void PlayInWizard::UpdateButtons()
{
    const int b = session_.Buttons(page_);
    const bool recording = session_.Recording();
    back_->setVisible((b & PlayInSession::kBack) != 0);
    back_->setEnabled(!recording);
    next_->setVisible((b & PlayInSession::kNext) != 0);
    next_->setEnabled(!recording);
    finish_->setVisible((b & (PlayInSession::kFinish | PlayInSession::kDisabledFinish)) != 0);
    finish_->setEnabled((b & PlayInSession::kFinish) != 0 && !recording);
    cancel_->setEnabled(!recording);
    (finish_->isVisible() ? finish_ : next_)->setDefault(true);
}

// Play can end in three ways: with an error, with the user keeping the earlier recording, or with
// a recording running. Only the last switches the page to its recording state.
void PlayInWizard::OnPlay()
{
    const std::function<bool()> ask = [this] {
        int answer = 6; // Yes while the warning is turned off
        AskOptionalWarning(settings_, &answer, 0x40, nullptr, this);
        return answer == 6;
    };
    // The fallback below changes only this local copy, so the user's stored click choice survives.
    // One missing sound file of the two is enough to switch to MIDI notes.
    MetronomePreferences preferences = MetronomePreferencesFrom(settings_);
    if (preferences.clickMode == 1
        && (!std::filesystem::exists(preferences.beatSound) || !std::filesystem::exists(preferences.barSound)))
        preferences.clickMode = 2; // no click sounds installed: the clicks are MIDI notes
    const EditResult result
        = session_.Play(pendulum_->Handle(), compound_->isChecked(), subdivide_->isChecked(), preferences, ask);
    if (!result.IsOk()) {
        result.Report();
        // An error can leave the session recording; without this stop, UpdateButtons would keep
        // the navigation buttons disabled.
        if (session_.Recording())
            session_.Stop();
        ActivateMetronomePage();
        UpdateButtons();
        return;
    }
    if (!session_.Recording())
        return; // the user kept the earlier recording
    play_->setText("Sto&p");
    const auto [a, b] = session_.InstructionTexts(false);
    text1_->setText(QString::fromStdString(a));
    text2_->setText(QString::fromStdString(b));
    // Play was given the boxes' states when it started, so they are locked until the recording
    // ends; otherwise the summary could differ from what is being recorded.
    compound_->setEnabled(false);
    subdivide_->setEnabled(false);
    UpdateButtons();
}

// Returns the page to its idle state even when stopping reports an error, so the user is not left
// with disabled buttons. The argument true selects the texts for after a recording.
void PlayInWizard::StopRecording()
{
    if (!session_.Recording())
        return;
    const EditResult result = session_.Stop();
    if (!result.IsOk())
        result.Report();
    play_->setText("&Play");
    const auto [a, b] = session_.InstructionTexts(true);
    text1_->setText(QString::fromStdString(a));
    text2_->setText(QString::fromStdString(b));
    compound_->setEnabled(true);
    subdivide_->setEnabled(true);
    UpdateButtons();
}

void PlayInWizard::OnFinish()
{
    if (session_.Recording() || !LeavePage())
        return;
    // A re-import skips the introduction, so it leaves the option alone. WritePreferences stores
    // the whole settings block, not just this bit.
    if (!reimport_) {
        settings_.SetShowOption(kSkipIntroduction, skipIntro_->isChecked());
        WritePreferences(settings_);
    }
    // The session is finished before the dialog closes, so the work is done when the caller sees
    // the accepted result.
    session_.Finish();
    accept();
}

// The Cancel button is disabled during a recording, but Escape still arrives here.
void PlayInWizard::reject()
{
    // Cancel while recording only stops the recording.
    if (session_.Recording()) {
        StopRecording();
        return;
    }
    QDialog::reject();
}

// The ignored event keeps the window open with the new recording; closing it again, once nothing
// is recording, goes to the base class.
void PlayInWizard::closeEvent(QCloseEvent* event)
{
    if (session_.Recording()) {
        StopRecording();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
