// CommandListDlg: "Commands", every named command of the command-name table
// with its current keyboard shortcuts, sorted by name; "&Summary" asks the
// help for the selected command's pop-up. ThingCacheDlg: a diagnostic list
// of the entries of an id-to-text store. User-interface thread only.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QTreeWidget;
class QListWidget;

class CommandListDlg : public QDialog {
public:
    static constexpr int kList = 1140;
    static constexpr int kSummary = 1516;

    // The key texts bound to a command id ("; "-joined; the main frame's
    // shortcut table answers).
    using ShortcutTextOf = std::function<std::string(int commandId)>;
    // The help's context pop-up (help command 8) for help data 0x10000 + id.
    using HelpCall = std::function<void(std::uint32_t data, int command)>;

    CommandListDlg(ShortcutTextOf shortcuts, HelpCall help, QWidget* parent = nullptr);

    // One row per named entry (name, shortcuts; item data the entry's index).
    void Fill();
    // The help pop-up for the selected row.
    void OnSummary();
    QTreeWidget* List() const { return list_; }

private:
    ShortcutTextOf shortcuts_;
    HelpCall help_;
    QTreeWidget* list_ = nullptr;
};

class ThingCacheDlg : public QDialog {
public:
    static constexpr int kList = 1140;

    // The store's entries (id, text) in id order.
    ThingCacheDlg(std::vector<std::pair<std::uint32_t, std::string>> entries, const std::string& title,
        QWidget* parent = nullptr);

    // The row of one entry: the id zero-padded to `width` digits, the text's
    // length and its first 15 characters ("..." after longer texts).
    static std::string RowText(std::uint32_t id, const std::string& text, int width);
    // The id width for a store of `count` entries: 2 below 100, 3 below
    // 1000 ... 7 from a million on.
    static int IdWidth(std::size_t count);
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};
