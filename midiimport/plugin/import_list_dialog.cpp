/*
 * Shows one item of a document's strands in a row of labels and moves through them with six
 * buttons. Each click runs one stepping method of the browser and hands its result to Step, which
 * refills the labels and beeps when the result is false. The browser holds the position, and the
 * dialog only copies its texts out.
 */
#include "import_list_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace midiimport {

namespace {
// Control ids of the fields, in the order of CImportListBrowser::Field.
constexpr int kFieldIds[7] = { 3014, 3015, 3016, 3017, 3018, 3019, 3025 };
} // namespace

CImportListDialog::CImportListDialog(CMidiDocument& doc, QWidget* parent)
    : QDialog(parent)
    , browser_(doc)
{
    setWindowTitle(QStringLiteral("Import lists"));
    setProperty("controlId", 3001);
    auto* grid = new QGridLayout(this);
    auto* itemBox = new QGroupBox(this);
    auto* itemGrid = new QGridLayout(itemBox);
    itemGrid->addWidget(new QLabel(QStringLiteral("Strand"), itemBox), 0, 0);
    const char* const heads[5] = { "ItemType", "Action", "Param1", "Param2", "Param3" };
    // The seven labels are created first and placed afterwards: index 0 beside "Strand", 1 to 5
    // across row 1, and 6 over the full width of row 2. The index must match
    // CImportListBrowser::Field, because Refresh casts it.
    for (int i = 0; i < 7; ++i) {
        fields_[i] = new QLabel(itemBox);
        fields_[i]->setProperty("controlId", kFieldIds[i]);
        fields_[i]->setMinimumWidth(60);
    }
    itemGrid->addWidget(fields_[0], 0, 1);
    for (int i = 0; i < 5; ++i) {
        fields_[1 + i]->setText(QString::fromLatin1(heads[i]));
        itemGrid->addWidget(fields_[1 + i], 1, i);
    }
    itemGrid->addWidget(fields_[6], 2, 0, 1, 5);
    grid->addWidget(itemBox, 0, 0, 1, 4);
    struct Button {
        const char* text;
        int id;
        bool (CImportListBrowser::*step)();
    };
    const Button buttons[] = {
        { "&Up", 3021, &CImportListBrowser::PreviousStrand },
        { "&Dn", 3022, &CImportListBrowser::NextStrand },
        { "<<<< &Bkwd", 1002, &CImportListBrowser::Backward },
        { "<&<", 1000, &CImportListBrowser::PreviousItem },
        { "&>>", 1001, &CImportListBrowser::NextItem },
        { "&Frwd >>>>", 1003, &CImportListBrowser::Forward },
    };
    int column = 0;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setProperty("controlId", b.id);
        // The member pointer is copied because the lambda outlives the local button table.
        const auto step = b.step;
        connect(button, &QPushButton::clicked, this, [this, step] { Step((browser_.*step)()); });
        // Four buttons fit in a row. The sixth has column 5, so it lands in row 1 + 5 / 4 = 2,
        // column 5 % 4 = 1, which leaves column 3 of that row for Cancel.
        grid->addWidget(button, 1 + column / 4, column % 4);
        ++column;
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setProperty("controlId", 2);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(cancel, 2, 3);
    // The browser is opened before the first Refresh reads its texts.
    browser_.Open();
    Refresh();
}

QLabel* CImportListDialog::Field(int controlId) const
{
    for (QLabel* f : fields_) {
        if (f->property("controlId").toInt() == controlId) {
            return f;
        }
    }
    // An id outside the table gives null, so callers must check.
    return nullptr;
}

void CImportListDialog::Step(bool ok)
{
    // A step that ran into an end may still have moved on (forward or
    // backward over several items): the fields show where it stopped.
    Refresh();
    if (!ok) {
        ++beeps_;
        QApplication::beep();
    }
}

void CImportListDialog::Refresh()
{
    for (int i = 0; i < 7; ++i) {
        fields_[i]->setText(QString::fromLatin1(browser_.Text(static_cast<CImportListBrowser::Field>(i))));
    }
}

} // namespace midiimport
