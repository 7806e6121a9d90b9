/*
 * Lets the user choose a hairpin's shape, its levels and which of them are shown, all packed into
 * the words of a start and an end note. The dialog edits its own copies of the two notes. A
 * control's handler changes the copies and then calls Update, which repaints the preview, greys
 * what does not apply and checks the levels against the shape. accept refuses levels that fail
 * this check, and RunHairpinDialog hands the copies back after OK.
 */
#include "notation/dialogs/hairpin_dialog.h"

#include "fontlib/msfont_system.h"
#include "notation/model/message_boxes.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// Each pair is first bit and width. A word of 0x2AE reads as shape 2, level shown, level 2, centre
// shown, centre level 6. Shape and centre are kept alike in both words, while kLevel and kShow
// describe the note's own end of the hairpin.
constexpr BitField kCentre { 0, 3 };
constexpr BitField kShowCentreBit { 3, 1 };
constexpr BitField kLevel { 4, 3 };
constexpr BitField kShow { 7, 1 };
constexpr BitField kShape { 8, 2 };
constexpr unsigned kInconsistentLevels = 10009;

// Listed from loudest to softest, while levels count up from 0 (ppp) to 7 (fff). The list index is
// therefore 7 minus the level, and the same sum leads back.
const char* const kLevelNames[8] = { "fff", "ff", "f", "mf", "mp", "p", "pp", "ppp" };

// Two strokes from the point of the "<" or ">" to the far corners.
void DrawWedge(QPainter& p, int x, int y, int length, int height, bool opening)
{
    const int point = opening ? x : x + length;
    const int open = opening ? x + length : x;
    p.drawLine(point, y, open, y - height);
    p.drawLine(point, y, open, y + height);
}

// Shapes: 0 is "<", 1 is ">", 2 is "<>" and 3 is "><". The double shapes leave 2 * gap between
// their halves, and the second half takes the odd pixel: length 59 with gap 3 gives wedges from 0
// to 26 and from 32 to 59.
void DrawShape(QPainter& p, int shape, int x, int y, int length, int height, int gap)
{
    const int half = length / 2;
    switch (shape) {
    case 0:
        DrawWedge(p, x, y, length, height, true);
        break;
    case 1:
        DrawWedge(p, x, y, length, height, false);
        break;
    case 2:
        DrawWedge(p, x, y, half - gap, height, true);
        DrawWedge(p, x + half + gap, y, length - half - gap, height, false);
        break;
    default:
        DrawWedge(p, x, y, half - gap, height, false);
        DrawWedge(p, x + half + gap, y, length - half - gap, height, true);
        break;
    }
}

// A COLORREF keeps red in its low byte, the reverse of Qt's packed colours, so the channels are
// passed one by one.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

unsigned ItemBits8To9(const NOTE* word)
{
    return kShape.Get(word->w);
}
unsigned ItemBits4To6(const NOTE* word)
{
    return kLevel.Get(word->w);
}
unsigned ItemBit7(const NOTE* word)
{
    return kShow.Get(word->w);
}
unsigned ItemBit3(const NOTE* word)
{
    return kShowCentreBit.Get(word->w);
}
NOTE* ItemSetBit3(NOTE* word, int flag)
{
    word->w = kShowCentreBit.Set(word->w, flag != 0 ? 1u : 0u);
    return word;
}
NOTE* ItemSetBits4To6(NOTE* word, int value)
{
    word->w = kLevel.Set(word->w, static_cast<std::uint32_t>(value) & 7u);
    return word;
}
NOTE* ItemSetBits8To9(NOTE* word, int value)
{
    word->w = kShape.Set(word->w, static_cast<std::uint32_t>(value) & 3u);
    return word;
}

// The levels must move the way the shape opens. Equal levels fail for a single wedge, as 3 and 3
// do, except at the ends of the scale: 0 and 0 or 7 and 7 pass, as there is no room beyond them. A
// double shape needs the same centre in both words, above both outer levels for "<>" and below
// both for "><"; a centre of 7 or 0 respectively passes with whatever outer levels.
bool HairpinLevelsConsistent(const NOTE* start, const NOTE* end)
{
    const unsigned shape = ItemBits8To9(end);
    if (ItemBits8To9(start) != shape)
        return false;
    const unsigned l = ItemBits4To6(start), r = ItemBits4To6(end);
    const unsigned c1 = kCentre.Get(start->w), c2 = kCentre.Get(end->w);
    switch (shape) {
    case 0:
        return l < r || l == 0 || r == 7;
    case 1:
        return r < l || r == 0 || l == 7;
    case 2:
        return c1 == c2 && ((l < c1 && r < c1) || c1 == 7);
    default:
        return c1 == c2 && ((l > c1 && r > c1) || c1 == 0);
    }
}

HairpinDefaults& HairpinDefaultShows()
{
    static HairpinDefaults defaults;
    return defaults;
}

HairpinPreview::HairpinPreview(const CHairpinDlg& dialog, QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
    , dialog_(dialog)
{
    setMinimumSize(160, 32);
}

void HairpinPreview::DrawItem(const OwnerDrawItem& item, bool)
{
    if (item.dc == nullptr)
        return;
    CDC& dc = *item.dc;
    // Filled before the test for removal, so that a removed hairpin leaves a blank preview and not
    // the previous drawing.
    dc.FillSolidRect(&item.rect, DialogSystemColour(kColourButtonFace));
    if (dialog_.Removed())
        return;
    const COLORREF ink = DialogSystemColour(kColourButtonText);
    const NOTE start = dialog_.Start(), end = dialog_.End();
    const unsigned shape = ItemBits8To9(&end);
    MSFONTSYSTEM font;
    font.mfFontActivate(&dc);
    CBrush brush(ink);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen pen(PS_SOLID, 0, ink);
    CPen* oldPen = dc.SelectObject(&pen);
    int x = 8;
    const int y = 16;
    // mark and wedge both draw at x and then advance it, so the calls below must run from left to
    // right.
    const auto mark = [&](unsigned level) {
        const UINT code = 66 + (level & 7);
        font.mfBlitSymbol(&dc, code, 0, { x, y }, nullptr, 0x00B8074A);
        x += font.mfSymbolWidth(code, 0) + 3;
    };
    const auto wedge = [&](int length, bool opening) {
        const int point = opening ? x : x + length;
        const int open = opening ? x + length : x;
        dc.MoveTo(point, y);
        dc.LineTo(open, y - 5);
        dc.MoveTo(point, y);
        dc.LineTo(open, y + 5);
        x += length;
    };
    if (ItemBit7(&start) != 0)
        mark(ItemBits4To6(&start));
    if (shape < 2) {
        wedge(60, shape == 0);
    } else {
        wedge(30, shape == 2);
        if (ItemBit3(&start) != 0) {
            x += 3;
            mark(kCentre.Get(start.w));
        }
        wedge(30, shape != 2);
    }
    x += 3;
    if (ItemBit7(&end) != 0)
        mark(ItemBits4To6(&end));
    // The old pen and brush go back before the local ones are destroyed on return, since a GDI
    // object must not be deleted while it is selected into a device context.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    font.mfFontDeactivate();
}

CHairpinDlg::CHairpinDlg(NOTE start, NOTE end, QWidget* parent)
    : QDialog(parent)
    , start_(start)
    , end_(end)
{
    setWindowTitle(QStringLiteral("\"Hairpin\" selector"));
    // Construction: the centre level follows the shape.
    const unsigned shape = ItemBits8To9(&end_);
    const unsigned l = ItemBits4To6(&start_), r = ItemBits4To6(&end_);
    if (shape == 2 || shape == 3) {
        // One step beyond the outer levels, which satisfies HairpinLevelsConsistent: outer levels
        // 3 and 5 give centre 6 for "<>" and 2 for "><". The result is held within 0 to 7; the
        // test for 0 is needed because an unsigned 0 - 1 would wrap round. A centre passed in by
        // the caller is replaced.
        const unsigned centre = shape == 2 ? std::min(std::max(l, r) + 1, 7u) : (std::min(l, r) == 0 ? 0u : std::min(l, r) - 1);
        start_.w = kCentre.Set(start_.w, centre);
        end_.w = kCentre.Set(end_.w, centre);
    }

    auto* layout = new QGridLayout(this);
    const COLORREF face = DialogSystemColour(kColourButtonFace);
    const COLORREF ink = DialogSystemColour(kColourButtonText);
    for (int s = 0; s < 4; ++s) {
        QPixmap picture(60, 11);
        picture.fill(ToQColor(face));
        {
            QPainter p(&picture);
            p.setPen(ToQColor(ink));
            DrawShape(p, s, 0, 5, 59, 5, 3);
        }
        auto* button = new QPushButton(this);
        SetControlId(button, kFirstShape + s);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        layout->addWidget(button, 0, s);
        QObject::connect(button, &QPushButton::clicked, this, [this, s] { OnShape(s); });
    }
    auto* remove = new QPushButton(QStringLiteral("Remove"), this);
    SetControlId(remove, kRemove);
    layout->addWidget(remove, 0, 4);
    QObject::connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    layout->addWidget(new QLabel(QStringLiteral("Selected style "), this), 1, 0);
    preview_ = new HairpinPreview(*this, this, kPreview);
    preview_->setEnabled(false);
    layout->addWidget(preview_, 1, 1, 1, 4);
    const char* columns[3] = { "Left", "Centre", "Right" };
    const int showIds[3] = { kShowLeft, kShowCentre, kShowRight };
    const int levelIds[3] = { kLeftLevel, kCentreLevel, kRightLevel };
    layout->addWidget(new QLabel(QStringLiteral("Show:"), this), 3, 0);
    layout->addWidget(new QLabel(QStringLiteral("Set:"), this), 4, 0);
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(QString::fromLatin1(columns[i]), this), 2, i + 1);
        shows_[i] = new QCheckBox(this);
        SetControlId(shows_[i], showIds[i]);
        layout->addWidget(shows_[i], 3, i + 1);
        levels_[i] = new QComboBox(this);
        SetControlId(levels_[i], levelIds[i]);
        for (const char* name : kLevelNames)
            levels_[i]->addItem(QString::fromLatin1(name));
        layout->addWidget(levels_[i], 4, i + 1);
    }
    auto* box = new QDialogButtonBox(this);
    ok_ = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    SetControlId(ok_, 1);
    auto* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(cancel, 2);
    // QDialog::accept is virtual, so this connection reaches CHairpinDlg::accept and its level
    // check.
    QObject::connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box, 5, 0, 1, 5);

    // The controls are set before their signals are connected below, so filling them does not run
    // the handlers.
    levels_[0]->setCurrentIndex(7 - static_cast<int>(ItemBits4To6(&start_)));
    levels_[1]->setCurrentIndex(7 - static_cast<int>(kCentre.Get(start_.w)));
    levels_[2]->setCurrentIndex(7 - static_cast<int>(ItemBits4To6(&end_)));
    shows_[0]->setChecked(ItemBit7(&start_) != 0);
    shows_[1]->setChecked(ItemBit3(&start_) != 0);
    shows_[2]->setChecked(ItemBit7(&end_) != 0);

    QObject::connect(shows_[0], &QCheckBox::clicked, this, [this](bool on) {
        start_.w = kShow.Set(start_.w, on ? 1 : 0);
        Update();
    });
    QObject::connect(shows_[1], &QCheckBox::clicked, this, [this](bool on) {
        ItemSetBit3(&start_, on);
        ItemSetBit3(&end_, on);
        Update();
    });
    QObject::connect(shows_[2], &QCheckBox::clicked, this, [this](bool on) {
        end_.w = kShow.Set(end_.w, on ? 1 : 0);
        Update();
    });
    QObject::connect(levels_[0], &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            ItemSetBits4To6(&start_, 7 - i);
        Update();
    });
    QObject::connect(levels_[1], &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) {
            // Written to both words, because the consistency check fails when their centres
            // differ.
            start_.w = kCentre.Set(start_.w, static_cast<std::uint32_t>(7 - i));
            end_.w = kCentre.Set(end_.w, static_cast<std::uint32_t>(7 - i));
        }
        Update();
    });
    QObject::connect(levels_[2], &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            ItemSetBits4To6(&end_, 7 - i);
        Update();
    });
    Update();
}

void CHairpinDlg::OnShape(int shape)
{
    // The centre level stays as it was, so a new shape can make the levels inconsistent; Update
    // finds out. Picking a shape also takes back an earlier Remove.
    ItemSetBits8To9(&start_, shape);
    ItemSetBits8To9(&end_, shape);
    removed_ = false;
    Update();
}

void CHairpinDlg::OnRemove()
{
    removed_ = true;
    Update();
}

void CHairpinDlg::Update()
{
    preview_->update();
    const bool consistent = HairpinLevelsConsistent(&start_, &end_);
    const unsigned shape = ItemBits8To9(&end_);
    for (int i : { 0, 2 }) {
        shows_[i]->setEnabled(!removed_);
        levels_[i]->setEnabled(!removed_);
    }
    const bool centre = !removed_ && (shape == 2 || shape == 3);
    shows_[1]->setEnabled(centre);
    levels_[1]->setEnabled(centre);
    // A removed hairpin has no levels to disagree, so it can be accepted whatever they are. With
    // "OK?" the button stays enabled, and pressing it brings up the message in accept.
    consistent_ = removed_ || consistent;
    ok_->setText(consistent_ ? QStringLiteral("OK") : QStringLiteral("OK?"));
}

void CHairpinDlg::accept()
{
    if (!consistent_) {
        MessageBoxId(kInconsistentLevels);
        return;
    }
    // Reached only once the levels are accepted, so a cancelled or refused dialog leaves the
    // shared defaults alone.
    HairpinDefaults& defaults = HairpinDefaultShows();
    defaults.showLeft = ItemBit7(&start_) != 0;
    defaults.showCentre = ItemBit3(&start_) != 0;
    defaults.showRight = ItemBit7(&end_) != 0;
    QDialog::accept();
}

int RunHairpinDialog(NOTE& start, NOTE& end, int& shape, QWidget* parent)
{
    // Set before the dialog runs, so shape holds kShapeRemoved after Cancel as well. A caller must
    // look at the result first: 0 means cancelled with start and end unchanged, while 1 with
    // kShapeRemoved means the user removed the hairpin.
    shape = CHairpinDlg::kShapeRemoved;
    CHairpinDlg dialog(start, end, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    start = dialog.Start();
    end = dialog.End();
    if (!dialog.Removed()) {
        const NOTE e = dialog.End();
        shape = static_cast<int>(ItemBits8To9(&e));
    }
    return 1;
}
