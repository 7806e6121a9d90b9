// TemplateComboBox: the choice of a score template (a ".sxt" file in the
// templates folder) or none (" <None> ", whose leading blank sorts it first
// and marks no template). The last choice is kept in the profile section
// "persistence" under a value name the owner chooses; a remembered file
// that no longer exists falls back to " <None> ". User-interface thread.
#pragma once

#include <QComboBox>

#include <string>

class TemplateComboBox : public QComboBox {
public:
    static constexpr char kNoneText[] = " <None> ";
    static constexpr char kSection[] = "persistence";

    // `folder` empty: the application's templates folder (folder slot 2).
    explicit TemplateComboBox(std::string valueName, QWidget* parent = nullptr, int controlId = 0,
        std::string folder = {});

    // Adds every "*.sxt" file of the folder and, when there was one, the
    // none text, sorted, and selects the remembered choice. The number of
    // items added (0: the list stays empty, nothing selected).
    int Fill();
    // Selects the remembered name (the none text when missing or when the
    // file is gone), or the first item when no item matches; the index.
    int SelectRemembered();
    // The selected item's text; the none text when nothing is selected.
    std::string SelectedText() const;
    // folder/name of the selection; empty for the none text or an empty text.
    std::string SelectedPath() const;
    // Stores SelectedText under the value name (an empty text removes it).
    void Remember() const;
    const std::string& Folder() const { return folder_; }

private:
    std::string valueName_;
    std::string folder_;
};
