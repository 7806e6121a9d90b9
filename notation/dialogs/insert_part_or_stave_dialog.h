// CInsertPartOrStaveDlg: "Insert part or stave?". Buttons 1297 "&Insert
// Strand" and 1298 "Insert &Stave" end the dialog with their own id as the
// result; Cancel ends it with 0. User-interface thread only.
#pragma once

#include <QDialog>

class CInsertPartOrStaveDlg : public QDialog {
public:
    static constexpr int kInsertStrand = 1297;
    static constexpr int kInsertStave = 1298;

    explicit CInsertPartOrStaveDlg(QWidget* parent = nullptr);
};

// Runs the dialog; 1297, 1298 or 0.
int AskInsertPartOrStave(QWidget* parent);
