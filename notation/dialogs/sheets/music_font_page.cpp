/*
 * Lets the user choose the music font type, its size, the rule for rescaling the layout and the
 * lyric font. The type, rule and size are held in the page's own fields: OnSetActive loads them
 * from the PageFormatWork, the controls change them, and OnKillActive stores them. Each change
 * ends in Refresh, which first settles what may be chosen and then sets the controls. The lyric
 * font is different: SelectLyricFont writes it to the working copy at once, together with the
 * current size.
 */
#include "notation/dialogs/sheets/music_font_page.h"

#include "notation/dialogs/sheets/page_format_work.h"
#include "platform/ui/control_id.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

QLabel* FontPageText(const QString& text, QWidget* parent, int id = 0)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (id != 0)
        SetControlId(label, id);
    return label;
}

QRadioButton* FontPageRadio(const char* text, QWidget* parent, int id)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    SetControlId(radio, id);
    return radio;
}

} // namespace

CPpPrnFont::CPpPrnFont(PageFormatWork& work, FontChooser chooseFont, QWidget* parent)
    : PropertyPage(parent)
    , work_(work)
    , chooseFont_(std::move(chooseFont))
{
    auto* outer = new QVBoxLayout(this);
    auto* type = new QGroupBox(QStringLiteral("Music font type..."), this);
    auto* typeLayout = new QVBoxLayout(type);
    scalable_ = FontPageRadio("Scalable (TrueType)", type, kScalableRadio);
    raster_ = FontPageRadio("Raster", type, kRasterRadio);
    typeLayout->addWidget(scalable_);
    typeLayout->addWidget(raster_);
    outer->addWidget(type);

    // Radio buttons exclude one another within a parent widget. This separate widget makes the two
    // rescaling choices a group of their own, apart from the font type pair.
    auto* rule = new QWidget(this);
    auto* ruleLayout = new QVBoxLayout(rule);
    ruleLayout->addWidget(
        FontPageText(QStringLiteral("On changing music font size, the stave expands vertically to "
                                    "match, preserving either the stave aspect ratio (width:height) "
                                    "or the absolute margin width:"),
            rule));
    aspect_ = FontPageRadio("...preserve stave aspect.", rule, kAspectRadio);
    margins_ = FontPageRadio("...preserve margins.", rule, kMarginsRadio);
    ruleLayout->addWidget(aspect_);
    ruleLayout->addWidget(margins_);
    outer->addWidget(rule);

    auto* size = new QGroupBox(QStringLiteral("Music font size..."), this);
    auto* sizeLayout = new QGridLayout(size);
    sizeText_ = FontPageText(QString(), size, kSizeValue);
    sizeLayout->addWidget(sizeText_, 0, 0);
    sizeLayout->addWidget(FontPageText(QStringLiteral("points"), size), 0, 1);
    sizeBar_ = new QScrollBar(Qt::Horizontal, size);
    SetControlId(sizeBar_, kSizeBar);
    sizeBar_->setSingleStep(1);
    sizeBar_->setPageStep(1);
    sizeLayout->addWidget(sizeBar_, 0, 2);
    sizeLayout->addWidget(
        FontPageText(
            QStringLiteral("The music font size is specified as the height of a 5-line stave."), size),
        1, 0, 1, 3);
    outer->addWidget(size);

    auto* lyric = new QGroupBox(QStringLiteral("Lyric text font..."), this);
    auto* lyricLayout = new QGridLayout(lyric);
    lyricFace_ = FontPageText(QString(), lyric, kLyricFace);
    lyricSize_ = FontPageText(QString(), lyric, kLyricSize);
    lyricLayout->addWidget(lyricFace_, 0, 0);
    lyricLayout->addWidget(lyricSize_, 0, 1);
    lyricLayout->addWidget(FontPageText(QStringLiteral("points"), lyric), 0, 2);
    auto* select = new QPushButton(QStringLiteral("&Select..."), lyric);
    SetControlId(select, kSelectLyric);
    lyricLayout->addWidget(select, 0, 3);
    outer->addWidget(lyric);

    // clicked comes from the user's action and not from setChecked, so the checks made in Refresh
    // do not lead back here.
    for (QRadioButton* radio : { scalable_, raster_, aspect_, margins_ }) {
        QObject::connect(radio, &QRadioButton::clicked, this, [this] {
            if (refreshing_)
                return;
            TakeRadios();
            Refresh();
        });
    }
    QObject::connect(sizeBar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_)
            SetSize(v);
    });
    QObject::connect(select, &QPushButton::clicked, this, [this] { SelectLyricFont(); });
}

int CPpPrnFont::LargestSize() const
{
    // Uses the rule now selected on the page, which may not have been stored in work_ yet. The
    // result is never below the smallest size, so it can serve as an upper bound for std::clamp.
    return std::max(PageFormatWork::kSmallestSize, work_.LargestSize(preserveAspect_));
}

void CPpPrnFont::OnSetActive()
{
    // Without a scalable font the working copy is switched to raster before its choice is copied
    // to the page.
    if (!work_.scalableAvailable)
        work_.trueType = false;
    trueType_ = work_.trueType;
    preserveAspect_ = work_.preserveAspect;
    size_ = work_.FontSize();
    Refresh();
}

bool CPpPrnFont::OnKillActive()
{
    // The rescaling rule must be stored before SetFontSize is called, because SetFontSize reads it
    // to decide whether to keep the stave or the margins. An unchanged size leaves the plan as it
    // is.
    work_.trueType = trueType_;
    work_.preserveAspect = preserveAspect_;
    work_.SetFontSize(size_);
    return true;
}

void CPpPrnFont::TakeRadios()
{
    // If neither type button is checked, the earlier type stays.
    if (scalable_->isChecked() || raster_->isChecked())
        trueType_ = scalable_->isChecked();
    preserveAspect_ = !margins_->isChecked();
}

void CPpPrnFont::SetSize(int size)
{
    // With a limit of 40, a request for 60 gives 40 and a request for 1 gives 2.
    size_ = std::clamp(size, PageFormatWork::kSmallestSize, LargestSize());
    Refresh();
}

void CPpPrnFont::UpdateEnabling()
{
    // The raster font comes at the smallest size only.
    if (size_ != PageFormatWork::kSmallestSize && work_.scalableAvailable)
        trueType_ = true;
    // This asks for the limit under the aspect rule even when margins are being kept, since it
    // decides whether that rule can be offered. If the limit is 40 and the size is 50, the aspect
    // button is disabled while the margins button stays available.
    const int largest = work_.LargestSize(true);
    scalable_->setEnabled(work_.scalableAvailable && (!preserveAspect_ || size_ <= largest));
    raster_->setEnabled(size_ == PageFormatWork::kSmallestSize
        && (!preserveAspect_ || PageFormatWork::kSmallestSize <= largest));
    aspect_->setEnabled(size_ <= largest);
    margins_->setEnabled(true);
}

void CPpPrnFont::Refresh()
{
    // This comes first because it can change trueType_, which the radio buttons below then show.
    UpdateEnabling();
    refreshing_ = true;
    scalable_->setChecked(trueType_);
    raster_->setChecked(!trueType_);
    aspect_->setChecked(preserveAspect_);
    margins_->setChecked(!preserveAspect_);
    const int largest = LargestSize();
    // The range stretches to include a size above the limit, so a refresh does not shrink it. Size
    // 50 with a limit of 40 gives a bar from 2 to 50 and keeps 50; a later move through SetSize is
    // held to 40.
    size_ = std::clamp(size_, PageFormatWork::kSmallestSize, std::max(largest, size_));
    sizeBar_->setRange(PageFormatWork::kSmallestSize, std::max(largest, size_));
    sizeBar_->setValue(size_);
    refreshing_ = false;
    sizeText_->setText(QString::number(size_));
    // The extra zeroed byte ends the string even when the face name fills all LF_FACESIZE places.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, work_.lyricFont.lfFaceName, LF_FACESIZE);
    lyricFace_->setText(QString::fromLatin1(face));
    // The height may be negative, and just its magnitude counts. The points are worked out from
    // size_, not from the working copy's size, which may be older: size 20 and height 12 give 20 *
    // 12 / 16 = 15.
    const int height = work_.lyricFont.lfHeight < 0 ? -work_.lyricFont.lfHeight : work_.lyricFont.lfHeight;
    lyricSize_->setText(QString::asprintf("%d", size_ * height / 16));
}

void CPpPrnFont::SelectLyricFont()
{
    if (chooseFont_) {
        // The lyric height counts in sixteenths of the music size: the size
        // shown here is the one it is measured against.
        work_.SetFontSize(size_);
        // The chooser edits a copy, so Cancel leaves the stored font alone. The size passes in
        // tenths of a point, so 15 points go in as 150. At music size 20, SetLyricFont turns that
        // back into a height of 150 * 16 / 200 = 12.
        LOGFONT font = work_.lyricFont;
        int pointSize10 = work_.LyricPoints() * 10;
        if (chooseFont_(font, pointSize10) && pointSize10 > 0)
            work_.SetLyricFont(font, pointSize10);
    }
    Refresh();
}
