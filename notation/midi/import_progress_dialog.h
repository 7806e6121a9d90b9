// CImportProgressDlg: the modeless "Importing music" dialog that shows an
// import's stages (a check list), two progress lines and an information text,
// lets the user cancel, and at the end lists the rhythmic uncertainties the
// import found. The main frame owns at most one and passes it the messages
// the import worker and the module send (see ImportProgressRouter).
//
// User-interface thread only. The dialog deletes itself when it is closed
// (the window's close button asks like Cancel while the import runs).
#pragma once

#include "midiimport/sxmidiin.h"
#include "notation/midi/host_messages.h"

#include <QDialog>
#include <QPointer>

#include <string>

class CImportModule;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;


class CImportProgressDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids.
    static constexpr int kCancelId = 2;
    static constexpr int kFirstStepId = 1367; // "Prepare data"; 1368 "Import music"; 1369-1377 formatting
    static constexpr int kLastStepId = 1377;
    static constexpr int kLine1TextId = 1358;
    static constexpr int kLine1BarId = 1363;
    static constexpr int kLine2TextId = 1359;
    static constexpr int kLine2BarId = 1362;
    static constexpr int kInformationId = 1378;
    static constexpr int kUncertaintiesId = 1390;

    // Centred on `parent`; the caption names the format when there is one.
    CImportProgressDlg(const std::string& formatName, QWidget* parent);

    // A progress text (level 0 caption, 1 and 2 the lines) and percentage.
    void ShowText(int level, int percent, const char* text);
    // Check state 0 clear, 1 done, 2 running of a step's check box.
    void MarkStep(int item, int state);
    // Adds the module's (strand, bar) pairs as "Strand %d, Bar %d" (a pair equal
    // to the previous one is skipped); shows the list when anything was added.
    void AddUncertainties(const CImportModule& module);
    // The import has ended: with uncertainties the dialog stays with a Close
    // button and returns false; otherwise it closes and returns true.
    bool ImportEnded();
    // Closed at once, without asking, and deleted.
    void Dismiss();

    bool CancelRequested() const { return cancel_; }
    bool Finished() const { return finished_; }
    std::string InformationText() const;

public slots:
    void reject() override;

private:
    void UpdateInformation();
    void Reveal();
    void CloseAndDelete();

    std::string formatName_;
    std::string caption_ = "Importing music";
    bool cancel_ = false;
    bool finished_ = false;
    bool uncertainties_ = false;
    bool closing_ = false;
    int lastStrand_ = -1;
    int lastBar_ = -1;
    QLabel* line1_ = nullptr;
    QLabel* line2_ = nullptr;
    QProgressBar* bar1_ = nullptr;
    QProgressBar* bar2_ = nullptr;
    QLabel* information_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// The main frame's side of the import messages: at most one dialog.
class ImportProgressRouter {
public:
    // Creates the dialog for an import (the frame asks for one at the start).
    void Create(const std::string& formatName, QWidget* frame);
    CImportProgressDlg* Dialog() const { return dialog_.data(); }

    // WM_SX_PROGRESS: the record goes to the dialog's text and mark entries;
    // the reply is 1 when the dialog exists and the user asked to cancel.
    LRESULT Progress(const IMPORTPROGRESS* record);
    // WM_SX_UNCERTAINTIES.
    void Uncertainties(const CImportModule* module);
    // WM_SX_IMPORTDONE: deletes the module, then ends the dialog.
    void ImportDone(CImportModule* module);

private:
    QPointer<CImportProgressDlg> dialog_;
};
