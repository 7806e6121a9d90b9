// The percussion controls: PercussionListCtrl, the percussion instruments of
// "percussion.txt" in a report list ("Instrument", "MIDI", "MIDI +",
// "MIDI -"); and PercussionStaveMap, a percussion stave drawn with a note
// head on every line and space and the name of the instrument each one
// plays, the current place in bold with a filled head. The map works on its
// own copy of the stave's PercussionMap. User-interface thread only.
#pragma once

#include "notation/document/percussion_instrument_list.h"
#include "notation/score/percussion_map.h"

#include <QRect>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>

class PercussionListCtrl : public QTreeWidget {
public:
    explicit PercussionListCtrl(QWidget* parent = nullptr, int controlId = 0);
    // Reads the catalogue (the data folder's file, or `path` when given) and
    // shows one row per instrument; the top row is selected. The number read.
    int Fill(const std::string& path = {});
    // Selects the first row of the instrument with this entry and name;
    // false (selection unchanged) when none.
    bool SelectMatching(const PercussionInstrument& instrument);
    const PercussionInstrument& At(int index) const { return list_.At(index); }
    const PercussionInstrumentList& List() const { return list_; }
    // The index of the selected row's instrument; -1 when none is selected.
    int SelectedIndex() const;

private:
    PercussionInstrumentList list_;
};

class PercussionStaveMap : public QWidget {
public:
    static constexpr int kStep = 7; // pixels between a line and the next space

    // `lines` is the stave's line count (1..5); `instruments` name the places.
    PercussionStaveMap(const PercussionMap& map, int lines, const PercussionInstrumentList& instruments,
        QWidget* parent = nullptr, int controlId = 0);

    // Lays out the name columns for the present size and recentres.
    void Layout();
    void SetCentre(int place);
    int Centre() const { return centre_; }
    // The centre places the dialog's scroll bar may take.
    int CentreLow() const;
    int CentreHigh() const;
    void ScrollTo(int place);
    // A click at the point (client coordinates): the place of the name column
    // under it becomes current (places beyond -16..15 are ignored). True on a hit.
    bool HitTest(QPoint point);
    // Moves the current place by `step`; 0 when it stays.
    int MoveBy(int step);
    int StepUp() { return MoveBy(2); }
    int StepDown() { return MoveBy(-2); }
    int ToLineColumn();
    int ToSpaceColumn();
    bool EnsureVisible(int place);
    bool IsLine(int place) const { return ((place + lines_) & 1) != 0; }

    int Current() const { return current_; }
    const PercussionEntry& CurrentEntry() const;
    void SetCurrentEntry(const PercussionEntry& entry);
    void ClearAll();
    const PercussionMap& Map() const { return map_; }
    PercussionMap& MutableMap() { return map_; }
    int Lines() const { return lines_; }
    // Called after a click picked a place.
    std::function<void()> onPicked;

    // Geometry (client coordinates) for tests and drawing.
    int PlaceY(int place) const { return centreY_ - place * kStep; }
    int LineNameX() const { return lineNameX_; }
    int SpaceNameX() const { return spaceNameX_; }
    int StaveRight() const { return staveRight_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect MarkerSquare(int place) const;

    PercussionMap map_;
    const PercussionInstrumentList& instruments_;
    int lines_ = 5;
    int visible_ = 15;
    int centre_ = 0;
    int centreY_ = 0;
    int staveLeft_ = 0;
    int staveRight_ = -1;
    int lineNameX_ = 0;
    int spaceNameX_ = 0;
    QSize nameSize_;
    int current_ = 0;
};
