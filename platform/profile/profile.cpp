#include "platform/profile/profile.h"

#include "platform/core/cp1252.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <filesystem>

namespace {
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

Profile::Profile(std::string_view path)
    : path_(path)
    , settings_(std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat))
{
}

Profile::~Profile() = default;

bool Profile::Commit() const
{
    // QSettings writes the whole file through a temporary file and renames it.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

int Profile::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const
{
    std::lock_guard lock(mutex_);
    const QVariant v = settings_->value(Key(section, entry));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const int value = v.toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

std::string Profile::GetProfileString(
    std::string_view section, std::string_view entry, std::string_view defaultValue) const
{
    std::lock_guard lock(mutex_);
    const QVariant v = settings_->value(Key(section, entry));
    if (!v.isValid())
        return std::string(defaultValue);
    return Utf8ToCp1252(v.toString().toStdString());
}

bool Profile::GetProfileBinary(
    std::string_view section, std::string_view entry, std::vector<std::uint8_t>& out) const
{
    std::lock_guard lock(mutex_);
    out.clear();
    const QVariant v = settings_->value(Key(section, entry));
    if (!v.isValid())
        return false;
    const QByteArray bytes = v.toByteArray();
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    std::lock_guard lock(mutex_);
    settings_->setValue(Key(section, entry), value);
    return Commit();
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value)
{
    std::lock_guard lock(mutex_);
    settings_->setValue(Key(section, entry), ToQt(value));
    return Commit();
}

bool Profile::WriteProfileBinary(
    std::string_view section, std::string_view entry, std::span<const std::uint8_t> value)
{
    std::lock_guard lock(mutex_);
    settings_->setValue(Key(section, entry),
        QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
    return Commit();
}

bool Profile::DeleteProfileEntry(std::string_view section, std::string_view entry)
{
    std::lock_guard lock(mutex_);
    settings_->remove(Key(section, entry));
    return Commit();
}

bool Profile::DeleteProfileSection(std::string_view section)
{
    std::lock_guard lock(mutex_);
    settings_->remove(ToQt(section));
    return Commit();
}

bool Profile::HasProfileEntry(std::string_view section, std::string_view entry) const
{
    std::lock_guard lock(mutex_);
    return settings_->contains(Key(section, entry));
}

// ---- The process-wide default ------------------------------------------------------
namespace {
std::mutex g_defaultMutex;
std::unique_ptr<Profile> g_default;
} // namespace

void SetDefaultProfile(std::string_view company, std::string_view program)
{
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
