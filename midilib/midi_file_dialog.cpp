// The save dialog for MIDI files.
#include "midilib/midi_output.h"

#include <QApplication>
#include <QFileDialog>
#include <QString>

std::string MidiOutputGetFilename(QWidget* parent, const char* name)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    QFileDialog dialog(parent);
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
