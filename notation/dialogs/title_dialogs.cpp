#include "notation/dialogs/title_dialogs.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/picture_buttons.h"
#include "notation/score/score.h"
#include "notation/model/text_block.h"
#include "notation/render/render_services.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/text_fields.h"
#include "sxw32s/sxw32s.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

struct TitleRadioBlock {
    const char* text;
    int kind;
    int page;
};

constexpr TitleRadioBlock kTitleRadioBlocks[CTitlesDlg::kRadioCount] = {
    { "Title...", kTextBlockTitle, 0 },
    { "Composer...", kTextBlockCredit, 0 },
    { "Reference...", kTextBlockIndex, 0 },
    { "Header - 1st page...", kTextBlockHeader, 0 },
    { "Footer - 1st page...", kTextBlockFooter, 0 },
    { "Header - other pages...", kTextBlockHeader, 1 },
    { "Footer - other pages...", kTextBlockFooter, 1 },
    { "Copyright...", kTextBlockCopyright, 0 },
};

// Enter closes the editor with OK; Ctrl+Enter starts a new line; a paste
// takes only text.
class TextEditorField : public SafePlainTextEdit {
public:
    using SafePlainTextEdit::SafePlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & Qt::ControlModifier) != 0) {
            insertPlainText(QStringLiteral("\n"));
            return;
        }
        if (enter) {
            if (auto* dialog = qobject_cast<QDialog*>(window()))
                dialog->accept();
            return;
        }
        SafePlainTextEdit::keyPressEvent(event);
    }
};

// The score keeps a text's height in points; the dialogs and the font
// chooser work in screen pixels at 96 per inch.
LONG TextEditorScreenHeight(LONG stored) { return -static_cast<LONG>((std::labs(stored) * 96 + 36) / 72); }
LONG TextEditorStoredHeight(LONG screen) { return static_cast<LONG>((std::labs(screen) * 72 + 48) / 96); }

} // namespace

std::string TitlePreviewText(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) // one line in the preview
        shown += (c == '\r' || c == '\n') ? ' ' : c;
    StringEllipsisAdd(shown, 16);
    return shown;
}

int TitleRadioOfBlock(int kind, int page)
{
    switch (kind) {
    case kTextBlockCredit:
        return 1;
    case kTextBlockIndex:
        return 2;
    case kTextBlockHeader:
        return page == 0 ? 3 : 5;
    case kTextBlockFooter:
        return page == 0 ? 4 : 6;
    case kTextBlockCopyright:
        return 7;
    default:
        return 0;
    }
}

void TitleBlockOfRadio(int radio, int& kind, int& page)
{
    const TitleRadioBlock& b = kTitleRadioBlocks[radio >= 0 && radio < CTitlesDlg::kRadioCount ? radio : 0];
    kind = b.kind;
    page = b.page;
}

CTitlesDlg::CTitlesDlg(const Score& score, int kind, int page, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Title to create or edit..."));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kRadioCount; ++i) {
        const TitleRadioBlock& b = kTitleRadioBlocks[i];
        radios_[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(b.text), this);
        SetControlId(radios_[static_cast<std::size_t>(i)], kFirstRadioIds[i]);
        previews_[static_cast<std::size_t>(i)]
            = new QLabel(QStringFromCp1252(TitlePreviewText(score.TextBlockText(b.kind, b.page))), this);
        SetControlId(previews_[static_cast<std::size_t>(i)], kPreviewIds[i]);
        grid->addWidget(radios_[static_cast<std::size_t>(i)], i, 0);
        grid->addWidget(previews_[static_cast<std::size_t>(i)], i, 1);
    }
    auto* buttons = new QDialogButtonBox(this);
    edit_ = buttons->addButton(QStringLiteral("&Edit..."), QDialogButtonBox::AcceptRole);
    SetControlId(edit_, 1);
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    SetControlId(close, 2);
    edit_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, kRadioCount, 0, 1, 2);
    SetChoice(TitleRadioOfBlock(kind, page));
}

int CTitlesDlg::Choice() const
{
    for (int i = 0; i < kRadioCount; ++i) {
        if (radios_[static_cast<std::size_t>(i)]->isChecked())
            return i;
    }
    return 0;
}

void CTitlesDlg::SetChoice(int radio)
{
    if (radio >= 0 && radio < kRadioCount)
        radios_[static_cast<std::size_t>(radio)]->setChecked(true);
}

QString CTitlesDlg::PreviewText(int radio) const
{
    return radio >= 0 && radio < kRadioCount ? previews_[static_cast<std::size_t>(radio)]->text() : QString();
}

bool RunTitlesDialog(QWidget* parent, const Score& score, int& kind, int& page)
{
    CTitlesDlg dialog(score, kind, page, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    TitleBlockOfRadio(dialog.Choice(), kind, page);
    return true;
}

CTextEditorDlg::CTextEditorDlg(
    TextEditRecord& record, QWidget* parent, std::function<void(std::uint32_t)> help)
    : QDialog(parent)
    , record_(record)
    , help_(std::move(help))
{
    setWindowTitle(QStringFromCp1252(record.title.empty() ? std::string("Text editor") : record.title));
    auto* layout = new QVBoxLayout(this);
    edit_ = new TextEditorField(this);
    SetControlId(edit_, kEditId);
    QString shown = QStringFromCp1252(record.text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(shown);
    layout->addWidget(edit_);
    layout->addWidget(new QLabel(QStringLiteral("[Use Ctrl+Enter to start a new line.]"), this));

    auto* fontRow = new QGridLayout;
    auto* fontButton = new MappedBitmapButton(this, kFontButtonId);
    fontButton->setText(QStringLiteral("Font..."));
    fontButton->LoadBitmaps(339, 337, 338, 0);
    connect(fontButton, &QAbstractButton::clicked, this, [this] { OnFont(); });
    size_ = new QLabel(this);
    SetControlId(size_, kSizeId);
    face_ = new QLabel(this);
    SetControlId(face_, kFaceId);
    style_ = new QLabel(this);
    SetControlId(style_, kStyleId);
    effects_ = new QLabel(this);
    SetControlId(effects_, kEffectsId);
    auto* staveSize = new QLabel(QString::number(record.staveSizePoints), this);
    SetControlId(staveSize, kStaveSizeId);
    sample_ = new QLabel(QStringLiteral("AaBbYyZz"), this);
    SetControlId(sample_, kSampleId);
    fontRow->addWidget(fontButton, 0, 0);
    fontRow->addWidget(size_, 0, 1);
    fontRow->addWidget(face_, 0, 2);
    fontRow->addWidget(style_, 1, 1);
    fontRow->addWidget(effects_, 1, 2);
    fontRow->addWidget(new QLabel(QStringLiteral("Stave size:"), this), 2, 0);
    fontRow->addWidget(staveSize, 2, 1);
    fontRow->addWidget(sample_, 3, 0, 1, 3);
    layout->addLayout(fontRow);
    auto* bottom = new QHBoxLayout;
    const std::pair<const char*, std::pair<int, std::uint32_t>> helpButtons[]
        = { { "&Help", { kHelpId, 0 } }, { "&Substitutions", { kSubstitutionsId, kSubstitutionsHelp } } };
    for (const auto& [text, what] : helpButtons) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setAutoDefault(false);
        SetControlId(button, what.first);
        button->setEnabled(static_cast<bool>(help_));
        const std::uint32_t context = what.second;
        connect(button, &QPushButton::clicked, this, [this, context] {
            if (help_)
                help_(context);
        });
        bottom->addWidget(button);
    }
    bottom->addStretch();
    bottom->addWidget(OkCancelButtons(this));
    layout->addLayout(bottom);
    RefreshFont(0);
    edit_->setFocus();
}

void CTextEditorDlg::RefreshFont(int pointSize10)
{
    const LOGFONT& f = record_.font;
    const int size = pointSize10 / 10 != 0 ? pointSize10 / 10 : static_cast<int>(std::labs(f.lfHeight) * 72 / 96);
    size_->setText(QString::number(size));
    face_->setText(QStringFromCp1252(f.lfFaceName));
    QString style;
    if (f.lfWeight > 500)
        style += QStringLiteral("Bold ");
    if (f.lfItalic != 0)
        style += QStringLiteral("Italic");
    style_->setText(style);
    QString effects;
    if (f.lfUnderline != 0)
        effects += QStringLiteral("Underline ");
    if (f.lfStrikeOut != 0)
        effects += QStringLiteral("Strikeout");
    effects_->setText(effects);
    // The edit shows the text in its face and style, always at 10 points.
    QFont shown(QStringFromCp1252(f.lfFaceName));
    shown.setPointSize(10);
    shown.setBold(f.lfWeight > 500);
    shown.setItalic(f.lfItalic != 0);
    shown.setUnderline(f.lfUnderline != 0);
    shown.setStrikeOut(f.lfStrikeOut != 0);
    edit_->setFont(shown);
    QFont sample = shown;
    sample.setPixelSize(std::max(1, static_cast<int>(std::labs(f.lfHeight))));
    sample_->setFont(sample);
}

void CTextEditorDlg::OnFont()
{
    RenderServices* services = InstalledRenderServices();
    int pointSize10 = 0;
    LOGFONT chosen = record_.font;
    if (services == nullptr || !services->ChooseFont(this, chosen, true, pointSize10))
        return;
    record_.font = chosen;
    record_.fontChanged = true;
    RefreshFont(pointSize10);
}

void CTextEditorDlg::accept()
{
    QString text = edit_->toPlainText();
    const std::string stored = Cp1252FromQString(text);
    if (QStringFromCp1252(stored) != text) {
        SxMessageBox(this, "The text holds characters that a score cannot store. Please remove or replace them.",
            kMbOkButton | kMbWarningIcon);
        edit_->setFocus();
        return;
    }
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    record_.text = Cp1252FromQString(text);
    QDialog::accept();
}

QString CTextEditorDlg::SizeText() const { return size_->text(); }
QString CTextEditorDlg::FaceText() const { return face_->text(); }
QString CTextEditorDlg::StyleText() const { return style_->text(); }
QString CTextEditorDlg::EffectsText() const { return effects_->text(); }

bool RunTextEditorDialog(QWidget* parent, TextEditRecord& record, std::function<void(std::uint32_t)> help)
{
    TextEditRecord screen = record;
    screen.font.lfHeight = TextEditorScreenHeight(record.font.lfHeight);
    CTextEditorDlg dialog(screen, parent, std::move(help));
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    screen.font.lfHeight = TextEditorStoredHeight(screen.font.lfHeight);
    record = screen;
    return true;
}
