// CItemInspectorDlg: "Item", the developer's window onto one stored item:
// its word and information record field by field, the cell word of its
// cell, the accidentals in force in the bar and the cursor's bookkeeping.
// "&Up" / "&Dn" walk the cell's chain, "<<<" / ">>>" step the dialog's own
// cursor copy from cell to cell. It changes nothing in the score and the
// caret does not move. User-interface thread.
#pragma once

#include "notation/cursor/state.h"
#include "notation/model/item_ref.h"

#include <QDialog>

#include <string>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class CItemInspectorDlg : public QDialog {
public:
    static constexpr int kCellIndex = 1170;
    static constexpr int kCellOffset = 1303;
    static constexpr int kTimePosition = 1343;
    static constexpr int kDescription = 1167;
    static constexpr int kInfoDescription = 1183;
    static constexpr int kCellDuration = 1168;
    static constexpr int kNextCellDuration = 1169;
    static constexpr int kBar = 1171;
    static constexpr int kLine = 1172;
    static constexpr int kPart = 1173;
    static constexpr int kWordList = 1140;
    static constexpr int kInfoList = 1255;
    static constexpr int kCellList = 1309;
    static constexpr int kAccidentalList = 1262;
    static constexpr int kChainGroup = 1259;
    static constexpr int kUp = 1256;
    static constexpr int kDown = 1257;
    static constexpr int kPrevCell = 1165;
    static constexpr int kNextCell = 1166;

    // Copies the cursor, selects the strand in the copy and shows the item
    // at `itemIndex` of its current cell's chain (the head when the chain is
    // shorter). A non-empty title replaces "Item".
    CItemInspectorDlg(const STATE& cursor, int strand, int itemIndex, const std::string& title = {},
        QWidget* parent = nullptr);

    void ItemUp();
    void ItemDown();
    void PreviousCell();
    void NextCell();
    void Refresh();

    const ItemRef& Item() const { return item_; }
    const STATE& Cursor() const { return cursor_; }

private:
    STATE cursor_;
    ItemRef item_;
    std::string title_;
    QLabel* labels_[10] = {};
    QListWidget* lists_[4] = {};
    QGroupBox* chain_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
};

// Runs the inspector modally; false when the cursor has no cell to show.
bool RunItemInspector(const STATE& cursor, int strand, int itemIndex, const std::string& title, QWidget* parent);
