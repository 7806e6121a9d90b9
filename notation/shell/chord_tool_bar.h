// ChordToolBar: the behaviour of the "Chord symbols" tool bar. Its middle
// place holds the chord button (33133, "New chord"), which shows the main
// frame's current chord and runs New chord when clicked; the bar drops down
// the pick list of the score's recently used chords under that button
// (Select previously used chord, 33132), one list at a time: asking again
// while it is open closes it. Choosing from the list makes the chord current
// and posts Enter chord symbol (33114) to the main window.
//
// User-interface thread only.
#pragma once

#include "notation/dialogs/chord_symbol_list.h"
#include "notation/model/chord_record.h"
#include "notation/model/chord_style.h"
#include "platform/core/geometry.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QToolBar;
class SymbolButton;

class ChordToolBar : public QObject {
public:
    static constexpr UINT kNewChordCommand = 33133;

    // Places the chord button in the bar (in place of its separator) and
    // sends its clicks as New chord through `dispatch`.
    ChordToolBar(QToolBar* bar, std::function<void(UINT)> dispatch);
    ~ChordToolBar() override;

    SymbolButton* Button() const { return button_; }
    // Whether the bar's bold button (Bold chord name, 33137) is checked: chord
    // names are then entered bold.
    bool IsBold() const;
    // The chord the button shows (repainted).
    void SetChordRecord(const ChordRecord& record, ChordStyle style);

    // Opens the list of `recent` under the chord button; choosing a chord
    // calls `take` with it and then dispatches Enter chord symbol.
    void OpenChordList(const std::vector<ChordRecord>& recent, ChordStyle style,
        std::function<void(const ChordRecord&)> take);
    void CloseChordList();
    // Opens when closed (with these arguments), else closes.
    void ToggleChordList(const std::vector<ChordRecord>& recent, ChordStyle style,
        std::function<void(const ChordRecord&)> take);
    CRecentChordsDlg* ChordList() const { return list_.data(); }

private:
    QToolBar* bar_;
    SymbolButton* button_ = nullptr;
    std::function<void(UINT)> dispatch_;
    QPointer<CRecentChordsDlg> list_;
};
