// Print properties: the word that decides on which staves and in which parts
// an item is printed, and the dialogs that edit it. CPrintPropertiesDlg is
// the base layout (part and stave conditions, the default-properties box,
// optionally "&Advanced >>" and "&Reset"); CHideShowDlg ("Hide/show item on
// printer") adds the item line, "&Show", "&Hide" and the "Apply to..." scope.
// User-interface thread only.
#pragma once

#include "notation/model/note.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

// Bits of the print-properties word.
inline constexpr std::uint32_t kPrintStaveMask = 0x3; // 0 any, 1 subsystem, 2 score, 3 none
inline constexpr std::uint32_t kPrintFirstPartOnly = 0x4;
inline constexpr std::uint32_t kPrintDefault = 0x2000;
inline constexpr std::uint32_t kPrintDefaultUnknown = 0x4000;
// On a result: the default box was left undetermined (also the Cancel
// result); the caller changes nothing.
inline constexpr std::uint32_t kPrintNoChange = 0x8000;

// The item word of a block of items is the null item (kNullItem).
bool ItemIsNull(const std::uint32_t* item);

// What the dialog needs to know of the item (filled by the caller from the
// item at the caret; ignored for a block).
struct PrintItemInfo {
    std::uint32_t item = kNullItem;
    std::string description; // the "Item:" line
    bool hasPrintScope = false; // "Apply to..." makes sense for it
    std::uint32_t defaultProperties = 0; // its kind's default print properties
};

class CPrintPropertiesDlg : public QDialog {
public:
    static constexpr int kAnyPart = 1321;
    static constexpr int kFirstPart = 1322;
    static constexpr int kAnyStave = 1323;
    static constexpr int kScore = 1324;
    static constexpr int kSubsystem = 1325;
    static constexpr int kNoStaves = 1326;
    static constexpr int kDefault = 1329;
    static constexpr int kAdvanced = 1330;
    static constexpr int kReset = 1331;

    // `advanced` adds "&Advanced >>" and "&Reset".
    CPrintPropertiesDlg(const PrintItemInfo& item, std::uint32_t word, bool advanced, QWidget* parent = nullptr);

    // The word the controls make (valid after OK; 0x8000 after Cancel).
    std::uint32_t Result() const { return result_; }
    // The word the controls make now.
    std::uint32_t ControlsWord() const;
    // The controls show the word.
    void ShowWord(std::uint32_t word);
    void accept() override;
    void reject() override;

    // Expanded (advanced) layout, kept for the process.
    static bool& Expanded();

protected:
    void Open();
    void UpdateEnabling();
    void Relayout();
    bool IsBlock() const { return ItemIsNull(&item_.item); }
    QPushButton* OkButton() const { return ok_; }

    PrintItemInfo item_;
    std::uint32_t word_;
    std::uint32_t initial_;
    std::uint32_t result_ = kPrintNoChange;

private:
    void OnRadio();
    void OnDefaultClicked();

    QWidget* base_ = nullptr;
    QButtonGroup* parts_ = nullptr;
    QButtonGroup* staves_ = nullptr;
    QCheckBox* default_ = nullptr;
    QPushButton* advanced_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* ok_ = nullptr;
    int fullWidth_ = 0;
    int collapsedWidth_ = 0;
};

class CHideShowDlg : public CPrintPropertiesDlg {
public:
    static constexpr int kShow = 1333;
    static constexpr int kHide = 1334;
    static constexpr int kAllItems = 1026; // ..1029
    static constexpr int kItemLine = 1310;

    CHideShowDlg(const PrintItemInfo& item, std::uint32_t word, QWidget* parent = nullptr);
    // 0 all items, 1 all except rests, 2 bar lines and time signatures,
    // 3 repeat chord symbols.
    int Scope() const { return scope_; }
    void accept() override;

    // The last "Apply to..." choice, kept for the process.
    static int& LastScope();

private:
    QButtonGroup* apply_ = nullptr;
    int scope_ = 0;
};

struct HideShowResult {
    std::uint32_t word = kPrintNoChange; // kPrintNoChange: change nothing
    int scope = 0;
};

// Runs "Hide/show item on printer" on the item (or a block) and its word.
HideShowResult RunHideShow(const PrintItemInfo& item, std::uint32_t word, QWidget* parent = nullptr);
