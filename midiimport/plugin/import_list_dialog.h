// CImportListDialog: dialog 3001 "Import lists", the item browser over the
// strands of a document (see CImportListBrowser for the stepping rules).
#pragma once

#include "midiimport/import_list_browser.h"

#include <QDialog>

#include <array>

class QLabel;

namespace midiimport {

class CImportListDialog : public QDialog {
public:
    CImportListDialog(CMidiDocument& doc, QWidget* parent = nullptr);

    // The field of `controlId` (3014 strand, 3015..3019, 3025 text).
    QLabel* Field(int controlId) const;
    // How many times stepping past an end beeped.
    int Beeps() const { return beeps_; }

private:
    void Step(bool ok);
    void Refresh();

    CImportListBrowser browser_;
    std::array<QLabel*, 7> fields_ {};
    int beeps_ = 0;
};

} // namespace midiimport
