// Small dialogs that ask for a number or a choice: "Go to bar", "Insert
// bars", "Add lyric line", "Copy printer image" and "Extract parts". Each
// writes its results back only on OK. Remembered for the rest of the run:
// the fill choice of Insert bars, the page of Copy printer image and the two
// options of Extract parts. User-interface thread only.
#pragma once

#include "notation/dialogs/spin_displays.h"
#include "notation/score/score_structure.h"
#include "notation/model/timesig.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class StavePartList;
class TemplateComboBox;

// The values the dialogs keep between uses in one run.
struct BarPagePartMemory {
    int insertFill = 0; // 1 rests, 0 hidden rests
    int copyPage = 0; // zero-based
    bool removeSpaces = true;
    bool hideLabels = true;
};
BarPagePartMemory& RememberedBarPagePart();

class CGoToBarDlg : public QDialog {
public:
    static constexpr int kEdit = 1037;
    static constexpr int kSpin = 1164;
    CGoToBarDlg(int bar, int barCount, QWidget* parent = nullptr);
    void accept() override;
    int bar = 1;

private:
    QLineEdit* edit_ = nullptr;
};

class CInsertBarsDlg : public QDialog {
public:
    static constexpr int kEdit = 1035;
    static constexpr int kSpin = 1036;
    static constexpr int kRests = 1026;
    static constexpr int kHiddenRests = 1027;
    CInsertBarsDlg(int count, const TIMESIG& time, QWidget* parent = nullptr);
    void accept() override;
    int count = 1;
    int fill = 0;
    TIMESIG time;

private:
    QLineEdit* edit_ = nullptr;
    QRadioButton* rests_ = nullptr;
    NumeratorDisplay* numerator_ = nullptr;
    DenominatorDisplay* denominator_ = nullptr;
};

class CCopyPrinterImageDlg : public QDialog {
public:
    static constexpr int kEdit = 1387;
    static constexpr int kSpin = 1388;
    CCopyPrinterImageDlg(int pageCount, QWidget* parent = nullptr);
    // Refuses pages outside 1..100 and pages the score does not have.
    void accept() override;
    int page = 0; // zero-based

private:
    int pageCount_ = 1;
    QLineEdit* edit_ = nullptr;
};

class CExtractPartsDlg : public QDialog {
public:
    static constexpr int kList = 1383;
    static constexpr int kTemplate = 1380;
    static constexpr int kRemoveSpaces = 1385;
    static constexpr int kHideLabels = 1151;
    CExtractPartsDlg(const ScoreStructure& structure, QWidget* parent = nullptr, std::string templatesFolder = {});
    void accept() override;
    StavePartList* List() const { return list_; }
    std::string templatePath;
    bool removeSpaces = true;
    bool hideLabels = true;

private:
    void UpdateOk();

    StavePartList* list_ = nullptr;
    TemplateComboBox* template_ = nullptr;
    QCheckBox* removeSpaces_ = nullptr;
    QCheckBox* hideLabels_ = nullptr;
    QPushButton* ok_ = nullptr;
};

int RunGoToBarDialog(QWidget* parent, int& bar, int barCount);
int RunInsertBarsDialog(QWidget* parent, int& count, int& fill, TIMESIG& time);
// 1 above the stave, 0 below, 2 cancelled.
int AskLyricLinePlace(const ScoreStructure& structure, int stave, QWidget* parent);
int RunCopyPrinterImageDialog(QWidget* parent, int pageCount, int& page);
// On OK: the parts not chosen get complemented stave ids in `structure`,
// labels hidden or shown, the template path and the spaces flag stored; 1.
// The part flags are recomputed in every case.
int RunExtractPartsDialog(ScoreStructure& structure, std::string& templatePath, bool& removeSpaces, QWidget* parent,
    std::string templatesFolder = {});
