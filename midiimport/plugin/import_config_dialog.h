// CImportConfigDialog: dialog 132 "Midi import configuration", the analysis
// settings of one mode: resolve triplets (3023), resolve swing (3027) and
// the quantisation list (3024, entry 0 = hemidemisemiquaver = code 7). F1
// shows a short help text.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QMessageBox;

namespace midiimport {

struct ImportSettings;

class CImportConfigDialog : public QDialog {
public:
    explicit CImportConfigDialog(QWidget* parent = nullptr);

    // The values shown; code 3 (not in the list) shows no selection.
    void SetValues(bool triplets, bool swing, int beatCode);
    bool Triplets() const;
    bool Swing() const;
    // 7 - the selected entry, or `fallback` when nothing is selected.
    int BeatCode(int fallback) const;
    // The help window F1 opened, or null.
    QMessageBox* Help() const { return help_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCheckBox* triplets_;
    QCheckBox* swing_;
    QComboBox* beat_;
    QMessageBox* help_ = nullptr;
};

// Runs dialog 132 over `owner` for the settings of `mode`: on OK the values
// go into the module's record and both records are written to the profile;
// true when OK was pressed. User-interface thread.
bool RunImportConfiguration(QWidget* owner, int mode);

} // namespace midiimport
