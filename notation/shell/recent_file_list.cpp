/*
 * Keeps recent paths newest first, without duplicates, stores them in the profile under numbered
 * keys, and shows them as menu commands. Add and Remove change just the list in memory; Save and
 * UpdateMenu must follow for the profile and the menu to show it.
 */
#include "notation/shell/recent_file_list.h"

#include "platform/profile/profile.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <filesystem>

namespace {
constexpr char kRecentSection[] = "Recent File List";

std::string Key(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}
} // namespace

void RecentFileList::Load()
{
    entries_.clear();
    // Empty and repeated entries are skipped, so File1 and File3 without a File2 load as positions
    // 0 and 1.
    for (std::size_t i = 0; i < size_; ++i) {
        const std::string path = GetProfileString(kRecentSection, Key(i), "");
        if (!path.empty() && std::find(entries_.begin(), entries_.end(), path) == entries_.end())
            entries_.push_back(path);
    }
}

bool RecentFileList::Save() const
{
    // Each write or delete stands before "&& ok", so one failure does not stop the later keys from
    // being handled. Keys past the end of the list are deleted, or removed files would return on
    // the next Load.
    bool ok = true;
    for (std::size_t i = 0; i < size_; ++i) {
        if (i < entries_.size())
            ok = WriteProfileString(kRecentSection, Key(i), entries_[i]) && ok;
        else if (DefaultProfile() != nullptr && DefaultProfile()->HasProfileEntry(kRecentSection, Key(i)))
            ok = DefaultProfile()->DeleteProfileEntry(kRecentSection, Key(i)) && ok;
    }
    return ok;
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty() || size_ == 0)
        return;
    // Erasing first turns a known path into a move: adding C to A, B, C gives C, A, B and drops
    // nothing.
    std::erase(entries_, path);
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > size_)
        entries_.resize(size_);
}

void RecentFileList::Remove(std::size_t index)
{
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string RecentFileList::MenuText(std::size_t index) const
{
    if (index >= entries_.size())
        return std::string();
    std::string name = std::filesystem::path(entries_[index]).filename().string();
    // A '&' in a file name shows as itself, not as a mnemonic.
    std::string escaped;
    for (const char c : name) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    // Position 0 with "a&b" gives "&1 a&&b", the digit being the mnemonic.
    return "&" + std::to_string(index + 1) + " " + escaped;
}

void RecentFileList::UpdateMenu(QMenu* menu, CommandActions& actions) const
{
    if (menu == nullptr)
        return;
    QAction* first = nullptr;
    // actions() returns a list by value, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop. The first entry stays as the anchor for the others. Cleared
    // ids reach kFirstCommand + 15, which covers a list of up to 16 files.
    for (QAction* a : menu->actions()) {
        const UINT id = CommandIdOf(a);
        if (id == kFirstCommand)
            first = a;
        else if (id > kFirstCommand && id < kFirstCommand + 16)
            delete a;
    }
    if (first == nullptr)
        return;
    if (entries_.empty()) {
        first->setText(QStringLiteral("Recent file"));
        first->setEnabled(false);
        return;
    }
    first->setText(QStringFromCp1252(MenuText(0)));
    first->setEnabled(true);
    const QList<QAction*> all = menu->actions();
    const qsizetype at = all.indexOf(first);
    // Taken after the deletions, so it cannot point to a deleted entry. Inserting each file before
    // this same action keeps them in list order; null appends them at the menu's end.
    QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        QAction* a = actions.Create(kFirstCommand + static_cast<UINT>(i), MenuText(i), menu);
        menu->insertAction(before, a);
    }
}
