/*
 * Sorts a path by its prefix into web address, mail address or file and hands it to the matching
 * platform opener. The prefixes are tested before the disk, so an address is never looked up as a
 * file. The opener's yes or no becomes a result code.
 */
#include "notation/document/shell_open.h"

#include "platform/shell/shell.h"

#include <filesystem>
#include <string_view>

namespace {
constexpr int kStarted = 33;
constexpr int kFileNotFound = 2;
constexpr int kNoOpener = 31;

bool HasPrefixNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}
} // namespace

int OpenWithShell(const std::string& path)
{
    if (path.empty())
        return 0;
    if (HasPrefixNoCase(path, "http://") || HasPrefixNoCase(path, "https://")
        || HasPrefixNoCase(path, "ftp://"))
        return OpenUrl(path) ? kStarted : kNoOpener;
    if (HasPrefixNoCase(path, "mailto:"))
        return OpenMail(path) ? kStarted : kNoOpener;
    std::error_code ec;
    // With the error code, exists does not throw; a failed query counts as not found.
    if (!std::filesystem::exists(path, ec))
        return kFileNotFound;
    return OpenFile(path) ? kStarted : kNoOpener;
}
