/*
 * Builds the panel's widgets and passes their movements to the panel logic, which talks to the
 * audio devices. Movements go out through the valueChanged handlers, and readings come back each
 * time the window is shown. Both directions use the same sliders, so updating_ is set while a
 * reading moves a bar, and the handlers then return at once. The mixer is opened on showing when
 * none is open, and freed on closing or destruction.
 */
#include "equalizer/uequaliza.h"

#include "equalizer/systray.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSlider>

namespace zudivada {

namespace {

// Channel values are 16-bit and can reach 65535. QProgressBar ignores a value above its maximum,
// so each reading is cut to this limit first.
constexpr int kLevelMaximum = 64000;
const char* const kVolumeHints[]
    = { "Volume Master", "Volume de Onda (Mp3)", "Volume MIDI", "Volume do CD", "Entrada de Linha" };
const char* const kVolumeNames[] = { "TrackBar26", "TrackBar27", "TrackBar28", "TrackBar29", "TrackBar30" };
const char* const kBalanceNames[] = { "TrackBar33", "TrackBar34", "TrackBar35", "TrackBar36", "TrackBar37" };

QSlider* VerticalBar(QWidget* parent, const char* name, const QString& hint, int x)
{
    auto* bar = new QSlider(Qt::Vertical, parent);
    bar->setObjectName(name);
    bar->setRange(kVolumeTop, 0);
    bar->setInvertedAppearance(true); // the top (-15) is the loudest
    bar->setSingleStep(1);
    bar->setPageStep(3);
    bar->setToolTip(hint);
    bar->setGeometry(x, 4, 22, 84);
    // Disabled until something answers: FormCreate decides for the volume bars,
    // atualiza_darevizizod for treble and bass.
    bar->setEnabled(false);
    return bar;
}

QProgressBar* LevelBar(QWidget* parent, const char* name, int x)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setOrientation(Qt::Vertical);
    bar->setRange(0, kLevelMaximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setGeometry(x, 4, 8, 114);
    return bar;
}

} // namespace

QIcon ProgramIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 0));
    p.setPen(QPen(QColor(0, 200, 255), 2));
    p.drawRoundedRect(1, 1, 30, 30, 5, 5);
    p.setPen(Qt::NoPen);
    const int heights[] = { 10, 18, 24, 14, 20 };
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(0, 160 + i * 18, 255 - i * 30));
        // The columns share the bottom edge y = 27; the last one, i = 4, starts at x = 25, y = 7
        // and is 20 high.
        p.drawRect(5 + i * 5, 27 - heights[i], 3, heights[i]);
    }
    // The painter has to finish before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

TForm_zudivada::TForm_zudivada(
    sx::audio::MixerService& service, std::function<bool()> trayAvailable, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , logic_(service)
{
    setObjectName("Form_zudivada");
    setWindowTitle(QString::fromUtf8("Darevizizod Solvetrix"));
    setWindowIcon(ProgramIcon());
    setFixedSize(281, 142);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    progressBar12_ = LevelBar(this, "ProgressBar12", 2);
    progressBar11_ = LevelBar(this, "ProgressBar11", 271);
    for (int k = 0; k < kVolumeSourceCount; ++k) {
        const auto source = static_cast<VolumeSource>(k);
        QSlider* volume = VerticalBar(this, kVolumeNames[k], QString::fromUtf8(kVolumeHints[k]), 19 + 34 * k);
        auto* balance = new QSlider(Qt::Horizontal, this);
        balance->setObjectName(kBalanceNames[k]);
        balance->setRange(1, 11);
        // setRange has already pulled the value up to 1. Centring it before the connect calls
        // below keeps the set-up from writing a volume.
        balance->setValue(kBalanceCentre);
        balance->setPageStep(1);
        balance->setToolTip(QString::fromUtf8("Balanço"));
        balance->setGeometry(13 + 34 * k, 92, 32, 18);
        // Both arrays are filled before the handlers are connected, because vol_darevizizod looks
        // up both bars of the source whichever one moved.
        volumeBars_[static_cast<size_t>(k)] = volume;
        balanceBars_[static_cast<size_t>(k)] = balance;
        connect(volume, &QSlider::valueChanged, this, [this, source] { vol_darevizizod(source); });
        connect(balance, &QSlider::valueChanged, this, [this, source] { vol_darevizizod(source); });
    }
    trackBar38_ = VerticalBar(this, "TrackBar38", QString::fromUtf8("Master Agudos (Treble) "), 196);
    trackBar39_ = VerticalBar(this, "TrackBar39", QString::fromUtf8("Master Graves (Bass)"), 232);
    connect(trackBar38_, &QSlider::valueChanged, this, [this] { TrackBar38Change(); });
    connect(trackBar39_, &QSlider::valueChanged, this, [this] { TrackBar39Change(); });

    label38_ = new QLabel(QString::fromUtf8("Darevizizod"), this);
    label38_->setObjectName("Label38");
    label38_->setEnabled(false);
    label38_->setAlignment(Qt::AlignCenter);
    label38_->setGeometry(186, 92, 80, 18);

    panel1_ = new QFrame(this);
    panel1_->setObjectName("Panel1");
    panel1_->setFrameShape(QFrame::Panel);
    panel1_->setFrameShadow(QFrame::Raised);
    panel1_->setToolTip(QString::fromUtf8("Minimiza o Darevizizod"));
    panel1_->setGeometry(12, 120, 257, 20);
    rxLabel1_ = new QLabel(QString::fromUtf8("Solvetrix Darevizizod"), panel1_);
    rxLabel1_->setObjectName("RxLabel1");
    rxLabel1_->setAlignment(Qt::AlignCenter);
    rxLabel1_->setGeometry(2, 2, 253, 16);
    // The label covers most of the panel and gets its own mouse events, so both are watched.
    panel1_->installEventFilter(this);
    rxLabel1_->installEventFilter(this);

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName("PopupMenu1");
    QAction* off = popupMenu1_->addAction(QString::fromUtf8("Desligar Darevizizod"));
    off->setObjectName("DesligarDarevizizod1");
    connect(off, &QAction::triggered, this, [this] { DesligarDarevizizod1Click(); });

    systray_ = new TSystray(this, std::move(trayAvailable));
    systray_->setObjectName("Systray1");
    systray_->SetHint(QString::fromUtf8("Solvetrix Darevizizod"));
    systray_->SetIcon(windowIcon());
    systray_->SetPopupMenu(popupMenu1_);

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Comes last, since it needs every entry of volumeBars_ to be set.
    FormCreate();
}

TForm_zudivada::~TForm_zudivada()
{
    // Also runs after closeEvent has freed the mixer; freeing it again changes nothing.
    destroi_darevizizod();
}

void TForm_zudivada::StartMinimised()
{
    if (systray_->TrayAvailable())
        systray_->ApplicationMinimized();
    else
        show();
}

void TForm_zudivada::FormCreate()
{
    const auto enabled = logic_.EnabledVolumeBars();
    for (int k = 0; k < kVolumeSourceCount; ++k)
        volumeBars_[static_cast<size_t>(k)]->setEnabled(enabled[static_cast<size_t>(k)]);
}

void TForm_zudivada::showEvent(QShowEvent* event)
{
    // Qt also sends a show event when the window system restores a minimised window, so the bars
    // are refreshed then too.
    QWidget::showEvent(event);
    // The panel reads the devices each time it comes out of the tray.
    FormShow();
}

void TForm_zudivada::FormShow()
{
    // Master comes last: every successful read overwrites the two level bars, so the master's
    // values remain when it can be read.
    for (VolumeSource s : { VolumeSource::Wave, VolumeSource::Midi, VolumeSource::Cd, VolumeSource::Line,
             VolumeSource::Master })
        atualiza_volmaster(s, VolumeBar(s), true);
    // The mixer is opened once; bass and treble are read each time.
    if (logic_.Mixer() == nullptr)
        cria_darevizizod();
    atualiza_darevizizod(ToneKind::Treble, trackBar38_);
    atualiza_darevizizod(ToneKind::Bass, trackBar39_);
}

void TForm_zudivada::atualiza_volmaster(VolumeSource source, QSlider* bar, bool moveBar)
{
    const auto reading = logic_.ReadVolume(source);
    if (!reading)
        return;
    if (moveBar) {
        // setValue emits valueChanged at once. Without the flag, vol_darevizizod would write the
        // coarse position back and change the volume just read: 30000 on both sides gives position
        // -7, which a centred balance would send back as 28670 and 28672.
        updating_ = true;
        bar->setValue(reading->barPosition);
        updating_ = false;
    }
    // The level bars always show the values read.
    progressBar12_->setValue(std::min<int>(reading->left, kLevelMaximum));
    progressBar11_->setValue(std::min<int>(reading->right, kLevelMaximum));
}

void TForm_zudivada::vol_darevizizod(VolumeSource source)
{
    if (updating_)
        return;
    QSlider* bar = VolumeBar(source);
    // Volume and balance go out together, and the hint belongs to the volume bar even when the
    // balance bar was moved.
    const VolumeChange change = logic_.ChangeVolume(source, bar->value(), BalanceBar(source)->value());
    bar->setToolTip(QString::fromStdString(change.hint));
    // Absent when the read-back failed; the level bars then keep their values.
    if (change.master) {
        progressBar12_->setValue(std::min<int>(change.master->left, kLevelMaximum));
        progressBar11_->setValue(std::min<int>(change.master->right, kLevelMaximum));
    }
}

void TForm_zudivada::cria_darevizizod()
{
    logic_.OpenMixer();
}

void TForm_zudivada::destroi_darevizizod()
{
    logic_.CloseMixer();
}

void TForm_zudivada::atualiza_darevizizod(ToneKind kind, QSlider* bar)
{
    const auto position = logic_.ReadTone(kind);
    if (!position) {
        bar->setEnabled(false);
        return;
    }
    // A bar that a failed write disabled becomes usable again here once its control can be read.
    bar->setEnabled(true);
    updating_ = true;
    bar->setValue(*position);
    updating_ = false;
}

void TForm_zudivada::zudivada(ToneKind kind, QSlider* bar)
{
    if (updating_)
        return;
    // A failed write disables the bar until a later showing reads the control successfully.
    bar->setEnabled(logic_.SetTone(kind, bar->value()));
}

void TForm_zudivada::TrackBar38Change()
{
    zudivada(ToneKind::Treble, trackBar38_);
}

void TForm_zudivada::TrackBar39Change()
{
    zudivada(ToneKind::Bass, trackBar39_);
}

void TForm_zudivada::Panel1Click()
{
    // Without a tray there is no icon to bring a hidden window back, so the window is minimised
    // instead.
    if (systray_->TrayAvailable())
        systray_->ApplicationMinimized();
    else
        showMinimized();
}

void TForm_zudivada::DesligarDarevizizod1Click()
{
    // Goes through closeEvent, which frees the mixer and emits closed().
    close();
}

void TForm_zudivada::keyPressEvent(QKeyEvent* event)
{
    // Escape also arrives here while a slider has the focus, because sliders ignore keys they do
    // not use and Qt hands those to the parent.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm_zudivada::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == panel1_ || watched == rxLabel1_) && event->type() == QEvent::MouseButtonRelease) {
        Panel1Click();
        // Returning true ends the event here, so a release on the label does not reach the panel
        // as a second click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_zudivada::closeEvent(QCloseEvent* event)
{
    // The mixer is already gone when closed() is emitted. Showing the form again opens a new one
    // through FormShow.
    destroi_darevizizod();
    event->accept();
    emit closed();
}

} // namespace zudivada
