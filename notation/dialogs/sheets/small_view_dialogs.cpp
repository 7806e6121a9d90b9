/*
 * Implements two independent modal dialogs. The toolbar dialog copies its public flags into check
 * boxes when shown and back on OK, after which ToolbarsToToggle turns the differences into
 * commands for the frame. The page setup question ends with the code of the button pressed, and
 * every way of dismissing it counts as cancel.
 */
#include "notation/dialogs/sheets/small_view_dialogs.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

const std::array<CToolbarsDlg::Bar, CToolbarsDlg::kBars>& CToolbarsDlg::Bars()
{
    // The position in this table is the shared index of the check boxes, the flags and the
    // visibility array, so reordering it changes what each flag means to the caller. A single
    // ampersand marks the shortcut letter; a double one displays as an ampersand.
    static const std::array<Bar, kBars> bars = { {
        { "Standard &file toolbar", 1176, 59392 },
        { "&Note and accidental", 1177, 59396 },
        { "Note d&uration selector", 1178, 59397 },
        { "C&hord symbol", 1502, 59418 },
        { "&Edit modes", 1183, 59401 },
        { "&MIDI connection", 1384, 59404 },
        { "Piano &keyboard", 1179, 59398 },
        { "&Dynamics", 1181, 59399 },
        { "&Cresc && Dim", 1182, 59400 },
        { "&Ties", 1184, 59402 },
        { "Text and sym&bols  ", 1185, 59403 },
        { "Note st&yle", 1391, 59405 },
        { "Lyric te&xt style", 1471, 59407 },
        { "&Play-back", 1401, 59406 },
        { "&Status bar", 1180, 59393 },
    } };
    return bars;
}

// The boxes start unchecked and take their values only in LoadFlags, so the caller can still set
// the flags after construction.
CToolbarsDlg::CToolbarsDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Toolbars"));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < kBars; ++i) {
        const Bar& bar = Bars()[static_cast<std::size_t>(i)];
        checks_[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromLatin1(bar.text), this);
        SetControlId(checks_[static_cast<std::size_t>(i)], bar.control);
        layout->addWidget(checks_[static_cast<std::size_t>(i)]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CToolbarsDlg::LoadFlags()
{
    for (std::size_t i = 0; i < checks_.size(); ++i)
        checks_[i]->setChecked(flags[i]);
}

void CToolbarsDlg::showEvent(QShowEvent* event)
{
    // Loaded before the base class handles the event, so the boxes are already right when the
    // dialog appears.
    LoadFlags();
    QDialog::showEvent(event);
}

void CToolbarsDlg::accept()
{
    // Only this path writes the flags; Cancel goes to reject and leaves them as the caller set
    // them.
    for (std::size_t i = 0; i < checks_.size(); ++i)
        flags[i] = checks_[i]->isChecked();
    QDialog::accept();
}

// Commands come out in table order. If only the first bar was visible and its flag is now false,
// the result is just 59392; equal arrays give an empty list.
std::vector<int> ToolbarsToToggle(const std::array<bool, CToolbarsDlg::kBars>& visible,
    const std::array<bool, CToolbarsDlg::kBars>& flags)
{
    std::vector<int> commands;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        if (visible[i] != flags[i])
            commands.push_back(CToolbarsDlg::Bars()[i].command);
    }
    return commands;
}

CReviewPageSetupDlg::CReviewPageSetupDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Review page setup?"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    SetControlId(icon, kIcon);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(new QLabel(QStringLiteral("The printer page does not match the page layout of the music "
                                             "document, and printing now may not give the desired result.\n\n"
                                             "You may:  print anyway;  preview;  format the page;  or cancel."),
        this));
    layout->addLayout(top);
    auto* row = new QHBoxLayout;
    const std::pair<const char*, int> buttons[] = {
        { "&Print", kPrint }, { "Print pre&view", kPreview }, { "Page &format", kPageFormat }, { "&Cancel", kCancel }
    };
    for (auto [text, code] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        SetControlId(button, code);
        row->addWidget(button);
        // The init capture copies the code into the closure, which outlives this pass of the loop.
        connect(button, &QPushButton::clicked, this, [this, code = code] {
            // Stored before accept or reject ends the dialog, so that Code is valid once the modal
            // run returns.
            code_ = code;
            if (code == kCancel)
                reject();
            else
                accept();
        });
    }
    layout->addLayout(row);
}

int RunReviewPageSetup(QWidget* parent)
{
    CReviewPageSetupDlg dialog(parent);
    RunModal(dialog);
    // Escape or the window's close button rejects the dialog without passing through a button
    // handler, so the result is tested before Code is used.
    return dialog.result() == QDialog::Accepted ? dialog.Code() : CReviewPageSetupDlg::kCancel;
}
