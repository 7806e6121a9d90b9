// Percussion set files (".sxp"): one PERCUSSION: line holding one map.
#include "notation/document/internal/document_files.h"
#include "notation/score/percussion_map.h"
#include "notation/document/token_reader.h"
#include "notation/model/app_services.h"

namespace {
// A set file is one line of about 800 bytes; anything far larger is not one.
constexpr std::size_t kMaxSetFileBytes = 64 * 1024;
constexpr unsigned kMessageCannotOpen = 15027;
constexpr unsigned kMessageNotPercussionFile = 16006;
} // namespace

int PercussionMap::LoadSet(void* parentWindow)
{
    const std::string path = PercussionMapFileDialog(parentWindow, nullptr, true);
    if (path.empty())
        return 1;
    return LoadSetFrom(path);
}

int PercussionMap::LoadSetFrom(const std::string& path)
{
    if (!document_files::IsReadableFile(path)) {
        document_files::ShowTableMessage(kMessageCannotOpen, path);
        return 0;
    }
    // A file too large to be a set file is refused like one without the keyword.
    std::string text;
    const bool read = document_files::ReadSmallFile(path, kMaxSetFileBytes, text);
    TokenReader tokens { std::string_view(text) };
    if (!read || tokens.Next() == nullptr || tokens.Token() != "PERCUSSION:") {
        document_files::ShowTableMessage(kMessageNotPercussionFile, path);
        return 0;
    }
    ReadFromLine(tokens);
    return 1;
}

int PercussionMap::SaveSet(void* parentWindow) const
{
    const std::string path = PercussionMapFileDialog(parentWindow, nullptr, false);
    if (path.empty())
        return 1;
    return SaveSetTo(path);
}

int PercussionMap::SaveSetTo(const std::string& path) const
{
    if (!document_files::WriteFileAtomically(path, WritePercussionHeader(*this, kSetFileNumber))) {
        document_files::ShowTableMessage(kMessageCannotOpen, path);
        return 0;
    }
    return 1;
}
