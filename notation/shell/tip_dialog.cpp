/*
 * Shows tips one at a time and keeps the reading place between runs. The constructor builds the
 * controls, takes the check box state and a byte offset from the profile, and reads the first tip.
 * The button reads on through the same TipFile, and the destructor stores where reading stopped.
 * At start-up the dialog is built first and then asked whether it should run.
 */
#include "notation/shell/tip_dialog.h"

#include "notation/dialogs/sys_colour_map.h"
#include "notation/model/app_services.h"
#include "notation/res/notation_strings.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr char kTipSection[] = "Tip";
constexpr char kNoTips[] = "The tips file holds no tips.";
constexpr int kTipBitmap = 120;

// The picture control: white, the bulb picture at its top left and
// "Did you know..." beside it, centred on the picture's height.
class TipPicture : public QWidget {
public:
    explicit TipPicture(QWidget* parent)
        : QWidget(parent)
    {
        SetControlId(this, CTipDlg::kPictureId);
        // A plain QWidget has no size hint, so this minimum keeps the layout from squeezing the
        // picture away.
        setMinimumSize(340, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Bitmap 120, drawn as designed (white around the bulb, not the
        // button colours).
        QImage bulb;
        LoadMappedBitmap(bulb, kTipBitmap, 0, nullptr, 0);
        p.drawImage(0, 0, bulb);
        QFont f = font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(bulb.width() + 8, 0, width() - bulb.width() - 8, bulb.height()), Qt::AlignLeft | Qt::AlignVCenter,
            QStringFromCp1252(NotationStrings().Text(124)));
    }
};
} // namespace

CTipDlg::CTipDlg(QWidget* parent, std::filesystem::path tipsFile)
    : QDialog(parent)
{
    setWindowTitle(QStringFromCp1252(MessageBoxCaption() + ": tip of the day"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TipPicture(this));
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    // A QLabel leaves its ground unpainted by default; without this the white Window colour would
    // not show.
    text_->setAutoFillBackground(true);
    QPalette white = text_->palette();
    white.setColor(QPalette::Window, Qt::white);
    text_->setPalette(white);
    text_->setMinimumHeight(90);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setMargin(8);
    SetControlId(text_, kTipTextId);
    layout->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    startup_ = new QCheckBox(QStringLiteral("&Show Tips on StartUp"), this);
    SetControlId(startup_, kStartupCheckId);
    row->addWidget(startup_);
    row->addStretch(1);
    next_ = new QPushButton(QStringLiteral("&Next Tip"), this);
    SetControlId(next_, kNextTipId);
    row->addWidget(next_);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    SetControlId(close, 1); // the OK button
    close->setDefault(true);
    row->addWidget(close);
    layout->addLayout(row);
    connect(next_, &QPushButton::clicked, this, [this] { OnNextTip(); });
    connect(close, &QPushButton::clicked, this, [this] { accept(); });

    startup_->setChecked(GetProfileInt(kTipSection, "StartUp", 0) == 0);
    long position = GetProfileInt(kTipSection, "FilePos", 0);
    if (tipsFile.empty())
        tipsFile = FolderFilePath(5, "tips.txt");
    if (file_.Open(tipsFile)) {
        const std::string stamp = file_.ModificationTimeText();
        // Checked before Seek, because an offset saved for other contents may fall inside a line.
        // With no stamp stored yet, a real time text differs from the default "", so reading
        // starts at 0 then too.
        if (stamp != GetProfileString(kTipSection, "TimeStamp", "")) {
            position = 0;
            WriteProfileString(kTipSection, "TimeStamp", stamp);
        }
        // Seek refuses a negative offset or one past the end and leaves the file at its beginning,
        // so the tip read after the warning comes from there.
        if (!file_.Seek(position))
            SxMessageBox(parent, NotationStrings().Text(126), kMbOkButton | kMbWarningIcon);
        if (!file_.NextTip(tip_))
            tip_ = kNoTips;
    } else {
        tip_ = NotationStrings().Text(125);
        // A press would reach OnNextTip, where NextTip fails on the closed file and kNoTips would
        // replace this message.
        next_->setEnabled(false);
    }
    ShowTip();
    if (parent != nullptr)
        move(parent->window()->frameGeometry().center() - rect().center());
}

CTipDlg::~CTipDlg()
{
    // The offset lies just behind the last piece read, so the next run goes on after the tip shown
    // now.
    if (file_.IsOpen())
        WriteProfileInt(kTipSection, "FilePos", static_cast<int>(file_.Position()));
}

bool CTipDlg::ShowAtStartup() const
{
    return startup_->isChecked();
}

void CTipDlg::ShowTip()
{
    text_->setText(QStringFromCp1252(tip_));
}

void CTipDlg::OnNextTip()
{
    if (!file_.NextTip(tip_))
        tip_ = kNoTips;
    ShowTip();
}

// Rejecting the dialog, for instance with Escape, does not pass through here: a changed check box
// is then dropped, while the destructor still stores the position.
void CTipDlg::accept()
{
    WriteProfileInt(kTipSection, "StartUp", startup_->isChecked() ? 0 : 1);
    QDialog::accept();
}

bool TipAtStartup(QWidget* parent)
{
    CTipDlg dialog(parent);
    if (!dialog.ShowAtStartup())
        return false;
    RunModal(dialog);
    return true;
}
