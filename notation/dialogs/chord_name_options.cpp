/*
 * Edits how chord symbols are spelled, with the choices packed as four-bit fields in one style
 * word. Opening the dialog decodes the word into a ChordNameForms and checks the matching buttons;
 * each click reads the buttons back, encodes them into the dialog's own copy and repaints the
 * examples. Those hold a pointer to that copy, so a repaint is enough to show the new spelling. A
 * form's value is added to the first id of its row to find its button, so ids, their order and the
 * form values must change together.
 */
#include "notation/dialogs/chord_name_options.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/chord_painter.h"
#include "notation/model/chord_name.h"
#include "notation/model/chord_word.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

std::uint32_t Nibble(ChordStyle s, int shift)
{
    return (s >> shift) & 0xFu;
}

// Clears the four bits first, so an old value cannot mix with the new one, and masks the value so
// it cannot spill into the next field. With shift 4 and value 0, 0x1101010 becomes 0x1101000.
ChordStyle SetNibble(ChordStyle s, int shift, std::uint32_t value)
{
    return (s & ~(0xFu << shift)) | ((value & 0xFu) << shift);
}

struct Row {
    const char* title;
    std::vector<std::pair<int, const char*>> radios;
};

// Ids within a row must be consecutive and in the order of the form's values, because ShowForms
// and ReadForms work with first id plus value. The order of the rows must match the case numbers
// in Examples.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows {
        { "maj7 chords", { { 1026, "^&7" }, { 1027, "&^" }, { 1028, "ma&j7" } } },
        { "dim and dim7 chords", { { 1029, "&o" }, { 1030, "&dim" } } },
        { "other chords with a diminished 5th", { { 1031, "&-5" }, { 1032, "&b5" } } },
        { "half diminished chords", { { 1478, "*7" }, { 1479, "*" }, { 1480, "&m7b5" } } },
        { "aug and aug7 chords", { { 1481, "&+" }, { 1482, "&aug" } } },
        { "other chords with an augmented 5th", { { 1483, "+&5" }, { 1484, "&#5" } } },
        { "chords with a minor 9th", { { 1485, "-9" }, { 1486, "b9" } } },
        { "chords with an augmented 9th", { { 1487, "+9" }, { 1488, "#9" } } },
    };
    return rows;
}

// Takes the zero-based row. An n5 of 2 is the diminished fifth and 3 the augmented one, so row 1
// gets a diminished triad and its seventh chord, and row 4 the augmented pair.
std::vector<NOTE> Examples(int i)
{
    const auto make = [](int scl, int acc, int n3, int n5, int n67, int n9, int n11, int n13, int sus) {
        return ChordWordMake(scl, acc, n3, n5, n67, n9, n11, n13, sus);
    };
    switch (i) {
    case 0:
        return { make(1, 0, 0, 1, 2, 0, 0, 0, 0) };
    case 1:
        return { make(1, 1, 1, 2, 0, 0, 0, 0, 0), make(1, 1, 1, 2, 3, 0, 0, 0, 0) };
    case 2:
        return { make(2, 0, 0, 2, 1, 0, 0, 0, 0) };
    case 3:
        return { make(3, 0, 1, 2, 1, 0, 0, 0, 0) };
    case 4:
        return { make(5, 0, 0, 3, 0, 0, 0, 0, 0), make(5, 0, 0, 3, 1, 0, 0, 0, 0) };
    case 5:
        return { make(4, 0, 0, 3, 1, 1, 0, 0, 0) };
    case 6:
        return { make(6, 0, 1, 1, 1, 2, 0, 0, 0), make(6, 0, 1, 1, 1, 2, 1, 0, 0) };
    default:
        return { make(7, 0, 0, 1, 1, 3, 0, 0, 0), make(7, 0, 0, 1, 1, 3, 1, 1, 0) };
    }
}

} // namespace

// A field holding a value with no form of its own falls back to form 0. In 0x1101010 the fields at
// shifts 4, 12, 20 and 24 are 1, which gives "#5", "b5", "#9" and "b9".
ChordNameForms DecodeChordStyle(ChordStyle s)
{
    ChordNameForms f;
    // The stored bits run against the form numbers: 0x10000 means form 2 and 0x20000 form 1. With
    // both set, form 2 wins.
    f.maj7 = (s & 0x10000u) != 0 ? 2 : (s & 0x20000u) != 0 ? 1 : 0;
    f.aug = Nibble(s, 0) == 1 ? 1 : 0;
    f.aug5th = Nibble(s, 4) == 1 ? 1 : 0;
    f.dim = (s & 0x100u) != 0 ? 1 : 0;
    // Stored inverted: a set bit means no "(7)", so a zero word has it on.
    f.dim7 = (s & 0x200u) == 0;
    f.dim5th = Nibble(s, 12) == 1 ? 1 : 0;
    f.aug9th = Nibble(s, 20) == 1 ? 1 : 0;
    f.min9th = Nibble(s, 24) == 1 ? 1 : 0;
    f.halfDim = Nibble(s, 28) == 1 ? 2 : (s & 0x20000000u) != 0 ? 1 : 0;
    return f;
}

ChordStyle EncodeChordStyle(ChordStyle s, const ChordNameForms& f)
{
    // Mirrors the swap in DecodeChordStyle: form 1 is stored as 2 and form 2 as 1. halfDim below
    // does the same.
    s = SetNibble(s, 16, f.maj7 == 1 ? 0x2u : f.maj7 == 2 ? 0x1u : 0u);
    s = SetNibble(s, 0, f.aug != 0 ? 1u : 0u);
    s = SetNibble(s, 4, f.aug5th != 0 ? 1u : 0u);
    s = SetNibble(s, 8, f.dim != 0 ? 1u : 0u);
    // This flag shares its field with dim, and SetNibble has just cleared both, so it must be set
    // afterwards. "dim" without "(7)" gives 0x300.
    if (!f.dim7)
        s |= 0x200u;
    s = SetNibble(s, 12, f.dim5th != 0 ? 1u : 0u);
    s = SetNibble(s, 20, f.aug9th != 0 ? 1u : 0u);
    s = SetNibble(s, 24, f.min9th != 0 ? 1u : 0u);
    s = SetNibble(s, 28, f.halfDim == 1 ? 0x2u : f.halfDim == 2 ? 0x1u : 0u);
    return s;
}

// The style is not owned and must outlive the button; the dialog passes the address of its own
// member.
ChordExampleButton::ChordExampleButton(const ChordStyle* style, std::vector<NOTE> examples, QWidget* parent, int controlId)
    : OwnerDrawButton(parent, controlId)
    , style_(style)
    , examples_(std::move(examples))
{
    setMinimumSize(120, 28);
}

void ChordExampleButton::DrawItem(const OwnerDrawItem& item, bool)
{
    if (item.dc == nullptr)
        return;
    CDC& dc = *item.dc;
    const COLORREF text = DialogSystemColour(kColourButtonText);
    const COLORREF face = DialogSystemColour(kColourButtonFace);
    dc.FillSolidRect(&item.rect, face);
    const CRect& r = item.rect;
    {
        // The inner scope ends the painter, and with it the font's activation on the device
        // context, before the frame is drawn.
        DcChordPainter painter(dc);
        const int n = static_cast<int>(examples_.size());
        for (int i = 0; i < n; ++i) {
            // Multiplying before dividing makes each part start where the last one ended: a width
            // of 121 with two chords splits at 60 into 60 and 61 pixels, with no gap.
            const CRect part(r.left + r.Width() * i / n, r.top, r.left + r.Width() * (i + 1) / n, r.bottom);
            ChordNameDraw(&examples_[static_cast<std::size_t>(i)], 0, *style_, painter, part, text, face, 0, 0);
        }
    }
    dc.FillSolidRect(r.left, r.top, r.Width(), 1, DialogSystemColour(kColourButtonShadow));
    dc.FillSolidRect(r.left, r.top, 1, r.Height(), DialogSystemColour(kColourButtonShadow));
    dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, DialogSystemColour(kColourButtonHighlight));
    dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), DialogSystemColour(kColourButtonHighlight));
}

namespace {

// The buttons that show their spelling as chord symbols: the code string and
// the position of the symbol underlined as the mnemonic (-1 none).
struct ChordLabel {
    int id;
    const char* code;
    int underline;
};

// Null means the button keeps showing its plain caption.
const ChordLabel* LabelOf(int id)
{
    static constexpr ChordLabel kLabels[]
        = { { 1026, "    ^7", 5 }, { 1027, "    ^ ", 4 }, { 1029, "  o", 2 }, { 1032, "      b5", 6 },
              { 1478, "  *  7", 2 }, { 1479, "  *", -1 }, { 1480, "  m  7b5", 2 }, { 1484, "      #5", 6 },
              { 1486, "          b9", -1 }, { 1488, "          #9", -1 } };
    for (const ChordLabel& label : kLabels) {
        if (label.id == id)
            return &label;
    }
    return nullptr;
}

} // namespace

CChordNameOptionsDlg::CChordNameOptionsDlg(ChordStyle style, QWidget* parent)
    : QDialog(parent)
    , style_(style)
{
    setWindowTitle(QStringLiteral("Chord name options"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Chord classes"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Examples"), this), 0, 5);
    int row = 1;
    for (const Row& r : Rows()) {
        layout->addWidget(new QLabel(QString::fromLatin1(r.title), this), row, 0);
        // Checkable push buttons are independent by default; the group keeps a single one lit per
        // row.
        auto* group = new QButtonGroup(this);
        int column = 1;
        for (const auto& [id, caption] : r.radios) {
            auto* button = new ChordLabelButton(QString::fromLatin1(caption), this);
            if (const ChordLabel* label = LabelOf(id))
                button->SetLabelCode(label->code, label->underline);
            button->setCheckable(true);
            SetControlId(button, id);
            group->addButton(button);
            buttons_[id] = button;
            layout->addWidget(button, row, column++);
            QObject::connect(button, &QPushButton::clicked, this, [this] { OnOption(); });
        }
        // The dim row has two radios, so column is now 3. The check box stays out of the group
        // because it combines with either form.
        if (row == 2) {
            auto* check = new QCheckBox(QStringLiteral("&(7)"), this);
            SetControlId(check, kDim7Check);
            buttons_[kDim7Check] = check;
            layout->addWidget(check, row, column);
            QObject::connect(check, &QCheckBox::clicked, this, [this] { OnOption(); });
        }
        examples_[static_cast<std::size_t>(row - 1)]
            = new ChordExampleButton(&style_, Examples(row - 1), this, kFirstExample + row - 1);
        layout->addWidget(examples_[static_cast<std::size_t>(row - 1)], row, 5);
        ++row;
    }
    auto* box = OkCancelButtons(this);
    layout->addWidget(box, row, 0, 1, 6);
    // Needs the buttons of all rows to exist, since ShowForms does not test for null. setChecked
    // does not emit clicked, so OnOption is not run while the buttons are half set.
    ShowForms(DecodeChordStyle(style_));
}

QAbstractButton* CChordNameOptionsDlg::Button(int id) const
{
    const auto it = buttons_.find(id);
    return it != buttons_.end() ? it->second : nullptr;
}

void CChordNameOptionsDlg::ShowForms(const ChordNameForms& f)
{
    Button(1026 + f.maj7)->setChecked(true);
    Button(1029 + f.dim)->setChecked(true);
    Button(kDim7Check)->setChecked(f.dim7);
    Button(1031 + f.dim5th)->setChecked(true);
    Button(1478 + f.halfDim)->setChecked(true);
    Button(1481 + f.aug)->setChecked(true);
    Button(1483 + f.aug5th)->setChecked(true);
    Button(1485 + f.min9th)->setChecked(true);
    Button(1487 + f.aug9th)->setChecked(true);
}

ChordNameForms CChordNameOptionsDlg::ReadForms() const
{
    // The offset of the first checked id is the form's value; with none checked the result is 0.
    const auto choice = [this](int first, int count) {
        for (int i = 0; i < count; ++i) {
            if (Button(first + i)->isChecked())
                return i;
        }
        return 0;
    };
    ChordNameForms f;
    f.maj7 = choice(1026, 3);
    f.dim = choice(1029, 2);
    f.dim7 = Button(kDim7Check)->isChecked();
    f.dim5th = choice(1031, 2);
    f.halfDim = choice(1478, 3);
    f.aug = choice(1481, 2);
    f.aug5th = choice(1483, 2);
    f.min9th = choice(1485, 2);
    f.aug9th = choice(1487, 2);
    return f;
}

void CChordNameOptionsDlg::OnOption()
{
    style_ = EncodeChordStyle(style_, ReadForms());
    for (ChordExampleButton* example : examples_)
        example->update();
}

void CChordNameOptionsDlg::accept()
{
    // Reads the buttons once more, so a check state changed without a click still reaches the
    // style word.
    OnOption();
    QDialog::accept();
}

// The dialog edits a copy, so Cancel leaves the caller's style untouched.
int RunChordNameOptions(ChordStyle& style, QWidget* parent)
{
    CChordNameOptionsDlg dialog(style, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    style = dialog.Style();
    return 1;
}
