// TipFile: reads the tips of "tips.txt" one at a time. A tip is one text
// line of at most 999 characters (a longer line is read in pieces of 999);
// empty lines, lines that begin with a blank or a tab and lines that begin
// with ';' are skipped. At the end of the file reading goes on from its
// beginning; a file without any tip ends the search after one round. The
// position is a byte offset, kept across runs so that each start shows the
// next tip. One reader belongs to one thread.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

class TipFile {
public:
    static constexpr std::size_t kMaxTip = 999;

    // Opens the file for reading; false when it cannot be opened.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return in_.is_open(); }
    void Close();
    // The file's modification time as the C library's time text without its
    // line end ("Wed Jun 30 21:49:08 1993"); empty when unknown.
    std::string ModificationTimeText() const;
    // Positions the file at a byte offset; false when that fails (an offset
    // beyond the end fails).
    bool Seek(long offset);
    // The current byte offset (where the next tip is read), -1 when closed.
    long Position();
    // Reads the next tip into `tip`; false when the file has none (or
    // cannot be read), `tip` then empty.
    bool NextTip(std::string& tip);

private:
    // Reads one piece of a line (at most kMaxTip characters, line end
    // removed); false at the end of the file.
    bool ReadPiece(std::string& piece);

    std::filesystem::path path_;
    std::ifstream in_;
};
