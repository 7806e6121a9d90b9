// ScoreFileReader: one read of a score file into a score: the header (token
// reader, section dispatch, the line readers), the checks of what the header
// gave, then the body. All the state of the read (counters, the bar count,
// the printer font value, whether an unknown keyword was reported) belongs
// to this object, so nothing of one read reaches the next.
#pragma once

#include "notation/score/part_table.h"
#include "notation/document/score_file_keywords.h"
#include "notation/document/token_reader.h"
#include "notation/model/edit_result.h"

#include <cstdint>
#include <span>
#include <string>

class ScoreLayout;

// While one lives, score reads on this thread show no message (the
// clipboard's data is no file the user chose).
class QuietScoreReads {
public:
    QuietScoreReads() { ++Depth(); }
    ~QuietScoreReads() { --Depth(); }
    QuietScoreReads(const QuietScoreReads&) = delete;
    QuietScoreReads& operator=(const QuietScoreReads&) = delete;
    static bool Active() { return Depth() > 0; }

private:
    static int& Depth()
    {
        thread_local int depth = 0;
        return depth;
    }
};

class ScoreFileReader {
public:
    ScoreFileReader(ScoreLayout& score, std::span<const std::uint8_t> bytes, std::string name);

    // Header, checks and body; a failure is reported (beep and message box)
    // unless the reader is quiet. The file's version, or 0 on failure.
    std::uint16_t ReadContents();
    // No warning or message: the bytes are no file the user chose (the
    // clipboard's data), and the caller tells what failed.
    void SetQuiet(bool quiet) { quiet_ = quiet; }

private:
    EditResult ReadHeader(std::uint16_t& version);
    EditResult ReadSection(HeaderSection section, int version);
    // What the header gave, before any music is read: staves and parts
    // present, every part on a stave, channels and keys in range, texts whole.
    EditResult CheckHeader() const;
    // A warning when bytes other than blanks follow the score's end cell.
    void WarnOfTrailingBytes() const;
    EditResult Failure(std::int32_t message) const;
    void ReportUnknown(std::string_view token);
    // Skips to the start of the next line unless the last token ended one.
    void SkipToLineStart();
    // The last token ended its line (the readers of lines with a variable
    // number of values stop there).
    bool LineEnded() const;

    // Section readers of the structure, bars and tune settings.
    bool ReadTimeSig();
    bool ReadTempo();
    bool ReadChannelLine(HeaderSection section);
    bool ReadDynamics();
    EditResult ReadStaves();
    bool ReadStave(int version);
    EditResult ReadParts();
    bool ReadLyricMap();
    bool ReadBarsAt();
    // Section readers of the page, view and text settings.
    bool ReadLayout(HeaderSection section);
    bool ReadPrinter();
    bool ReadEdMode(int version);
    bool ReadTextBlock(int kind, int page);
    bool ReadStrings();
    bool ReadObjects();
    bool ReadCaret();
    bool ReadSavedBy();
    bool ReadNumbering();
    bool ReadPercussion();

    ScoreLayout& score_;
    TokenReader tokens_;
    std::string name_;
    bool quiet_ = false;
    int staveLine_ = 0;
    PartLineCounters partLines_;
    std::int32_t barCount_ = 0;
    std::int32_t printerFont_ = 0;
    bool unknownReported_ = false;
    bool textsDamaged_ = false;
    // A count of the header (bars, records, block bytes) asked for more than
    // its line or the file holds: the file is refused, whatever else it reads.
    bool countBeyondFile_ = false;
};
