// The "Selection properties" sheet: a "General" page describing the selected
// block (its bars and which strands it concerns) and a "Chord" page whose
// three-state "&Bold" box chooses whether the chord symbols in the block are
// made bold. The sheet works on a summary of the block taken by the caller
// and changes nothing itself: the caller applies the chord choice on OK.
// User-interface thread only.
#pragma once

#include "notation/dialogs/property_sheet.h"

#include <QCheckBox>

#include <optional>
#include <string>

class QLabel;

// What the sheet shows of a block selection.
struct SelectionSummary {
    enum class Scope { All, Strand, Stave, None };
    int firstBar = 1; // displayed bar number of the start cursor
    int endBar = 1; // displayed bar number of the end cursor
    // The end cursor stands on a main bar line with no time consumed in its
    // cell: the block really ends with the bar before.
    bool endsOnBarLine = false;
    Scope scope = Scope::All;
    int strand = 0; // current strand (0-based)
    int stave = 0; // current stave (0-based)
    std::string partName; // Windows-1252; empty when the part has no name
    std::string staveName; // Windows-1252; empty when the stave has no name
    // Bold state of the chord symbols: -1 none, 0 none bold, 1 all bold, 2 mixed.
    int chordBold = -1;
};

// The two texts of the General page.
QString SelectedBarsText(const SelectionSummary& s);
QString SelectedStrandsText(const SelectionSummary& s);

class CPpBlocGen : public PropertyPage {
public:
    static constexpr int kStrands = 1473;
    static constexpr int kBars = 1474;
    explicit CPpBlocGen(const SelectionSummary& summary, QWidget* parent = nullptr);
    void OnSetActive() override;

private:
    const SelectionSummary& summary_;
    QLabel* bars_ = nullptr;
    QLabel* strands_ = nullptr;
};

class CPpBlocChord : public PropertyPage {
public:
    static constexpr int kBold = 1471;
    explicit CPpBlocChord(const SelectionSummary& summary, QWidget* parent = nullptr);
    void OnSetActive() override;

    // 0 clear, 1 checked, 2 indeterminate.
    int State() const { return state_; }
    // What the command is to do: 2 when the box was not touched, else its state.
    int Choice() const { return changed_ ? state_ : 2; }
    // One click on the box: 0 -> 1 -> 2 -> 0, skipping 2 when the
    // indeterminate state may not be chosen.
    void Click();

private:
    class BoldBox;
    void Refresh();
    void ShowState();

    const SelectionSummary& summary_;
    BoldBox* box_ = nullptr;
    int state_ = 2;
    bool allowIndeterminate_ = true;
    bool changed_ = false;
    bool initialised_ = false;
};

class CPsPropBloc : public PropertySheet {
public:
    enum { kGeneralPage = 0, kChordPage = 1 };
    CPsPropBloc(const SelectionSummary& summary, const QString& caption, QWidget* parent, int firstPage);
    void accept() override;
    CPpBlocChord* ChordPage() const;

private:
    SelectionSummary summary_;
};

// The page the sheet opens on (remembered for the life of the process).
int& SelectionPropertiesPage();

// Runs the sheet on the summary; on OK gives the chord choice (0 not bold,
// 1 bold, 2 leave the chord symbols as they are), on Cancel none.
std::optional<int> RunSelectionProperties(const SelectionSummary& summary, QWidget* parent = nullptr);
