/*
 * Walks through a text file with one stream, whose own position is the reading state: Seek sets
 * it, NextTip moves it by way of ReadPiece, and Position reports it. Until Open succeeds, Seek and
 * NextTip return false.
 */
#include "notation/shell/tip_file.h"

#include <ctime>
#include <sys/stat.h>

namespace {
bool IsTip(const std::string& line)
{
    return !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != ';';
}
} // namespace

bool TipFile::Open(const std::filesystem::path& path)
{
    Close();
    path_ = path;
    in_.open(path, std::ios::binary);
    return in_.is_open();
}

void TipFile::Close()
{
    if (in_.is_open())
        in_.close();
    in_.clear();
}

std::string TipFile::ModificationTimeText() const
{
    struct stat st { };
    if (::stat(path_.c_str(), &st) != 0)
        return std::string();
    char text[64] = {};
    std::tm local {};
    const std::time_t t = st.st_mtime;
    if (localtime_r(&t, &local) == nullptr
        || std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local) == 0)
        return std::string();
    return text;
}

bool TipFile::Seek(long offset)
{
    if (!in_.is_open() || offset < 0)
        return false;
    in_.clear();
    in_.seekg(0, std::ios::end);
    const long size = static_cast<long>(in_.tellg());
    // An offset equal to the size passes: in a 500-byte file 500 is accepted and NextTip wraps
    // round, while 501 fails and rewinds.
    if (offset > size) {
        in_.seekg(0);
        return false;
    }
    in_.seekg(offset);
    return static_cast<bool>(in_);
}

long TipFile::Position()
{
    if (!in_.is_open())
        return -1;
    // With the end-of-file flag set tellg() would give -1; once cleared it gives the file's size,
    // which Seek accepts later.
    if (in_.eof())
        in_.clear();
    return static_cast<long>(in_.tellg());
}

bool TipFile::ReadPiece(std::string& piece)
{
    piece.clear();
    char c = 0;
    bool any = false;
    while (in_.get(c)) {
        any = true;
        if (c == '\n')
            break;
        piece.push_back(c);
        // A line of 1200 characters gives pieces of 999 and 201. One of exactly 999 leaves its
        // line end for the next call, which returns an empty piece that NextTip skips.
        if (piece.size() == kMaxTip)
            break;
    }
    if (!piece.empty() && piece.back() == '\r')
        piece.pop_back();
    return any;
}

bool TipFile::NextTip(std::string& tip)
{
    tip.clear();
    if (!in_.is_open())
        return false;
    bool wrapped = false;
    std::string line;
    for (;;) {
        if (ReadPiece(line)) {
            if (IsTip(line)) {
                tip = line;
                return true;
            }
            continue;
        }
        // End of the file: once round to its beginning, no more.
        if (wrapped)
            return false;
        // The second pass covers the lines before the starting place; without this flag a file
        // with no tips would loop for ever.
        wrapped = true;
        in_.clear();
        in_.seekg(0);
        if (!in_)
            return false;
    }
}
