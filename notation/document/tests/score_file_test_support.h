// Shared fixtures of the score file tests: a score holding something of
// everything the file carries, writing and reading helpers, and header
// line editing on a file image.
#pragma once

#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scorefile {

using Bytes = std::vector<std::uint8_t>;

inline ItemInfo BarContext(CLEF clef, KEY key, const TIMESIG& time)
{
    ItemInfo info;
    BarInfoInit(&info, 0, 0);
    BarInfoSetContext(&info, clef, key, time);
    return info;
}

// One part's music: start cell (clef, time signature), `bars` bars of
// crotchets (one chord of two notes per bar, a text item on the first
// note), bar lines carrying the context, and the end-of-part cell.
inline void FillStrand(Strand& strand, int part, int bars, const TIMESIG& time, KEY key)
{
    strand.RemoveAll();
    const CLEF clef = ClefFromCode(part % 2 == 0 ? kClefTreble : kClefBass);
    const ItemInfo context = BarContext(clef, key, time);
    // Span markers carry hide level 7, as every read gives them.
    constexpr std::uint32_t kHidden = 0x0E000000u;
    LNK start(ITM { NOTE(kStartOfPart | kHidden), context });
    NOTE clefWord;
    ItemSetClef(&clefWord, clef);
    start.AppendItem(ITM { clefWord, ItemInfo {} });
    start.AppendItem(ITM { NOTE(kTimeSignatureItem), ItemInfo {} });
    strand.AppendCell(std::move(start));
    const int beats = time.barLength / 16;
    int step = 0;
    for (int bar = 0; bar < bars; ++bar) {
        for (int beat = 0; beat < beats; ++beat) {
            LNK cell(ITM { NOTE(1 + (bar + beat + part) % 7, 4), ItemInfo { 0x00400000u | 5u, 0 } });
            if (beat == 0)
                cell.AppendItem(ITM { NOTE(1 + (bar + 2) % 7, 4), ItemInfo {} });
            cell.SetDuration(step);
            cell.word |= beat == 1 ? (1u << 17) : 0u; // a phrase mark starts
            strand.AppendCell(std::move(cell));
            step = 16;
        }
        LNK barline(ITM { ItemMakeBarline(true), context });
        barline.SetDuration(step);
        strand.AppendCell(std::move(barline));
        step = 0;
    }
    LNK end(ITM { NOTE(kEndOfPart | kHidden), context });
    strand.AppendCell(std::move(end));
}

inline LOGFONT Font(const char* face, int height, int weight)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = 1;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Three staves (the last a percussion stave with its map), four parts (two
// on the first stave), lyric lines, start settings off their defaults, texts,
// fonts, objects, text blocks, page settings and `bars` bars of music in
// every part.
inline std::unique_ptr<Score> MakeRichScore(int bars = 4)
{
    auto score = std::make_unique<Score>();
    Score& s = *score;
    ScoreStructure structure(3, KeySet(-2), 0);
    structure.SetStaveName(0, "Flute and Oboe");
    structure.SetStaveName(1, "Cello");
    structure.SetStaveKind(2, 'P', false);
    PercussionMap map;
    PercussionEntry entry;
    const int keys[2] = { 42, 46 };
    entry.Set(keys, "+o", 2);
    map.SetEntryAt(20, entry);
    structure.SetStavePercussionMap(2, &map);
    structure.SetScoreStyle(0x11);
    structure.SetAllBarLineJoins(true);
    PartTable& parts = structure.Parts();
    Part oboe = parts.At(0);
    oboe.name = "Oboe";
    oboe.id = 3;
    oboe.midiChannel = 3;
    parts.AddPart(structure.StaveId(0), oboe);
    structure.StaveEntryAt(0)->AddStrand();
    parts.SetName(0, "Flute");
    parts.SetTransposition(1, ValuePair { -3, -1 });
    parts.SetPart2Value(1, -1);
    parts.LyricLineMap().Add(0, 1);
    parts.LyricLineMap().Add(0, 2);
    parts.LyricLineMap().Add(3, -1);
    structure.UpdatePartStaveFlags();
    structure.UpdateLyricCounts();
    s.Structure() = structure;

    TIMESIG time;
    TimeSigInit(time, 3, 4);
    TuneSettings& tune = s.TuneSettings();
    tune.SetKey(KeySet(-2));
    tune.SetTimeSig(time);
    tune.SetTempo(TempoFromBeat(8, 96));
    tune.SetSwing(33);
    tune.Channels().SetPatch(3, 68);
    tune.Channels().SetVolume(9, 90);
    tune.Channels().SetPan(1, 20);
    tune.SetDynamicsByte(4, 70);
    s.SetTuneFlags(0x0006);
    s.EditModeSet(ScoreMusic::kEditSwing);
    s.SetFileWord(0x1234);
    s.SetNumberingValue(ScoreMusic::kBarNumberInterval, 5);
    s.SetNumberingValue(ScoreMusic::kFirstPageNumber, 2);
    s.Texts().SetChordStyle(0x00A5);
    s.SetLyricFont(Font("Lyric Face", 11, 400));

    const LOGFONT titleFont = Font("Title Face", 20, 700);
    s.SetTextBlock("A Song for Testing", &titleFont, kTextBlockTitle, 0);
    s.SetTextBlockInUse(kTextBlockTitle, 0);
    s.SetTextBlock("Words: Anon.", nullptr, kTextBlockCredit, 0);
    s.SetTextBlockInUse(kTextBlockCredit, 0);
    s.SetTextBlock("Page header", nullptr, kTextBlockHeader, 1);
    s.SetTextBlockInUse(kTextBlockHeader, 1);
    s.Texts().Pool().AddString("free text");
    ByteBuffer syllable;
    syllable.Append("la", 2);
    s.Texts().Objects().Add(syllable);

    PageSettings& page = s.PageSettings();
    page.spacing = { 1, 7, 9, 5, 4 };
    page.plan = { 30, 20, 0, 0, 60, 10, 25, 15 };
    page.staveWidth = 1800;
    page.leftMargin = 120;
    page.pageWidth = 2100;
    page.pageDepth = 2970;
    page.nameColumnWidth = 14;
    page.nameColumnHeight = 3;
    page.RecomputeMargins();
    page.printer = PrinterRecord { 7, 4800, 6800, 203, 287, 600, 600, 600, 600, false };
    page.drawerScaleX = 3;
    page.drawerScaleY = 4;
    // The drawer's font id is written (PRINTFONT:) but never read back: the
    // drawer keeps its own; it stays 0 here so the round trip is exact.
    page.drawerFontId = 0;
    page.drawerOptions = 0x2A;
    s.SetViewFontId(1);
    s.SetViewScale(6, 2);

    for (int p = 0; p < s.PartCount(); ++p)
        FillStrand(s.StrandAt(p), p, bars, time, KeySet(-2));
    s.RebuildBarIndex(0);
    s.RebuildLineTable();
    return score;
}

inline Bytes FileOf(ScoreLayout& score)
{
    Bytes bytes;
    score.WriteScoreFile(bytes);
    return bytes;
}

inline std::string TextOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline Bytes BytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// A new score read from the image; its status shows a failure.
inline std::unique_ptr<Score> ReadBack(const Bytes& bytes, std::uint16_t* version = nullptr)
{
    auto score = std::make_unique<Score>();
    const std::uint16_t v = score->LoadFromBytes(bytes, "test.sx");
    if (version != nullptr)
        *version = v;
    return score;
}

// The header part of the image (up to the end-marker line, included).
inline std::string HeaderOf(const Bytes& bytes)
{
    const std::string text = TextOf(bytes);
    const std::size_t end = text.find("!END OF HEADER INFORMATION!");
    return text.substr(0, text.find('\n', end) + 1);
}

// The image with the first line that begins with `keyword` replaced by
// `line` (CR LF added); with an empty line the line is removed.
inline Bytes ReplaceLine(const Bytes& bytes, std::string_view keyword, std::string_view line)
{
    std::string text = TextOf(bytes);
    const std::size_t at = text.find("\n" + std::string(keyword));
    EXPECT_NE(at, std::string::npos) << keyword;
    if (at == std::string::npos)
        return bytes;
    const std::size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at, line.empty() ? std::string() : std::string(line) + "\r\n");
    return BytesOf(text);
}

} // namespace scorefile
