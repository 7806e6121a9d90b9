// The save dialog for MIDI files.
#include "midilib/midi_output.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QString>

namespace {
// A name without an extension gets ".mid", except a name of something that is
// already there (a file without an extension, a device): that is what the
// user chose, and the overwrite question and the writer then speak of it.
class MidiSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit != nullptr ? edit->text() : QString();
        if (!typed.isEmpty()) {
            const QFileInfo info(QFileInfo(typed).isAbsolute() ? typed : directory().filePath(typed));
            const bool there = info.exists() || info.isSymLink();
            setDefaultSuffix(there && !info.isDir() ? QString() : QStringLiteral("mid"));
        }
        QFileDialog::accept();
    }
};
} // namespace

std::string MidiOutputGetFilename(QWidget* parent, const char* name)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    MidiSaveDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({ QStringLiteral("MIDI files (*.mid)"), QStringLiteral("All files (*)") });
    dialog.setDefaultSuffix(QStringLiteral("mid"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    const std::string proposed = MidiOutputProposedFilename(name);
    if (!proposed.empty())
        dialog.selectFile(QString::fromLocal8Bit(proposed.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}
