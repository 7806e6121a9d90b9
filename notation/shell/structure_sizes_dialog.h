// "SCORIX structure sizes": a diagnostic window listing the main types of
// the item model, the cursors and the score view with their sizes in bytes
// in the running program, one "name<tab>size" line each. Opened from the
// main frame's command 32911 (Ctrl+Alt+Shift+U, no menu entry); modal.
// User-interface thread only.
#pragma once

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QWidget;

class CStructureSizesDlg : public QDialog {
public:
    static constexpr int kList = 1140;

    explicit CStructureSizesDlg(QWidget* parent = nullptr);

    // The rows in the order shown: type name and size in bytes.
    static std::vector<std::pair<std::string, int>> Rows();
    // One row as the list shows it: "%s\t%6d".
    static std::string RowText(const std::string& name, int size);
};

// Runs the window over `parent`.
void RunStructureSizesDialog(QWidget* parent);
