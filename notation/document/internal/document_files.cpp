/*
 * Serves the document's readers and writers with paths, limited reads, file writes and messages to
 * the user. Writes are passed on to the suite's safe writer, and the result it fills in can be
 * given to WriteFailureText to get the text for the user. Table messages are looked up first and
 * then shown through ShowWarning.
 */
#include "notation/document/internal/document_files.h"

#include "notation/document/disk_file.h"
#include "notation/document/internal/score_file_format.h"

#include "notation/model/app_services.h"
#include "notation/res/notation_strings.h"
#include "platform/shell/shell.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace document_files {

std::string DataFilePath(const char* name)
{
    std::filesystem::path folder(AppFolderPath(5));
    if (folder.empty())
        folder = DataFolder();
    return (folder / name).string();
}

bool IsReadableFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file passes. Folders, pipes and devices
    // are refused before anything tries to open them.
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::access(path.c_str(), R_OK) == 0;
}

bool ReadBoundedLine(std::istream& in, std::string& line, std::size_t maxLength)
{
    line.clear();
    // This tells an empty line from the end of the input: a lone LF returns true with an empty
    // line, and false needs an input without a single character left.
    bool any = false;
    std::istream::int_type c;
    while ((c = in.get()) != std::istream::traits_type::eof()) {
        any = true;
        if (c == '\n')
            break;
        // Characters beyond the limit are still read but dropped, so that the next call starts at
        // the next line and not in the middle of this one.
        if (line.size() < maxLength)
            line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, SafeWriteResult* result,
    const WriteOptions& options)
{
    SafeFileOptions safe;
    safe.followLinks = options.followLinks;
    safe.newFileMode = options.newFileMode;
    return WriteFileSafely(path, text, result, safe, options.lockedFd);
}

std::string WriteFailureText(const SafeWriteResult& result, const std::string& path)
{
    const WriteFailure failure = result.failure;
    // These two values stand for the failures that the switch does not name: the general message
    // with the full path.
    unsigned id = score_file::kMsgWriteFailed;
    std::string insert = path;
    switch (failure) {
    case WriteFailure::kFolderReadOnly:
    case WriteFailure::kFolderMissing: {
        id = failure == WriteFailure::kFolderReadOnly ? saving_messages::kFolderReadOnly : saving_messages::kFolderMissing;
        // The result may name the file that failed; the path asked for is used only when it does
        // not.
        const std::string file = result.file.empty() ? path : result.file;
        const std::size_t slash = file.find_last_of('/');
        // Only the folder is shown: "/a/b.txt" gives "/a", "/b.txt" gives "/", and a bare "b.txt"
        // gives ".".
        insert = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
        break;
    }
    case WriteFailure::kNotAFile:
        id = saving_messages::kNotAFile;
        break;
    case WriteFailure::kCannotCreate:
        id = score_file::kMsgCannotCreate;
        break;
    default:
        break;
    }
    std::string text;
    NotationStrings().Format1(id, insert, text);
    return WithReason(text, result.reason);
}

bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& out)
{
    out.clear();
    if (!IsReadableFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char buffer[4096];
    while (in) {
        in.read(buffer, sizeof buffer);
        const std::size_t n = static_cast<std::size_t>(in.gcount());
        // The size is checked on the bytes really read and before they are appended, so out never
        // exceeds maxBytes even if the file grows meanwhile. A file of exactly maxBytes passes.
        if (out.size() + n > maxBytes) {
            out.clear();
            return false;
        }
        out.append(buffer, n);
    }
    // The last, short read sets both the end and the fail state, so only eof() tells a complete
    // file from a read error. After an error out may hold a part of the file.
    return in.eof();
}

void ShowWarning(const std::string& text)
{
    // When no services are installed, the text is dropped without a message.
    if (AppServices* services = InstalledAppServices())
        services->MessageBox(text, kMbOk | kMbIconWarning, 0);
}

void ShowTableMessage(unsigned id, std::string_view insert)
{
    std::string text;
    NotationStrings().Format1(id, insert, text);
    ShowWarning(text);
}

} // namespace document_files
