// CItemOffsetDlg: "Item offset", the fine horizontal offset of one item in
// tenths of a note-width (-20..+20, shown as -2.0 .. 2.0), or for a block of
// selected items the confirmation that their offsets become zero. Items
// that may not be offset (bar lines, key, time and clef changes, span
// markers) show the value with the spin disabled. User-interface thread.
#pragma once

#include "notation/dialogs/centred_spin.h"
#include "notation/model/item_info.h"
#include "notation/model/note.h"

#include <QDialog>

class QLabel;

// The offset spin: its buddy shows value / 10 with one decimal and a blank.
class ItemOffsetSpin : public CentredSpin {
public:
    using CentredSpin::CentredSpin;
    std::string FormatCentredValue(int value) const override;
};

class CItemOffsetDlg : public QDialog {
public:
    static constexpr int kItemLine = 1310;
    static constexpr int kMessage = 1334;
    static constexpr int kOffsetText = 1317;
    static constexpr int kSpin = 1318;
    static constexpr int kSetZero = 1332;

    // `word` and `info` null for a block of items.
    CItemOffsetDlg(const NOTE* word, const ItemInfo* info, QWidget* parent = nullptr);
    void accept() override;
    int Offset() const { return offset_; }
    ItemOffsetSpin* Spin() const { return spin_; }

private:
    int offset_ = 0;
    ItemOffsetSpin* spin_ = nullptr;
};

// Runs the dialog; on OK `offset` takes the chosen offset (1), else 0.
int RunItemOffsetDialog(const NOTE* word, const ItemInfo* info, int& offset, QWidget* parent);
