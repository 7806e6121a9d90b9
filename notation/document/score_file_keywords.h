// The keywords of the score file header (".sx" score files, ".sxt" templates,
// the private clipboard format and backups): 48 entries in a fixed order; a
// keyword's position is its section id, and id 0 is the signature itself.
// Every entry but "//" is written by the writer; "LAYOUT_3" and "LAYOUT_4"
// have no colon. The writer takes every keyword from this table. Constant
// data; thread-safe.
#pragma once

#include <array>
#include <string_view>

enum class HeaderSection : int {
    kSignature = 0,
    kKeySig = 1,
    kTimeSig = 2,
    kStaves = 3,
    kScoreKey = 4,
    kStave = 5,
    kParts = 6,
    kPart = 7,
    kBars = 8,
    kBarsAt = 9,
    kLayout1 = 10,
    kLayout2 = 11,
    kEdMode = 12,
    kHeadText = 13,
    kFootText = 14,
    kTitle = 15,
    kCredit = 16,
    kIndex = 17,
    kStrings = 18,
    kLogFonts = 19,
    kPrinter = 20,
    kCell = 21,
    kCaret = 22,
    kGFrame = 23,
    kPrintFont = 24,
    kTempo = 25,
    kSwing = 26,
    kPatch = 27,
    kLayout3 = 28,
    kLayout4 = 29,
    kScoreStyle = 30,
    kVolume = 31,
    kPan = 32,
    kDynamics = 33,
    kTuneFlags = 34,
    kViewFont = 35,
    kCopyright = 36,
    kComment = 37,
    kSavedBy = 38,
    kRpOptions = 39,
    kPart2 = 40,
    kChordStyle = 41,
    kPercussion = 42,
    kObjects = 43,
    kLayout5 = 44,
    kLyricFont = 45,
    kLyricMap = 46,
    kNumbering = 47,
};

inline constexpr int kHeaderSectionCount = 48;

// The table, in section-id order.
extern const std::array<std::string_view, kHeaderSectionCount> kScoreFileKeywords;

// The keyword of a section.
inline std::string_view Keyword(HeaderSection section)
{
    return kScoreFileKeywords[static_cast<std::size_t>(section)];
}

// The older signature that the reader accepts in place of "QSKSX:".
inline constexpr std::string_view kOldSignature = "SX:";

// The section id of a token (whole token, case-sensitive, first match); -1
// when the token is no keyword. The signature gives 0 like any other match.
int ScoreFileKeywordIndex(std::string_view token);
