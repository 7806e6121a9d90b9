// BarlinePropertiesDialog: "Barline properties" of one bar line: style,
// numbering, jump mark ("Redirection:") and the closed end of a volta
// bracket. Also the bar-line word accessors the rest of the program uses.
// User-interface thread.
#pragma once

#include "notation/model/item_info.h"
#include "notation/model/itm.h"
#include "notation/model/note.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;

// Bar-line word (kind 14) accessors.
int ItemIsRepeatEndBarline(const NOTE* word);
int ItemIsRepeatStartBarline(const NOTE* word);
int ItemBarlineStyle(const NOTE* word);
void ItemSetBarlineStyle(NOTE* word, int style);
void ItemSetBarlineDrn(NOTE* word, int drn);
int BarInfoBrktS(const ItemInfo* info);

// The jump-mark name of a `drn` value ("[None]", "Coda" ...; empty for 15).
const char* JumpMarkName(int drn);

// The checks a new jump mark must pass against the score's other repeat
// marks. Each shows its own messages with `parent` and returns false to keep
// the dialog open. The score's repeat-mark record lives with the caller's
// implementation, which keeps any changes it makes for OK.
class RepeatMarkChecks {
public:
    virtual ~RepeatMarkChecks() = default;
    // Coda and to-coda marks must stand under the same time signature.
    virtual bool TimeCheck(QWidget* parent, int drn) = 0;
    // Marks on other bar lines that the new one moves or removes; asks.
    virtual bool ConsistencyCheck(QWidget* parent, int drn) = 0;
};

class BarlinePropertiesDialog : public QDialog {
public:
    static constexpr int kLine1 = 1310;
    static constexpr int kNumbered = 1035;
    static constexpr int kRedirection = 1246;
    static constexpr int kSingle = 1026;
    static constexpr int kDouble = 1027;
    static constexpr int kFinal = 1028;
    static constexpr int kBracketStart = 1313;
    static constexpr int kBracketEnd = 1314;
    static constexpr int kOpen = 1029;
    static constexpr int kClosed = 1030;

    // `checks` may be null (no repeat-mark checks).
    BarlinePropertiesDialog(const ITM& item, RepeatMarkChecks* checks, QWidget* parent = nullptr);
    void accept() override;
    const NOTE& Word() const { return word_; }
    const ItemInfo& Info() const { return info_; }

private:
    NOTE word_;
    ItemInfo info_;
    RepeatMarkChecks* checks_ = nullptr;
    bool endsBracket_ = false;
    QCheckBox* numbered_ = nullptr;
    QComboBox* redirection_ = nullptr;
    QRadioButton* styles_[3] {};
    QRadioButton* closed_ = nullptr;
};

// Runs the dialog on the bar line; 0 at once when the word is not a bar line
// or the record is missing. On OK copies the word and record back (1).
int RunBarlinePropertiesDialog(ITM* item, RepeatMarkChecks* checks, QWidget* parent);
