// The page texts' dialogs. CTitlesDlg, "Title to create or edit...": the
// eight page texts (title, composer, reference, the headers and footers of
// the first and the following pages, copyright), each shown shortened, one
// chosen with a radio button; "&Edit..." ends it with the choice, "&Close"
// without. CTextEditorDlg, "Text editor": edits a TextEditRecord (the text
// in a multi-line edit, its font through the font chooser, shown with its
// size, face, style and effects and a sample). Texts are kept in
// Windows-1252; OK refuses a text holding characters that cannot be stored.
// User-interface thread only.
#pragma once

#include "notation/commands/title_commands.h"

#include <QDialog>

#include <cstdint>
#include <functional>

#include <array>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Score;

// The preview of a text in the chooser: at most 16 characters, the cut marked
// with an ellipsis.
std::string TitlePreviewText(const std::string& text);
// The chooser's radio for a block (kind, page), and back.
int TitleRadioOfBlock(int kind, int page);
void TitleBlockOfRadio(int radio, int& kind, int& page);

class CTitlesDlg : public QDialog {
public:
    static constexpr int kRadioCount = 8;
    static constexpr int kFirstRadioIds[kRadioCount] = { 1087, 1088, 1028, 1029, 1030, 1031, 1032, 1033 };
    static constexpr int kPreviewIds[kRadioCount] = { 1153, 1154, 1155, 1156, 1157, 1158, 1159, 1161 };

    CTitlesDlg(const Score& score, int kind, int page, QWidget* parent = nullptr);

    int Choice() const;
    void SetChoice(int radio);
    QString PreviewText(int radio) const;
    QPushButton* EditButton() const { return edit_; }

private:
    std::array<QRadioButton*, kRadioCount> radios_ {};
    std::array<QLabel*, kRadioCount> previews_ {};
    QPushButton* edit_ = nullptr;
};

// Runs the chooser over `parent` starting on (kind, page): true when the
// user chose "&Edit..." (kind and page name the block), false for "&Close".
bool RunTitlesDialog(QWidget* parent, const Score& score, int& kind, int& page);

class CTextEditorDlg : public QDialog {
public:
    static constexpr int kEditId = 1017;
    static constexpr int kFontButtonId = 1018;
    static constexpr int kSizeId = 1019;
    static constexpr int kFaceId = 1020;
    static constexpr int kStyleId = 1021;
    static constexpr int kEffectsId = 1022;
    static constexpr int kStaveSizeId = 1023;
    static constexpr int kSampleId = 1137;
    static constexpr int kHelpId = 1423;
    static constexpr int kSubstitutionsId = 1424;
    // The help context of the text substitutions ("&Substitutions").
    static constexpr std::uint32_t kSubstitutionsHelp = 206625;

    // `help` shows a help context (0: the program's help as the frame shows
    // it); without it the two help buttons are disabled.
    CTextEditorDlg(
        TextEditRecord& record, QWidget* parent = nullptr, std::function<void(std::uint32_t)> help = {});

    // The record takes the edit's text; a text with characters outside
    // Windows-1252 is refused with a message and the dialog stays open.
    void accept() override;
    void OnFont();

    QPlainTextEdit* Edit() const { return edit_; }
    QString SizeText() const;
    QString FaceText() const;
    QString StyleText() const;
    QString EffectsText() const;

private:
    void RefreshFont(int pointSize10);

    TextEditRecord& record_;
    std::function<void(std::uint32_t)> help_;
    QPlainTextEdit* edit_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* face_ = nullptr;
    QLabel* style_ = nullptr;
    QLabel* effects_ = nullptr;
    QLabel* sample_ = nullptr;
};

// Runs the text editor on the record over `parent`: true for OK.
bool RunTextEditorDialog(
    QWidget* parent, TextEditRecord& record, std::function<void(std::uint32_t)> help = {});
