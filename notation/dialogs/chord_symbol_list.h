// ChordSymbolListBox: a list of chord symbols drawn the way the score prints
// them, in the menu colours (highlight colours for the selected row), ordered
// by root, alteration, quality and extensions (ChordSortKey), each in the
// list's transposition. The list box owns a copy of each chord record; a row
// added without a record draws nothing and orders by its text.
//
// CRecentChordsDlg: the pick list of recently used chord symbols that drops
// down under the chord tool bar's chord button. Choosing a chord (Return or
// a double click) hands it to the owner and enters it at the caret; losing
// activation asks the owner to close the popup.
//
// User-interface thread only.
#pragma once

#include "notation/model/chord_record.h"
#include "notation/model/chord_style.h"

#include <QDialog>
#include <QListWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One element of a list of chord symbols: a word and its chord record.
struct ChordSymbolListEntry {
    std::uint32_t word = 0;
    ChordRecord record;
};
using ChordSymbolList = std::vector<ChordSymbolListEntry>;

// The chord's name as text in the style (sorting and keyboard search).
std::string ChordRecordText(const ChordRecord& record, ChordStyle style);

class ChordSymbolListBox : public QListWidget {
public:
    explicit ChordSymbolListBox(QWidget* parent = nullptr, int controlId = 0);
    ~ChordSymbolListBox() override;

    // One row per element with a copy of its record, named and placed as it
    // is drawn (in `transposition`; set it and `style` first).
    void Fill(const ChordSymbolList& list);
    // The record of a row; null for a row without one.
    const ChordRecord* RecordAt(int row) const;
    // Releases every row's record (the rows stay and draw nothing).
    void ReleaseRecords();

    ChordStyle style = 0x1101010;
    std::int32_t transposition = 0;

private:
    std::vector<std::unique_ptr<ChordRecord>> records_;
};

class CRecentChordsDlg : public QDialog {
public:
    static constexpr int kList = 1140;
    static constexpr int kMaxRows = 8;
    static constexpr std::uint32_t kEnterChordCommand = 33114;

    struct Owner {
        // Copies the chosen record into the chord button and repaints it.
        std::function<void(const ChordRecord&)> setChord;
        // Posts a command to the main window.
        std::function<void(std::uint32_t command)> postCommand;
        // Closes the popup (message 0x800F to the tool bar).
        std::function<void()> closePopup;
    };

    CRecentChordsDlg(const ChordSymbolList& recent, QPoint topLeft, ChordStyle style, std::int32_t transposition,
        Owner owner, QWidget* parent = nullptr);

    // The current selection to the owner (when there is one), then "Enter
    // chord symbol" and the popup's close.
    void Choose();
    int VisibleRows() const { return rows_; }
    ChordSymbolListBox* List() const { return list_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Owner owner_;
    ChordSymbolListBox* list_ = nullptr;
    int rows_ = 1;
};
