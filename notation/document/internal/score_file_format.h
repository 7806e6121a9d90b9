// Shared constants and the body halves of the score file reader and writer.
#pragma once

#include "notation/model/edit_result.h"

#include <cstdint>
#include <string_view>
#include <vector>

class ScoreLayout;
class TokenReader;

namespace score_file {

// The format this program writes; versions 13 to 24 are read and converted.
inline constexpr std::uint16_t kVersion = 25;
inline constexpr std::uint16_t kOldestReadableVersion = 13;
// Flags word: bit 0 set = little-endian binary fields.
inline constexpr unsigned kFlags = 1;
inline constexpr std::string_view kEndMarker = "!END OF HEADER INFORMATION!";

// Messages (string-table ids).
inline constexpr std::int32_t kMsgByteOrder = 12005;
inline constexpr std::int32_t kMsgIncompleteHeader = 12006;
inline constexpr std::int32_t kMsgTooManyStavesToSave = 12013;
inline constexpr std::int32_t kMsgCannotCreate = 12014;
inline constexpr std::int32_t kMsgBadNotes = 15016;
inline constexpr std::int32_t kMsgEmpty = 15020;
inline constexpr std::int32_t kMsgNotScoreFile = 15021;
inline constexpr std::int32_t kMsgUnknownKeyword = 15022;
inline constexpr std::int32_t kMsgHeaderFormat = 15023;
inline constexpr std::int32_t kMsgVersion = 15024;
inline constexpr std::int32_t kMsgTooManyParts = 15025;
inline constexpr std::int32_t kMsgTooManyStaves = 15026;
inline constexpr std::int32_t kMsgCannotOpen = 15027;
inline constexpr std::int32_t kMsgNoStavesOrParts = 15100;
inline constexpr std::int32_t kMsgPartOffStave = 15101;
inline constexpr std::int32_t kMsgPartOutOfRange = 15102;
inline constexpr std::int32_t kMsgBadTexts = 15103;
inline constexpr std::int32_t kMsgWriteFailed = 15104;
inline constexpr std::int32_t kMsgTooLarge = 15105;
inline constexpr std::int32_t kMsgTimeOverflow = 15106;
inline constexpr std::int32_t kMsgCountBeyondFile = 15107;
inline constexpr std::int32_t kMsgTrailingBytes = 15108;

// Appends the body of the score (start cell, every part's cells up to its
// end-of-part cell, end cell).
void WriteBody(std::vector<std::uint8_t>& out, const ScoreLayout& score);
// Reads the body of the given version from the reader's position into the
// score's strands (all 64 emptied first). On failure the strands read are
// emptied again and the result carries message 15016 (or 15106).
// `name` is the file's, for the message of a count beyond the file.
EditResult ReadBody(TokenReader& tokens, ScoreLayout& score, int version, const std::string& name = {});

} // namespace score_file
