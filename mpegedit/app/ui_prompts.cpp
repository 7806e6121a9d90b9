/*
 * Puts the editor's messages and file questions to the user through Qt's modal dialogs and turns
 * the answers into plain values. A message box gives a bool and a file dialog a std::string, with
 * text converted between std::string and QString on the way in and out. No state is kept between
 * calls, and the dialogs block until the user answers.
 */
#include "mpegedit/app/ui_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace vantrim {

bool QtPrompts::ShowMessage(
    QWidget* parent, const std::string& text, const std::string& caption, MessageStyle style)
{
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromStdString(caption));
    // The texts use "\r\n" line ends; the toolkit wants "\n".
    box.setText(QString::fromStdString(text).replace("\r\n", "\n"));
    switch (style) {
    case MessageStyle::Plain:
        break;
    case MessageStyle::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageStyle::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageStyle::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Escape or closing the box counts as No here, so only a click on Yes gives true.
        return box.exec() == QMessageBox::Yes;
    }
    // The other styles offer OK alone, so the result is true however the box is closed.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return true;
}

void QtPrompts::Beep()
{
    QApplication::beep();
}

std::string QtPrompts::AskFileName(QWidget* parent, FileDialogKind kind, int layer)
{
    QString name;
    switch (kind) {
    case FileDialogKind::Open:
        // Filters are separated by ";;" and their patterns stand in the last parentheses. Both
        // letter cases are listed because matching may depend on case.
        name = QFileDialog::getOpenFileName(parent, "Open file", QString(),
            "Known types (mp3, mp2, mus, mpd, cue) (*.mp3 *.mp2 *.mus *.mpd *.cue *.MP3 *.MP2 *.MUS *.MPD "
            "*.CUE);;"
            "MP3 files (*.mp3) (*.mp3 *.MP3);;MP2 files (*.mp2, *.mus) (*.mp2 *.mus *.MP2 *.MUS);;"
            "Vantrim Projects (*.mpd) (*.mpd *.MPD);;Cue Sheets (*.cue) (*.cue *.CUE);;All files (*.*) (*)");
        break;
    case FileDialogKind::SaveAudio: {
        const char* filter = layer == 2 ? "MP2 files (*.mp2) (*.mp2)"
            : layer == 3                ? "MP3 files (*.mp3) (*.mp3)"
                                        : "Unknown type (*.*) (*)";
        name = QFileDialog::getSaveFileName(parent, "Select filename for saving", QString(), filter);
        break;
    }
    case FileDialogKind::SaveProject:
        name = QFileDialog::getSaveFileName(parent, "Save Vantrim Project or Cue Sheet", QString(),
            "Vantrim Project (*.mpd) (*.mpd);;Cue Sheet (*.cue) (*.cue)");
        break;
    case FileDialogKind::RecordingBase:
        // The name chosen is only a base for recordings, so an existing file of that name raises
        // no overwrite question.
        name = QFileDialog::getSaveFileName(parent, "Base filename for recording", QString(),
            "mp3 files(*.mp3) (*.mp3)", nullptr, QFileDialog::DontConfirmOverwrite);
        break;
    }
    // A cancelled dialog leaves `name` null, which becomes "".
    return name.toStdString();
}

} // namespace vantrim
