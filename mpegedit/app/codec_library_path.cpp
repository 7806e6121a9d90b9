/*
 * Looks for a codec library in three places in turn; the folder override lives in one
 * function-local static that both public functions share.
 */
#include "mpegedit/app/codec_library_path.h"

#include "platform/shell/shell.h"

#include <filesystem>

namespace vantrim {

namespace {

std::string& Folder()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string CodecLibraryPath(const std::string& fileName)
{
    if (!Folder().empty())
        return (std::filesystem::path(Folder()) / fileName).string();
    const std::filesystem::path beside = ProgramFolder().parent_path() / "lib" / fileName;
    // With the error_code overload a failed lookup counts as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(beside, ec))
        return beside.string();
    return fileName;
}

void SetCodecLibraryFolder(const std::string& folder)
{
    Folder() = folder;
}

} // namespace vantrim
