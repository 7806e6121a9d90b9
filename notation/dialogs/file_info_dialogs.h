// Two read-only views of a score's texts. CTextIndexDlg, "Index of text
// items": one line per entry of the score's string pool with its id, its
// use count and its text, in a sorted list under the header " ID\tCount\tText";
// only OK closes it. CFilePropertiesDlg, "Properties": the file's path, its
// copyright message, format version, the program version that saved it,
// title, composer and reference, each with its stand-in text when empty.
// User-interface thread only.
#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class Score;
class StringPool;

class CTextIndexDlg : public QDialog {
public:
    static constexpr int kListId = 1024;

    explicit CTextIndexDlg(const StringPool& pool, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    // Escape does not close the index.
    void reject() override { }

private:
    QListWidget* list_ = nullptr;
};

// The index lines of the pool: "%d\t%d\t%s" (id, use count, text) for every
// entry whose offset lies inside the pool's block, in table order.
std::vector<std::string> TextIndexLines(const StringPool& pool);
// Shows the index of the score's texts; always 0.
int RunTextIndexDialog(const Score& score, QWidget* parent);

// The seven texts of the file properties, as shown.
// The file's path is UTF-8, the score's texts Windows-1252.
struct FileProperties {
    std::string file;
    std::string copyright;
    std::string format;
    std::string created;
    std::string title;
    std::string composer;
    std::string reference;
};
// The properties of a score saved at `path` (empty: never saved).
FileProperties MakeFileProperties(const Score& score, const std::string& path);

class CFilePropertiesDlg : public QDialog {
public:
    // Control ids of the seven texts, in FileProperties order.
    static constexpr std::array<int, 7> kTextIds { 1264, 1126, 1268, 1267, 1263, 1265, 1266 };

    explicit CFilePropertiesDlg(const FileProperties& properties, QWidget* parent = nullptr);
    // The text shown by one of the controls above; empty for another id.
    QString Text(int controlId) const;

private:
    std::array<QLabel*, 7> texts_ {};
};
