/*
 * Reads and writes program settings in an INI file and keeps a copy of its values in memory.
 * Member reads and writes take the object's mutex and call Refresh, which reloads the values when
 * the file's stamp differs. A changed value then goes through Commit, which calls Store at once or
 * leaves it to the outermost EndBatch. Store merges the pending changes into the file's current
 * values and writes the result. Commit and Store expect the mutex to be held, since it is not
 * recursive. The free functions at the end forward to one process-wide profile.
 */
#include "platform/profile/profile.h"

#include "platform/core/cp1252.h"

#include "platform/core/safe_file.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdlib>
#include <sys/stat.h>
#include <filesystem>

namespace {
// Goes through UTF-8 because fromStdString decodes its input as UTF-8; a raw Windows-1252 byte
// such as 0xE9 would not come through as a letter.
QString ToQt(std::string_view cp1252)
{
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

// The key of section/entry. QSettings reads '/' and '\' as group
// separators; sections and entries of the programs contain neither.
QString Key(std::string_view section, std::string_view entry)
{
    return ToQt(section) + QLatin1Char('/') + ToQt(entry);
}

std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over like an unset one, since it would make the file's place
    // depend on the working directory.
    if (xdg != nullptr && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}
} // namespace

Profile::Profile(std::string_view company, std::string_view program)
    : Profile(ConfigHome() + "/" + Cp1252ToUtf8(company) + "/" + Cp1252ToUtf8(program) + ".ini")
{
}

// The values in memory, keyed as QSettings keys them, with this object's
// changes not yet stored. The file is read again whenever another writer (the
// import plug-in's profile, another copy of the program) changed it, and a
// store writes that file's values with this object's changes.
struct Profile::Values {
    QMap<QString, QVariant> map;
    // A key is in `changed` or in `removed`, not in both: Set and Remove each take it out of the
    // other one. Refresh relies on this when it applies the two in turn.
    QMap<QString, QVariant> changed; // set since the last store
    QSet<QString> removed; // removed since the last store
    // What identifies one state of the file. A difference in one field is enough to read the file
    // again, so a replacement of equal size still shows through its inode or its time.
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t changedNs = 0;
        bool operator==(const Stamp&) const = default;
    } stamp;

    // stat follows links, so the stamp is that of the file a link leads to. When stat fails, the
    // result equals a default Stamp, which stands for a missing file.
    static Stamp StampOf(const std::string& path)
    {
        Stamp now;
        struct stat st { };
        if (::stat(path.c_str(), &st) == 0) {
            now.exists = true;
            now.device = st.st_dev;
            now.inode = st.st_ino;
            now.size = st.st_size;
            // Whole nanoseconds in one number: 2 s and 5 ns give 2'000'000'005.
            now.changedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        }
        return now;
    }
    // Reads the file again when it changed since it was last read or written.
    void Refresh(const std::string& path)
    {
        const Stamp now = StampOf(path);
        // A new object starts with the default stamp, so a file that does not exist yet counts as
        // unchanged and the map stays empty.
        if (now == stamp)
            return;
        stamp = now;
        map.clear();
        if (now.exists) {
            const QSettings file(QString::fromStdString(path), QSettings::IniFormat);
            for (const QString& key : file.allKeys())
                map.insert(key, file.value(key));
        }
        // The pending changes go on top of what the file holds. With Zoom=5 pending, a file
        // another writer changed to Zoom=3 and Tip=1 gives Zoom=5 and Tip=1 in memory.
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            map.insert(it.key(), it.value());
        for (const QString& key : removed)
            map.remove(key);
    }
    // Sets key to value; false when it held that value already.
    bool Set(const QString& key, const QVariant& value)
    {
        const auto it = map.constFind(key);
        // The type is compared as well, so a text and a byte array with the same characters count
        // as different values.
        if (it != map.cend() && it->typeId() == value.typeId() && *it == value)
            return false;
        map.insert(key, value);
        changed.insert(key, value);
        removed.remove(key);
        return true;
    }
    // Removes the keys `match` takes; false when there was none.
    template<typename Match> bool Remove(Match match)
    {
        bool any = false;
        for (auto it = map.begin(); it != map.end();) {
            if (match(it.key())) {
                // The key is remembered even though it leaves the map; otherwise the next Refresh
                // of a changed file would bring it back.
                removed.insert(it.key());
                changed.remove(it.key());
                // erase returns the following element, so the iterator moves on without the
                // increment of the other branch.
                it = map.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
        return any;
    }
};

Profile::Profile(std::string_view path)
    : path_(path)
    , values_(std::make_unique<Values>())
{
    values_->Refresh(path_);
}

// Defined here, where Values is complete, because unique_ptr needs the full type to delete it.
// Changes still held by an open batch are not stored on destruction.
Profile::~Profile() = default;

bool Profile::Commit()
{
    // Set before the batch test, so that EndBatch knows there is something to store. It stays set
    // when Store fails, and the next write or EndBatch then tries again.
    dirty_ = true;
    return batch_ > 0 || Store();
}

// The file is laid out by QSettings (its escapes, as every earlier version
// wrote and read it) in a private scratch folder, and then written in place
// of the profile through the safe writer.
bool Profile::Store()
{
    // Takes in what another writer stored since the last look, so that writing the whole map does
    // not drop those values.
    values_->Refresh(path_);
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString staged = scratch.filePath(QStringLiteral("profile.ini"));
    {
        // The inner scope ends the QSettings object before its file is read back; sync comes first
        // so that status can report a failed write.
        QSettings layout(staged, QSettings::IniFormat);
        for (auto it = values_->map.cbegin(); it != values_->map.cend(); ++it)
            layout.setValue(it.key(), it.value());
        layout.sync();
        if (layout.status() != QSettings::NoError)
            return false;
    }
    QFile file(staged);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    std::error_code error;
    // The folder is that of the link's target, which may differ from the folder of the link
    // itself.
    const std::filesystem::path folder = std::filesystem::path(FollowSymbolicLinks(path_)).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    // On failure the pending changes and dirty_ stay as they are, so nothing is lost from memory.
    if (!WriteFileSafely(path_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return false;
    // Taking the stamp of the file just written spares the next Refresh from reading back this
    // object's own values.
    values_->stamp = Values::StampOf(path_);
    values_->changed.clear();
    values_->removed.clear();
    dirty_ = false;
    ++stores_;
    return true;
}

unsigned Profile::StoreCount() const
{
    std::lock_guard lock(mutex_);
    return stores_;
}

void Profile::BeginBatch()
{
    std::lock_guard lock(mutex_);
    ++batch_;
}

bool Profile::EndBatch()
{
    std::lock_guard lock(mutex_);
    // Batches nest by counting: after two BeginBatch calls the first EndBatch lowers the count
    // from 2 to 1 and returns true, and the second reaches 0 and stores. Without an open batch the
    // count stays at 0.
    if (batch_ > 0 && --batch_ > 0)
        return true;
    return !dirty_ || Store();
}

int Profile::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    const QVariant v = values_->map.value(Key(section, entry));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    // The whole text must be a number once the blanks around it are gone: " 12 " gives 12, while
    // "12abc" gives the default.
    const int value = v.toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

std::string Profile::GetProfileString(
    std::string_view section, std::string_view entry, std::string_view defaultValue) const
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    const QVariant v = values_->map.value(Key(section, entry));
    // Validity tells a missing entry from an empty one: a stored empty text is returned as such,
    // not replaced by the default.
    if (!v.isValid())
        return std::string(defaultValue);
    return Utf8ToCp1252(v.toString().toStdString());
}

bool Profile::GetProfileBinary(
    std::string_view section, std::string_view entry, std::vector<std::uint8_t>& out) const
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    out.clear();
    const QVariant v = values_->map.value(Key(section, entry));
    if (!v.isValid())
        return false;
    const QByteArray bytes = v.toByteArray();
    out.assign(bytes.begin(), bytes.end());
    return true;
}


bool Profile::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    // Kept as the text the file holds, so that rewriting a value read from
    // the file counts as no change.
    return (!values_->Set(Key(section, entry), QString::number(value)) && !dirty_) || Commit();
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value)
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    // Returns true without touching the file when the value is the same and nothing is pending.
    // With changes left from a failed store, even an unchanged value leads to Commit and so to
    // another try.
    return (!values_->Set(Key(section, entry), ToQt(value)) && !dirty_) || Commit();
}

bool Profile::WriteProfileBinary(
    std::string_view section, std::string_view entry, std::span<const std::uint8_t> value)
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    const QByteArray bytes(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size()));
    return (!values_->Set(Key(section, entry), bytes) && !dirty_) || Commit();
}

bool Profile::DeleteProfileEntry(std::string_view section, std::string_view entry)
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    const QString key = Key(section, entry);
    return (!values_->Remove([&](const QString& k) { return k == key; }) && !dirty_) || Commit();
}

bool Profile::DeleteProfileSection(std::string_view section)
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    // The slash ends the section's name, so deleting "Tip" leaves the entries of "Tips" alone.
    const QString prefix = ToQt(section) + QLatin1Char('/');
    const bool removed = values_->Remove([&](const QString& k) { return k.startsWith(prefix); });
    return (!removed && !dirty_) || Commit();
}

bool Profile::HasProfileEntry(std::string_view section, std::string_view entry) const
{
    std::lock_guard lock(mutex_);
    values_->Refresh(path_);
    return values_->map.contains(Key(section, entry));
}

// Keeps the pointer, so that the destructor ends the batch on the same profile even if the default
// is replaced meanwhile.
ProfileBatch::ProfileBatch()
    : profile_(DefaultProfile())
{
    if (profile_ != nullptr)
        profile_->BeginBatch();
}

ProfileBatch::~ProfileBatch()
{
    // The result is dropped here; after a failed store the changes stay pending in the profile.
    if (profile_ != nullptr)
        profile_->EndBatch();
}

// ---- The process-wide default ------------------------------------------------------
namespace {
// Guards the pointer and the retired list, not the profile's values, which have a mutex of their
// own.
std::mutex g_defaultMutex;
std::unique_ptr<Profile> g_default;
} // namespace

void SetDefaultProfile(std::string_view company, std::string_view program)
{
    // Built before the lock is taken, so other threads asking for the default do not wait while
    // the file is read.
    auto profile = std::make_unique<Profile>(company, program);
    std::lock_guard lock(g_defaultMutex);
    // The old profile is kept alive: callers may still hold its pointer.
    static std::vector<std::unique_ptr<Profile>> retired;
    if (g_default)
        retired.push_back(std::move(g_default));
    g_default = std::move(profile);
}

Profile* DefaultProfile()
{
    std::lock_guard lock(g_defaultMutex);
    return g_default.get();
}

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue)
{
    Profile* p = DefaultProfile();
    return p != nullptr ? p->GetProfileInt(section, entry, defaultValue) : defaultValue;
}

std::string GetProfileString(std::string_view section, std::string_view entry, std::string_view defaultValue)
{
    Profile* p = DefaultProfile();
    return p != nullptr ? p->GetProfileString(section, entry, defaultValue) : std::string(defaultValue);
}

bool GetProfileBinary(std::string_view section, std::string_view entry, std::vector<std::uint8_t>& out)
{
    Profile* p = DefaultProfile();
    // Cleared here too, so that `out` is empty even when there is no default profile.
    out.clear();
    return p != nullptr && p->GetProfileBinary(section, entry, out);
}

bool WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    Profile* p = DefaultProfile();
    return p != nullptr && p->WriteProfileInt(section, entry, value);
}

bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value)
{
    Profile* p = DefaultProfile();
    return p != nullptr && p->WriteProfileString(section, entry, value);
}

bool WriteProfileBinary(std::string_view section, std::string_view entry, std::span<const std::uint8_t> value)
{
    Profile* p = DefaultProfile();
    return p != nullptr && p->WriteProfileBinary(section, entry, value);
}
