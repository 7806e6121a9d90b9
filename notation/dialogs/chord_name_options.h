// CChordNameOptionsDlg: "Chord name options", how chord symbols spell their
// chord classes ("^7" or "^" or "maj7", "o" or "dim", "-5" or "b5" ...),
// with eight example buttons drawn live in the style being edited. The
// style word's fields are decoded into one choice per chord class and
// encoded back after every click. User-interface thread only.
#pragma once

#include "notation/dialogs/owner_draw_button.h"
#include "notation/model/chord_style.h"
#include "notation/model/note.h"

#include <QDialog>

#include <array>
#include <map>
#include <vector>

class QAbstractButton;
class QCheckBox;

// One choice per chord class.
struct ChordNameForms {
    int maj7 = 0; // 0 "^7", 1 "^", 2 "maj7"
    int dim = 0; // 0 "o", 1 "dim"
    bool dim7 = true; // "(7)"
    int dim5th = 0; // 0 "-5", 1 "b5"
    int halfDim = 0; // 0 "*7", 1 "*", 2 "m7b5"
    int aug = 0; // 0 "+", 1 "aug"
    int aug5th = 0; // 0 "+5", 1 "#5"
    int min9th = 0; // 0 "-9", 1 "b9"
    int aug9th = 0; // 0 "+9", 1 "#9"
};
ChordNameForms DecodeChordStyle(ChordStyle style);
// Rewrites each field of `style` from the choices (other bits kept).
ChordStyle EncodeChordStyle(ChordStyle style, const ChordNameForms& forms);

class ChordExampleButton : public OwnerDrawButton {
public:
    ChordExampleButton(const ChordStyle* style, std::vector<NOTE> examples, QWidget* parent, int controlId);
    // The examples side by side in the style, button-text on button face,
    // in a sunken frame.
    void DrawItem(const OwnerDrawItem& item, bool focused) override;
    const std::vector<NOTE>& Examples() const { return examples_; }

private:
    const ChordStyle* style_;
    std::vector<NOTE> examples_;
};

class CChordNameOptionsDlg : public QDialog {
public:
    static constexpr int kDim7Check = 1471;
    static constexpr int kFirstExample = 1490;

    explicit CChordNameOptionsDlg(ChordStyle style, QWidget* parent = nullptr);
    // Reads the buttons, encodes the word and repaints the examples.
    void OnOption();
    void accept() override;
    ChordStyle Style() const { return style_; }
    QAbstractButton* Button(int id) const;
    ChordExampleButton* Example(int i) const { return examples_.at(static_cast<std::size_t>(i)); }

private:
    void ShowForms(const ChordNameForms& forms);
    ChordNameForms ReadForms() const;

    ChordStyle style_ = 0x1101010;
    std::map<int, QAbstractButton*> buttons_;
    std::array<ChordExampleButton*, 8> examples_ {};
};

// Runs the dialog; on OK writes the edited style back and returns 1, else 0.
int RunChordNameOptions(ChordStyle& style, QWidget* parent);
