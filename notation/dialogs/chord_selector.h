// CChordSelectorDlg: "Chord selector", one chord symbol built from buttons:
// the root letter with its accidental, a chord type, and single elements
// (third, fifth, sixth or seventh, ninth, eleventh, thirteenth,
// suspension). It edits a copy of the chord-symbol word, shown live in a
// chord display in the score's chord style and in the key in force; every
// change is normalised (a minor chord never keeps an augmented fifth).
// Escape cancels. The bold choice is kept in the application settings
// (show option 0x2000). User-interface thread only.
#pragma once

#include "notation/dialogs/picture_buttons.h"
#include "notation/model/app_settings.h"
#include "notation/model/key.h"
#include "notation/model/note.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QPushButton;

// The readers of the chord-symbol word's fields.
unsigned ChordWordN3(const NOTE* word);
unsigned ChordWordN5(const NOTE* word);
unsigned ChordWordN67(const NOTE* word);
unsigned ChordWordN9(const NOTE* word);
unsigned ChordWordN11(const NOTE* word);
unsigned ChordWordN13(const NOTE* word);
unsigned ChordWordSus(const NOTE* word);

class ChordLabelButton;

// The code string of root button `letter` (0 = A .. 6 = G): the letter and
// the accidental it takes in the key for the root accidental setting `acc`
// (0 as in the key, 1 raised, 2 lowered), as the button shows them.
std::string RootButtonCode(KEY key, int letter, unsigned acc);

class CChordSelectorDlg : public QDialog {
public:
    static constexpr int kFirstRoot = 1026; // A .. G: 1026 .. 1032
    static constexpr int kRaise = 1467;
    static constexpr int kLower = 1468;
    static constexpr int kDisplay = 1470;
    static constexpr int kBold = 1471;
    static constexpr int kStyleOptions = 1489;
    static constexpr int kHalfDiminished = 1473; // the half-diminished seventh type
    static constexpr std::uint32_t kBoldOption = 0x2000;

    // `settings` (may be null) gives the bold flag and takes it on OK;
    // `writePreferences` stores the settings; `editStyle` runs the chord name
    // options and gives the new style (none when cancelled).
    CChordSelectorDlg(NOTE word, KEY key, ChordStyle style, AppSettings* settings, QWidget* parent = nullptr);

    // A chord button's command (the button's check state already changed).
    void OnButton(int id);
    // Normalises, shows the word and sets every button from it.
    void Refresh(NOTE word);
    NOTE Word() const { return display_->chord.word; }
    int RootLetter() const { return rootLetter_; }
    int Bold() const { return bold_; }
    QAbstractButton* Button(int id) const;
    // Typed '+', '-', '>' and Ctrl+B; true when consumed.
    bool OnTypedKey(int key, bool ctrl);
    void accept() override;

    std::function<void()> writePreferences;
    std::function<bool(ChordStyle& style)> editStyle;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* AddButton(int id, const char* caption, QWidget* parent);
    ChordLabelButton* Label(int id) const;

    SymbolButton* display_ = nullptr;
    AppSettings* settings_ = nullptr;
    std::map<int, QPushButton*> buttons_;
    int rootLetter_ = -1;
    int bold_ = 0;
};

// Runs the selector on the word; on OK the word takes the edited chord and
// `bold` the bold flag; 1 for OK, 0 for Cancel.
int RunChordSelector(NOTE& word, KEY key, ChordStyle style, int& bold, AppSettings* settings, QWidget* parent,
    std::function<void()> writePreferences = {});
