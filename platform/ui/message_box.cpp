/*
 * Shows message boxes, the optional-warning box, beeps and modal dialogs, each replaceable by an
 * installed hook. SxMessageBox and OptionalWarningBox first fill a MessageBoxRequest and, when a
 * message-box hook is set, return its answer without creating a widget. Otherwise they build a Qt
 * dialog and translate the click into a kAnswer code. OptionalWarningBox runs its dialog through
 * RunModal, so the modal hook applies to it too. The hooks are unlocked globals, so calls must
 * stay on one thread.
 */
#include "platform/ui/message_box.h"

#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace {
MessageBoxHook gMessageBoxHook;
BeepHook gBeepHook;
ModalHook gModalHook;
std::string gCaption = "Scorix";

// The mask drops the button nibble: style 0x34 becomes 0x30, which gives the warning icon.
QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & 0xF0) {
    case kMbStopIcon:
        return QMessageBox::Critical;
    case kMbQuestionIcon:
        return QMessageBox::Question;
    case kMbWarningIcon:
        return QMessageBox::Warning;
    case kMbInformationIcon:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int AnswerOf(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    case QMessageBox::Cancel:
        return kAnswerCancel;
    default:
        return kAnswerOk;
    }
}
} // namespace

// Hands back the hook it replaces, so a caller can install its own for a while and then restore
// the old one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(gMessageBoxHook, std::move(hook));
}

BeepHook SetBeepHook(BeepHook hook)
{
    return std::exchange(gBeepHook, std::move(hook));
}

ModalHook SetModalHook(ModalHook hook)
{
    return std::exchange(gModalHook, std::move(hook));
}

std::string MessageBoxCaption()
{
    return gCaption;
}

int SxMessageBox(QWidget* parent, std::string_view text, unsigned style, std::string_view caption)
{
    MessageBoxRequest request;
    request.text = std::string(text);
    request.caption = caption.empty() ? gCaption : std::string(caption);
    request.style = style;
    if (gMessageBoxHook)
        return gMessageBoxHook(request);

    QMessageBox box(IconOf(style), QStringFromCp1252(request.caption), QStringFromCp1252(request.text),
        QMessageBox::NoButton, parent);
    // Only the low nibble picks the buttons; a value without a case, 0 included, shows a single
    // OK.
    switch (style & 0x0F) {
    case kMbOkCancelButtons:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case kMbYesNoCancelButtons:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case kMbYesNoButtons:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    // A box closed without a button still needs an answer its caller expects. Style 0x24 has low
    // nibble 4 and no Cancel button, so it gives No (7); style 0x31 gives Cancel (2); style 0x30
    // gives OK (1).
    if (clicked == QMessageBox::NoButton) // closed by Escape or the window's close button
        return (style & 0x0F) == kMbYesNoButtons ? kAnswerNo
                                                 : ((style & 0x0F) == 0 ? kAnswerOk : kAnswerCancel);
    return AnswerOf(clicked);
}

int OptionalWarningBox(QWidget* parent, std::string_view text, bool yesNo, bool& doNotShowAgain)
{
    MessageBoxRequest request;
    request.text = std::string(text);
    request.caption = gCaption;
    // With yesNo the hook sees 0x04 | 0x20 = 0x24, otherwise 0x00 | 0x30 = 0x30.
    request.style = (yesNo ? kMbYesNoButtons : kMbOkButton) | (yesNo ? kMbQuestionIcon : kMbWarningIcon);
    request.optionalWarning = true;
    request.doNotShowAgain = doNotShowAgain;
    if (gMessageBoxHook) {
        const int answer = gMessageBoxHook(request);
        // The request holds its own copy of the flag, so a change made by the hook must be copied
        // back to the caller.
        doNotShowAgain = request.doNotShowAgain;
        return answer;
    }

    QDialog dialog(parent);
    dialog.setWindowTitle(QStringFromCp1252(request.caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(&dialog);
    const QStyle::StandardPixmap sp = yesNo ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation;
    icon->setPixmap(dialog.style()->standardIcon(sp).pixmap(32, 32));
    SetControlId(icon, kOptionalWarningIconId);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* label = new QLabel(QStringFromCp1252(request.text), &dialog);
    label->setWordWrap(true);
    SetControlId(label, kOptionalWarningTextId);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto* check = new QCheckBox(QStringLiteral("&Do not show this warning in future"), &dialog);
    check->setChecked(doNotShowAgain);
    SetControlId(check, kOptionalWarningCheckId);
    layout->addWidget(check);
    auto* buttons = new QDialogButtonBox(&dialog);
    if (yesNo) {
        // Each button carries its answer code as control id, so the click handler needs no mapping
        // from button to answer.
        SetControlId(buttons->addButton(QStringLiteral("&Yes"), QDialogButtonBox::YesRole), kAnswerYes);
        SetControlId(buttons->addButton(QStringLiteral("&No"), QDialogButtonBox::NoRole), kAnswerNo);
    } else {
        SetControlId(buttons->addButton(QDialogButtonBox::Ok), kAnswerOk);
    }
    // Closing the box any other way (Escape, the window's close button)
    // answers Cancel, and the caller then ignores the check box.
    int answer = kAnswerCancel;
    // Every button accepts the dialog, so the dialog result cannot tell Yes from No; answer
    // carries that. Capturing locals by reference works because RunModal returns before they go
    // out of scope.
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* b) {
        answer = ControlId(b);
        dialog.accept();
    });
    layout->addWidget(buttons);
    RunModal(dialog);
    // The check box belongs to the dialog and must be read before the dialog is destroyed at the
    // end of the function.
    doNotShowAgain = check->isChecked();
    return answer;
}

void MessageBeep(unsigned type)
{
    if (gBeepHook) {
        gBeepHook(type);
        return;
    }
    QApplication::beep();
}

int RunModal(QDialog& dialog)
{
    // The hook's return value stands in for that of exec(), so callers compare it with
    // QDialog::Accepted in the same way.
    if (gModalHook)
        return gModalHook(dialog);
    return dialog.exec();
}
