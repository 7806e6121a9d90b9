// The percussion dialogs: "Percussion instrument assignments to stave"
// (CPercussionAssignDlg: which instrument sounds on each line and space of a
// percussion stave) and "Percussion instruments of indefinite pitch"
// (CPercussionListDlg: picks one instrument of the catalogue). The stave
// changes only when the caller copies the edited map back after OK.
// User-interface thread only.
#pragma once

#include "notation/dialogs/percussion_controls.h"

#include <QDialog>

#include <string>

class QComboBox;
class QScrollBar;

class CPercussionListDlg : public QDialog {
public:
    static constexpr int kList = 1390;

    // `preselect` is the instrument index to select, or -1; `path` names the
    // catalogue file (empty: the data folder's).
    explicit CPercussionListDlg(int preselect, QWidget* parent = nullptr, const std::string& path = {});
    void accept() override;
    // The chosen instrument index (the preselection when no row was selected).
    int Choice() const { return choice_; }
    PercussionListCtrl* List() const { return list_; }

private:
    int choice_ = -1;
    PercussionListCtrl* list_ = nullptr;
};

class CPercussionAssignDlg : public QDialog {
public:
    static constexpr int kMap = 1492;
    static constexpr int kCombo = 1493;
    static constexpr int kScrollBar = 1494;
    static constexpr int kRemove = 1495;
    static constexpr int kClearAll = 1496;
    static constexpr int kSave = 3;
    static constexpr int kLoad = 4;
    static constexpr int kDetails = 5;

    CPercussionAssignDlg(const PercussionMap& map, int lines, QWidget* parent = nullptr,
        const std::string& catalogue = {});
    // The combo selects the instrument of the current place (-1 none).
    void FollowCurrent();
    // An instrument chosen in the combo goes to the current place.
    void OnComboChosen(int index);
    void OnRemove();
    void OnClearAll();
    void OnDetails();
    void OnLoad();
    void OnSave();
    void OnScroll(int position);
    void accept() override;

    const PercussionMap& Map() const { return map_->Map(); }
    PercussionStaveMap* StaveMap() const { return map_; }
    QComboBox* Combo() const { return combo_; }
    QScrollBar* ScrollBar() const { return scroll_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SyncScrollBar();

    PercussionInstrumentList instruments_;
    std::string catalogue_;
    PercussionStaveMap* map_ = nullptr;
    QComboBox* combo_ = nullptr;
    QScrollBar* scroll_ = nullptr;
};

// Runs the assignment dialog on the stave's map (`lines` stave lines); on OK
// the edited map is written back (1), Cancel gives 0 and leaves it alone.
int RunPercussionAssignDialog(QWidget* parent, PercussionMap& map, int lines);
