// The open-file dialog "Import MIDI file" with its "&Configure" button
// (3022), which opens the configuration of the settings for MIDI files.
#pragma once

#include <QFileDialog>

class QPushButton;

namespace midiimport {

class CImportOpenDialog : public QFileDialog {
public:
    explicit CImportOpenDialog(QWidget* parent = nullptr);

private:
    void ApplyPatterns(const QString& filter);
    QPushButton* configure_;
};

// Shows the dialog over `owner`; the chosen path, or empty when cancelled.
// User-interface thread.
QString RunImportOpenDialog(QWidget* owner);

} // namespace midiimport
