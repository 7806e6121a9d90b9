/*
 * Lays out a document's rhythm statistics as a read-only window. MakeStatisticsView first turns
 * the statistics into two flat arrays, checks and texts, and the constructor cuts these into
 * groups by start index. Every value widget gets a controlId, by which Check and Field find it
 * again later.
 */
#include "midi_statistics_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace midiimport {

CMidiStatisticsDialog::CMidiStatisticsDialog(const RhythmStatistics& stats, QWidget* parent)
    : QDialog(parent)
    , stats_(stats)
{
    setWindowTitle(QStringLiteral("MIDI Statistics"));
    setProperty("controlId", 3000);
    const StatisticsView view = MakeStatisticsView(stats);
    auto* grid = new QGridLayout(this);
    // Builds one box of three check marks from consecutive ids and consecutive entries of
    // view.checks. With firstId 3003 and firstCheck 3, "Tempo" (i = 2) gets id 3005 and shows
    // checks[5].
    auto checkGroup = [&](const char* title, int firstId, int firstCheck) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* layout = new QVBoxLayout(box);
        const char* const names[3] = { "Time sig.", "Key sig.", "Tempo" };
        for (int i = 0; i < 3; ++i) {
            auto* check = new QCheckBox(QString::fromLatin1(names[i]), box);
            check->setProperty("controlId", firstId + i);
            check->setChecked(view.checks[firstCheck + i]);
            // Disabled, so the box displays a value and the user cannot change it.
            check->setEnabled(false);
            layout->addWidget(check);
        }
        return box;
    };
    grid->addWidget(checkGroup("At start", 3000, 0), 0, 0);
    grid->addWidget(checkGroup("Changes?", 3003, 3), 1, 0);
    // Builds one box of eight rows, each with a caption and a value. In the triplet group (3014,
    // 8) the last row, "1/128", gets id 3021 and shows texts[15].
    auto rateGroup = [&](const char* title, const char* const labels[8], int firstId, int firstText) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* layout = new QGridLayout(box);
        for (int i = 0; i < 8; ++i) {
            layout->addWidget(new QLabel(QString::fromLatin1(labels[i]), box), i, 0);
            auto* field = new QLabel(QString::fromStdString(view.texts[firstText + i]), box);
            field->setProperty("controlId", firstId + i);
            layout->addWidget(field, i, 1);
        }
        return box;
    };
    // Captions are paired with values by position alone, so their order must follow the order of
    // view.texts.
    const char* const duple[8] = { "2", "1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    const char* const triple[8] = { "1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128" };
    grid->addWidget(rateGroup("Quantisation:", duple, 3006, 0), 0, 1, 2, 1);
    grid->addWidget(rateGroup("Triplet:", triple, 3014, 8), 0, 2, 2, 1);
    auto* swing = new QGroupBox(QStringLiteral("Swing"), this);
    auto* swingGrid = new QGridLayout(swing);
    // Means and deviations lie in separate runs of four. Row 2 shows texts[18] under id 3028 and
    // texts[22] under id 3032.
    for (int row = 0; row < 4; ++row) {
        swingGrid->addWidget(new QLabel(QStringLiteral("%1)").arg(row), swing), row, 0);
        auto* mean = new QLabel(QString::fromStdString(view.texts[16 + row]), swing);
        mean->setProperty("controlId", 3026 + row);
        swingGrid->addWidget(mean, row, 1);
        swingGrid->addWidget(new QLabel(QStringLiteral("+/-"), swing), row, 2);
        auto* dev = new QLabel(QString::fromStdString(view.texts[20 + row]), swing);
        dev->setProperty("controlId", 3030 + row);
        swingGrid->addWidget(dev, row, 3);
    }
    grid->addWidget(swing, 0, 3, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setProperty("controlId", 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 2, 0, 1, 4);
}

QCheckBox* CMidiStatisticsDialog::Check(int controlId) const
{
    // Only check boxes are searched, so the dialog's own id 3000 does not clash with the first
    // check box, which has the same number.
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        if (c->property("controlId").toInt() == controlId) {
            return c;
        }
    }
    return nullptr;
}

QLabel* CMidiStatisticsDialog::Field(int controlId) const
{
    // Caption labels have no controlId and read as 0, so a search for one of the value ids passes
    // over them.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->property("controlId").toInt() == controlId) {
            return l;
        }
    }
    return nullptr;
}

} // namespace midiimport
