/*
 * Edits the editor's settings in place, without a way to undo. A handler writes its field and then
 * calls Refresh, which sets the widgets from the settings again, so a change refused during
 * playback or recording springs back on screen. The frames to skip are the exception: their text
 * is read only when the dialog closes. Build creates the widgets and their connections and has to
 * run before Refresh, which uses the widget pointers unchecked.
 */
#include "mpegedit/app/settings_dialog.h"

#include "mpegedit/app/control_id.h"
#include "mpegedit/app/encoder_steps.h"
#include "mpegedit/app/format_chooser_dialog.h"
#include "mpegedit/app/process_priority.h"
#include "mpegedit/app/ui_prompts.h"
#include "mpegedit/app/vantrim_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cctype>

namespace vantrim {

namespace {

// Red sits in the lowest byte, then green, then blue: 0x000080FF gives red 255, green 128, blue 0.
// The unsigned copy keeps the shifts free of a sign bit; the top byte is ignored.
QColor FromColorRef(int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    return QColor(
        static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// The inverse of FromColorRef. Alpha is dropped and the top byte stays 0, so the result is never
// negative.
int32_t ToColorRef(const QColor& colour)
{
    return static_cast<int32_t>(static_cast<uint32_t>(colour.red())
        | (static_cast<uint32_t>(colour.green()) << 8) | (static_cast<uint32_t>(colour.blue()) << 16));
}

// Indexed by enc1_mode; Refresh caps the index at 3, so larger values read as "Mono ".
const char* const kLameModes[4] = { "Stereo ", "Joint Stereo ", "Dual Channel ", "Mono " };

} // namespace

// The editor and the prompts are kept as references and must outlive the dialog. An empty `redraw`
// is allowed, as ChooseColour tests it before the call.
SettingsDialog::SettingsDialog(
    VantrimEditor& editor, UiPrompts& prompts, std::function<void()> redraw, QWidget* parent)
    : QDialog(parent)
    , editor_(editor)
    , prompts_(prompts)
    , redraw_(std::move(redraw))
{
    setWindowTitle("Vantrim");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Build());
    Refresh();
}

QWidget* SettingsDialog::Build()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto& s = editor_.Settings();
    auto button = [this](const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        SetControlId(b, id);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. With this off, Enter goes to "Close", the one button made
        // default below.
        b->setAutoDefault(false);
        return b;
    };
    auto radio = [this](QButtonGroup* group, const QString& text, int id, int value) {
        auto* r = new QRadioButton(text, this);
        SetControlId(r, id);
        // `value` is the button's id within the group: idClicked passes it to the handlers and
        // Refresh looks the button up by it. It is separate from the control id.
        group->addButton(r, value);
        return r;
    };

    // Playback.
    auto* play = new QGroupBox("Playback", page);
    auto* playGrid = new QGridLayout(play);
    decoder_ = new QButtonGroup(this);
    playGrid->addWidget(radio(decoder_, "System (ACM)", 354, 0), 0, 0);
    playGrid->addWidget(radio(decoder_, "mpglib.dll", 355, 1), 0, 1);
    buffers_ = new QScrollBar(Qt::Horizontal, play);
    SetControlId(buffers_, 308);
    buffers_->setRange(1, 8);
    buffers_->setPageStep(1);
    buffersLabel_ = new QLabel(play);
    SetControlId(buffersLabel_, 309);
    playGrid->addWidget(new QLabel("Fast", play), 1, 0);
    playGrid->addWidget(buffers_, 1, 1);
    playGrid->addWidget(new QLabel("Reliable", play), 1, 2);
    playGrid->addWidget(buffersLabel_, 2, 0, 1, 3);
    // Filled only here. Refresh leaves this field alone, so a half-typed number survives changes
    // to the other controls.
    frameskip_ = new QLineEdit(QString::number(s.frameskip), play);
    SetControlId(frameskip_, 350);
    playGrid->addWidget(new QLabel("Frames to skip", play), 3, 0);
    playGrid->addWidget(frameskip_, 3, 1);
    grid->addWidget(play, 0, 0);
    // idClicked comes from user clicks only, so the setChecked calls in Refresh do not lead back
    // here. During playback the setting is left as it is and Refresh moves the mark back.
    connect(decoder_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!editor_.GetPlayer().IsPlaying())
            editor_.Settings().use_mpglib = id;
        Refresh();
    });
    // Unlike the click signals, valueChanged also fires for setValue in code, which is why Refresh
    // blocks the bar's signals.
    connect(buffers_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!editor_.GetPlayer().IsPlaying())
            editor_.Settings().bufferswitch = static_cast<uint8_t>(std::clamp(value, 1, 8));
        Refresh();
    });

    // Recording.
    auto* rec = new QGroupBox("Recording", page);
    auto* recGrid = new QGridLayout(rec);
    path_ = new QLabel(rec);
    SetControlId(path_, 312);
    QPushButton* changePath = button("Change", 313);
    recGrid->addWidget(path_, 0, 0, 1, 3);
    recGrid->addWidget(changePath, 0, 3);
    addDate_ = new QCheckBox("Add date && time", rec);
    SetControlId(addDate_, 314);
    append_ = new QCheckBox("Append data", rec);
    SetControlId(append_, 315);
    recGrid->addWidget(addDate_, 1, 0, 1, 2);
    recGrid->addWidget(append_, 1, 2, 1, 2);
    encoder_ = new QButtonGroup(this);
    recGrid->addWidget(radio(encoder_, "System encoder (ACM)", 352, 0), 2, 0, 1, 2);
    recGrid->addWidget(radio(encoder_, "lame_enc.dll", 353, 1), 2, 2, 1, 2);
    acm_ = new QLabel(rec);
    SetControlId(acm_, 310);
    recGrid->addWidget(acm_, 3, 0, 1, 3);
    recGrid->addWidget(button("Change", 311), 3, 3);
    lameBitrate_ = new QLabel(rec);
    SetControlId(lameBitrate_, 343);
    lameRate_ = new QLabel(rec);
    SetControlId(lameRate_, 346);
    lameMode_ = new QLabel(rec);
    SetControlId(lameMode_, 349);
    // One row of the LAME settings: the label showing the value, the control ids of "<" and ">",
    // and the step, called with true for up.
    struct Arrow {
        QLabel* label;
        int down, up;
        std::function<void(bool)> step;
    };
    const Arrow arrows[3] = {
        { lameBitrate_, 342, 341,
            [this](bool up) {
                editor_.Settings().enc1_bitrate = LameBitrateStep(editor_.Settings().enc1_bitrate, up);
            } },
        { lameRate_, 345, 344,
            [this](bool up) {
                editor_.Settings().enc1_samplerate
                    = LameSampleRateStep(editor_.Settings().enc1_samplerate, up);
            } },
        { lameMode_, 348, 347, [this](bool up) { LameModeStep(editor_.Settings(), up); } },
    };
    for (int i = 0; i < 3; ++i) {
        QPushButton* down = button("<", arrows[i].down);
        QPushButton* up = button(">", arrows[i].up);
        recGrid->addWidget(down, 4 + i, 0);
        recGrid->addWidget(arrows[i].label, 4 + i, 1, 1, 2);
        recGrid->addWidget(up, 4 + i, 3);
        // Copied so that the click handlers own their step: `arrows` is gone once Build returns,
        // long before the first click.
        auto step = arrows[i].step;
        connect(down, &QPushButton::clicked, this, [this, step] {
            step(false);
            Refresh();
        });
        connect(up, &QPushButton::clicked, this, [this, step] {
            step(true);
            Refresh();
        });
    }
    grid->addWidget(rec, 0, 1, 2, 1);
    connect(changePath, &QPushButton::clicked, this, &SettingsDialog::ChangeRecordingBase);
    // The button was added to the grid without keeping a pointer, so it is fetched by its control
    // id; this must come after its creation above.
    connect(
        FindControl<QPushButton>(this, 311), &QPushButton::clicked, this, &SettingsDialog::ChooseAcmFormat);
    // Date and append exclude each other: switching one on clears the other, while both may be
    // off. The handlers write only the settings, and Refresh then updates both boxes.
    connect(addDate_, &QCheckBox::clicked, this, [this](bool on) {
        editor_.Settings().rec_adddate = on ? 1 : 0;
        if (on)
            editor_.Settings().rec_appenddata = 0;
        Refresh();
    });
    connect(append_, &QCheckBox::clicked, this, [this](bool on) {
        editor_.Settings().rec_appenddata = on ? 1 : 0;
        if (on)
            editor_.Settings().rec_adddate = 0;
        Refresh();
    });
    connect(encoder_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!editor_.GetRecorder().IsRecording())
            editor_.Settings().rec_encoder = static_cast<uint8_t>(id);
        Refresh();
    });

    // Colours, priority, mouse.
    auto* look = new QGroupBox("Display", page);
    auto* lookGrid = new QGridLayout(look);
    // The ids must stay consecutive and in the order of the field table in ChooseColour, which
    // takes id - 321 as its index.
    const std::pair<const char*, int> colours[7] = { { "Background", 321 }, { "MPEG graph", 322 },
        { "Cuts", 323 }, { "Cursor", 324 }, { "VU meter", 325 }, { "Act cut", 326 }, { "Selection", 327 } };
    for (int i = 0; i < 7; ++i) {
        QPushButton* b = button(colours[i].first, colours[i].second);
        // Four buttons to a row: i = 5 lands in row 1, column 1.
        lookGrid->addWidget(b, i / 4, i % 4);
        const int id = colours[i].second;
        connect(b, &QPushButton::clicked, this, [this, id] { ChooseColour(id); });
    }
    priority_ = new QCheckBox("Use higher priority", look);
    SetControlId(priority_, 356);
    lookGrid->addWidget(priority_, 2, 0, 1, 4);
    // The priority changes at once as well as being stored.
    connect(priority_, &QCheckBox::clicked, this, [this](bool on) {
        editor_.Settings().high_pri = on ? 1 : 0;
        SetHighPriority(on);
        Refresh();
    });
    mouse_ = new QButtonGroup(this);
    lookGrid->addWidget(radio(mouse_, "Left = begin, Right = end", 357, 0), 3, 0, 1, 4);
    lookGrid->addWidget(radio(mouse_, "Left = new && drag, Right = change nearest", 358, 1), 4, 0, 1, 4);
    connect(mouse_, &QButtonGroup::idClicked, this, [this](int id) {
        editor_.Settings().mouse_method = static_cast<uint8_t>(id);
        Refresh();
    });
    grid->addWidget(look, 1, 0);

    QPushButton* close = button("Close", 305);
    close->setDefault(true);
    grid->addWidget(close, 2, 1);
    connect(close, &QPushButton::clicked, this, &SettingsDialog::accept);
    return page;
}

// Stored values that a widget cannot show are mapped for display only, and the settings stay
// unchanged: an enc1_mode of 7 shows "Mono ", and any rec_encoder other than 1 marks the ACM
// button.
void SettingsDialog::Refresh()
{
    const auto& s = editor_.Settings();
    decoder_->button(s.use_mpglib != 0 ? 1 : 0)->setChecked(true);
    // Without the block, setValue would run the valueChanged handler, which writes the setting and
    // calls Refresh again from within itself.
    buffers_->blockSignals(true);
    buffers_->setValue(std::clamp<int>(s.bufferswitch, 1, 8));
    buffers_->blockSignals(false);
    buffersLabel_->setText(QString::asprintf(" Using %d frames per buffer", s.bufferswitch));
    path_->setText(QString(" %1").arg(QString::fromStdString(s.file_savepath)));
    addDate_->setChecked(s.rec_adddate != 0);
    append_->setChecked(s.rec_appenddata != 0);
    encoder_->button(s.rec_encoder == 1 ? 1 : 0)->setChecked(true);
    // The integer division drops the fraction, so 44100 Hz shows as 44 kHz.
    acm_->setText(QString::asprintf(" %d kbps, %d kHz, %s ", s.enc0_bitrate / 1000, s.enc0_samplerate / 1000,
        s.enc0_mode == 1 ? "Mono" : "Stereo"));
    lameBitrate_->setText(QString::asprintf("%d kbps ", s.enc1_bitrate / 1000));
    lameRate_->setText(QString::asprintf("%d kHz ", s.enc1_samplerate / 1000));
    lameMode_->setText(kLameModes[std::min<int>(s.enc1_mode, 3)]);
    priority_->setChecked(s.high_pri != 0);
    mouse_->button(s.mouse_method == 1 ? 1 : 0)->setChecked(true);
}

void SettingsDialog::ChooseColour(int id)
{
    auto& s = editor_.Settings();
    int32_t* fields[7] = { &s.rgb_background, &s.rgb_mpeg, &s.rgb_cuts, &s.rgb_cursor, &s.rgb_vumeter,
        &s.rgb_actual, &s.rgb_selection };
    // Id 324 gives index 3, the cursor colour. The clamp keeps an unexpected id inside the table.
    int32_t* field = fields[std::clamp(id - 321, 0, 6)];
    const QColor chosen = QColorDialog::getColor(FromColorRef(*field), this);
    // A cancelled colour dialog returns an invalid colour; the field then keeps its value and
    // nothing is redrawn.
    if (chosen.isValid()) {
        *field = ToColorRef(chosen);
        if (redraw_)
            redraw_();
    }
    Refresh();
}

// Turns the stored ACM values into a format record, lets the chooser edit it and copies it back
// only on success. The record counts bytes per second and the settings bits, so 16000 becomes
// 128000. enc0_mode holds the channel count, 1 for mono, unlike enc1_mode, which indexes the LAME
// mode names.
void SettingsDialog::ChooseAcmFormat()
{
    auto& s = editor_.Settings();
    sx::codec::AcmFormat format = sx::codec::Mp3FormatRecord(s.enc0_mode, s.enc0_samplerate, s.enc0_bitrate);
    if (FormatChooserDialog::Run(this, format)) {
        s.enc0_samplerate = static_cast<int32_t>(format.samplesPerSec);
        s.enc0_bitrate = static_cast<int32_t>(format.avgBytesPerSec * 8);
        s.enc0_mode = static_cast<uint8_t>(format.channels);
        s.enc0_blocksize = format.blockSize;
    } else {
        prompts_.Beep();
    }
    Refresh();
}

void SettingsDialog::ChangeRecordingBase()
{
    std::string name = prompts_.AskFileName(this, FileDialogKind::RecordingBase, 3);
    // An empty name leaves the stored path as it was.
    if (!name.empty()) {
        // The chosen name loses its extension ".mp3" (a name typed without one
        // is kept whole).
        if (name.size() > 4) {
            std::string ext = name.substr(name.size() - 4);
            // Lower-casing the copy makes the test ignore case: "Take.MP3" is stored as "Take".
            // The unsigned char parameter matters, since tolower is undefined for negative values
            // other than EOF.
            std::transform(
                ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext == ".mp3")
                name.resize(name.size() - 4);
        }
        editor_.Settings().file_savepath = name;
    }
    Refresh();
}

// reject leads here too, so Escape and the window's close box also store the number. Text that is
// no number keeps the old value, which is why `ok` is tested: toInt gives 0 on failure. The clamp
// then applies to either, so "50" becomes 100 and "7000" becomes 5000.
void SettingsDialog::accept()
{
    bool ok = false;
    const int skip = frameskip_->text().trimmed().toInt(&ok);
    auto& s = editor_.Settings();
    s.frameskip = static_cast<uint16_t>(std::clamp(ok ? skip : static_cast<int>(s.frameskip), 100, 5000));
    QDialog::accept();
}

} // namespace vantrim
