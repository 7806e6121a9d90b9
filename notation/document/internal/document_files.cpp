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
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return ::access(path.c_str(), R_OK) == 0;
}

bool ReadBoundedLine(std::istream& in, std::string& line, std::size_t maxLength)
{
    line.clear();
    bool any = false;
    std::istream::int_type c;
    while ((c = in.get()) != std::istream::traits_type::eof()) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < maxLength)
            line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, WriteFailure* failure,
    const WriteOptions& options)
{
    const auto fail = [failure](WriteFailure why) {
        if (failure != nullptr)
            *failure = why;
        return false;
    };
    if (failure != nullptr)
        *failure = WriteFailure::kNone;
    if (path.empty() || path.back() == '/')
        return fail(WriteFailure::kCannotCreate);
    const SaveTarget target = ExamineSaveTarget(path, options.followLinks);
    if (target.tooManyLinks || (target.exists && !target.regular))
        return fail(WriteFailure::kNotAFile);
    const std::string& file = target.file;
    const std::size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);

    struct stat st { };
    const bool exists = target.exists && ::stat(file.c_str(), &st) == 0;
    std::random_device random;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        temp = folder + "." + name + suffix + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(options.newFileMode));
        if (fd >= 0 || errno == EEXIST)
            continue;
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return fail(WriteFailure::kFolderReadOnly);
        if (errno == ENOENT || errno == ENOTDIR)
            return fail(WriteFailure::kFolderMissing);
        return fail(WriteFailure::kCannotCreate);
    }
    if (fd < 0)
        return fail(WriteFailure::kCannotCreate);
    if (exists) {
        ::fchmod(fd, st.st_mode & 07777);
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)!::fchown(fd, st.st_uid, st.st_gid); // kept where the process may
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const bool keepOpen = options.lockedFd != nullptr;
    if (keepOpen)
        ok = ok && ::flock(fd, LOCK_SH) == 0;
    else
        ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        if (keepOpen)
            ::close(fd);
        ::unlink(temp.c_str());
        return fail(WriteFailure::kWriteFailed);
    }
    if (keepOpen)
        *options.lockedFd = fd;
    return true;
}

std::string WriteFailureText(WriteFailure failure, const std::string& path)
{
    unsigned id = score_file::kMsgWriteFailed;
    std::string insert = path;
    switch (failure) {
    case WriteFailure::kFolderReadOnly:
    case WriteFailure::kFolderMissing: {
        id = failure == WriteFailure::kFolderReadOnly ? saving_messages::kFolderReadOnly : saving_messages::kFolderMissing;
        const std::string file = FollowLinks(path);
        const std::size_t slash = file.find_last_of('/');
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
    return text;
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
        if (out.size() + n > maxBytes) {
            out.clear();
            return false;
        }
        out.append(buffer, n);
    }
    return in.eof();
}

void ShowWarning(const std::string& text)
{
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
