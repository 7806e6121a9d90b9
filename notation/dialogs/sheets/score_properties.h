// The "Score properties" sheet: a "Score" page with the staves-and-parts tree
// (order, names, default tail direction of each part, hidden stave labels)
// and a "Style" page that joins staves with bar lines and groups them with
// brackets and braces. Both pages edit a working copy of the score's
// structure; the command reads it after OK and applies it.
// User-interface thread only.
#pragma once

#include "notation/dialogs/property_sheet.h"
#include "notation/dialogs/stave_part_tree.h"
#include "notation/score/score_structure.h"

#include <QCheckBox>

#include <cstdint>
#include <optional>
#include <vector>

class CDC;
class QListWidget;
class QRadioButton;

// The state of a three-state box as the Style page computes it.
struct StyleBoxState {
    Qt::CheckState check = Qt::Unchecked;
    bool enabled = false;
    bool operator==(const StyleBoxState&) const = default;
};

// Style page rules on a structure and the selected staves (selected[i] for
// stave i; missing entries count as not selected).
StyleBoxState JoinBoxState(const ScoreStructure& s, const std::vector<bool>& selected);
// {bracket, brace}.
std::pair<StyleBoxState, StyleBoxState> GroupBoxStates(const ScoreStructure& s, const std::vector<bool>& selected);
// Joins (or parts) every pair of adjacent selected staves; false, nothing
// changed, when fewer than two staves are selected.
bool ApplyBarLineJoin(ScoreStructure& s, const std::vector<bool>& selected, bool join);
// Makes each run of selected staves one group of the kind (kStaveBracket or
// kStaveBrace), or takes them out of any group; the stave above a run stops
// continuing into it.
void ApplyGroupKind(ScoreStructure& s, const std::vector<bool>& selected, std::uint32_t kind, bool on);

// Draws the Style page's stave list on a device: per line (rows[i] for
// stave i) the bar-line join marks in the left gutter and the stave name,
// selected lines inverted, the focus frame; then every bracket (blue) and
// brace (green) group over the gutter, under the selection.
void DrawStaveStyleList(CDC& dc, const ScoreStructure& s, const std::vector<CRect>& rows,
    const std::vector<bool>& selected, int focusRow);

// A three-state box that toggles between checked and unchecked when clicked
// (an indeterminate box becomes checked).
class StyleCheckBox : public QCheckBox {
public:
    StyleCheckBox(const QString& text, QWidget* parent);

protected:
    void nextCheckState() override;
};

class CPpScore0 : public PropertyPage {
public:
    static constexpr int kTree = 1296;
    static constexpr int kUp = 1026;
    static constexpr int kCentre = 1027;
    static constexpr int kDown = 1028;
    static constexpr int kHideLabels = 1151;
    static constexpr int kInsert = 1338;
    static constexpr int kDelete = 1339;
    static constexpr int kRename = 1340;
    static constexpr int kReset = 1300;

    CPpScore0(ScoreStructure& working, int& pageIndex, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnKillActive() override;
    StavePartTree* Tree() const { return tree_; }
    // The tree item was selected: radio buttons follow its tail direction.
    void OnSelectItem();
    // A radio button was clicked: 1 up, 3 centre, 0 down.
    void SetTailDirection(int value);
    void Reset();

private:
    ScoreStructure& working_;
    int& pageIndex_;
    StavePartTree* tree_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* centre_ = nullptr;
    QRadioButton* down_ = nullptr;
    QCheckBox* hide_ = nullptr;
    // The remembered item as its place (stave index, part index or -1).
    std::pair<int, int> rememberedItem_ { -1, -1 };
};

class CPpScore1 : public PropertyPage {
public:
    static constexpr int kList = 1140;
    static constexpr int kJoin = 1141;
    static constexpr int kBracket = 1301;
    static constexpr int kBrace = 1302;
    static constexpr int kSelectAll = 1144;
    static constexpr int kSelectNone = 1145;

    CPpScore1(ScoreStructure& working, int& pageIndex, QWidget* parent = nullptr);
    void OnSetActive() override;
    QListWidget* List() const { return list_; }
    std::vector<bool> Selection() const;
    void SelectAll(bool on);
    // Re-evaluates the three boxes from the selection.
    void UpdateBoxes();

private:
    void Fill();
    void OnJoinClicked();
    void OnGroupClicked(std::uint32_t kind, QCheckBox* box);

    ScoreStructure& working_;
    int& pageIndex_;
    QListWidget* list_ = nullptr;
    StyleCheckBox* join_ = nullptr;
    StyleCheckBox* bracket_ = nullptr;
    StyleCheckBox* brace_ = nullptr;
};

class CPsScore : public PropertySheet {
public:
    enum { kScorePage = 0, kStylePage = 1 };
    CPsScore(const ScoreStructure& structure, const QString& caption, QWidget* parent = nullptr);
    const ScoreStructure& Original() const { return original_; }
    const ScoreStructure& Working() const { return working_; }
    CPpScore0* ScorePage() const { return static_cast<CPpScore0*>(Page(kScorePage)); }
    CPpScore1* StylePage() const { return static_cast<CPpScore1*>(Page(kStylePage)); }

private:
    ScoreStructure original_;
    ScoreStructure working_;
};

// The page the sheet opens on (remembered for the life of the process).
int& ScorePropertiesPage();

// Runs the sheet on the structure; the working copy on OK, none on Cancel.
std::optional<ScoreStructure> RunScoreProperties(const ScoreStructure& structure, QWidget* parent = nullptr);

// The third 32-bit word of a record: for a structure its style flags word.
std::uint32_t ObjectThirdWord(const ScoreStructure& s);
