// The score file reader: the header frame (signature, version and flags,
// the keyword loop and the end marker), the section dispatch, the checks of
// what the header gave, and the load steps around header and body.
#include "notation/document/internal/score_file_reader.h"

#include "notation/document/disk_file.h"
#include "notation/document/internal/document_files.h"
#include "notation/document/internal/score_file_format.h"
#include "notation/score/score.h"
#include "notation/score/score_page_layout.h"
#include "notation/document/score_services.h"
#include "notation/document/text_numbers.h"
#include "notation/model/app_services.h"
#include "notation/res/notation_strings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

using namespace score_file;

namespace {
// Larger files are refused before anything is read into memory.
constexpr std::size_t kMaxFileBytes = 256u * 1024u * 1024u;
constexpr std::int32_t kLastStaveOrPart = 64;
// Files before these versions need the conversion passes after their body
// (obsolete cells, bar lines after signatures) and after the load (the
// music rearranged into the current model).
constexpr std::uint16_t kFirstVersionWithoutObsoleteCells = 14;
constexpr std::uint16_t kFirstCurrentModelVersion = 23;

bool KeyInRange(std::int32_t key)
{
    return key >= -7 && key <= 7;
}
} // namespace

ScoreFileReader::ScoreFileReader(ScoreLayout& score, std::span<const std::uint8_t> bytes, std::string name)
    : score_(score)
    , tokens_(bytes)
    , name_(std::move(name))
{
}

EditResult ScoreFileReader::Failure(std::int32_t message) const
{
    EditResult result(false);
    result.SetMessage(message, name_.c_str());
    return result;
}

void ScoreFileReader::ReportUnknown(std::string_view token)
{
    // One report per file: a damaged header would otherwise raise a box for
    // every word of it.
    if (unknownReported_)
        return;
    unknownReported_ = true;
    if (quiet_)
        return;
    std::string shown(token.substr(0, 63));
    if (shown.empty())
        shown = "...";
    document_files::ShowTableMessage(kMsgUnknownKeyword, shown);
}

void ScoreFileReader::SkipToLineStart()
{
    if (tokens_.LastChar() != '\n')
        tokens_.SkipLine();
}

bool ScoreFileReader::LineEnded() const
{
    return tokens_.LastChar() == '\r' || tokens_.LastChar() == '\n';
}

EditResult ScoreFileReader::ReadHeader(std::uint16_t& version)
{
    version = 0;
    printerFont_ = 0;
    score_.SetViewFontId(0);
    score_.SetViewScale(6, 2);
    score_.SetSavedCaret(CaretPosition { 0, 1, 0, 0 });

    if (tokens_.Next() == nullptr)
        return Failure(kMsgEmpty);
    if (tokens_.Token() != Keyword(HeaderSection::kSignature) && tokens_.Token() != kOldSignature)
        return Failure(kMsgNotScoreFile);
    // The format number as written: one that is no number at all is a
    // damaged header (not "format 0"), and a large one is shown whole (not
    // its low 16 bits).
    if (tokens_.Next() == nullptr)
        return Failure(kMsgHeaderFormat);
    const std::string versionText(tokens_.Token());
    if (versionText.empty() || versionText.size() > 20
        || !std::all_of(versionText.begin(), versionText.end(), [](unsigned char c) { return std::isdigit(c); }))
        return Failure(kMsgHeaderFormat);
    const bool inRange = versionText.size() <= 5 && std::stoul(versionText) <= 0xFFFFu;
    const std::uint16_t fileVersion = inRange ? static_cast<std::uint16_t>(std::stoul(versionText)) : 0;
    std::int32_t flags = 0;
    if (!tokens_.ReadInt(flags))
        return Failure(kMsgHeaderFormat);
    version = fileVersion;
    score_.SetFileVersion(fileVersion);
    if (!inRange || fileVersion < kOldestReadableVersion || fileVersion > kVersion) {
        const std::string current = std::to_string(kVersion);
        const std::size_t digits = versionText.find_first_not_of('0');
        const std::string shown = digits == std::string::npos ? "0" : versionText.substr(digits);
        EditResult result(false);
        result.SetMessage(kMsgVersion, shown.c_str(), current.c_str());
        version = 0;
        return result;
    }
    if ((static_cast<unsigned>(flags) & 1u) != kFlags && !quiet_)
        document_files::ShowWarning(NotationStrings().Text(kMsgByteOrder));

    for (;;) {
        if (tokens_.Next() == nullptr) {
            if (tokens_.Overlong()) {
                ReportUnknown(std::string_view());
                continue;
            }
            EditResult result(false);
            result.SetMessage(kMsgIncompleteHeader);
            return result;
        }
        const std::string_view token = tokens_.Token();
        if (token.front() == '!') {
            SkipToLineStart();
            score_.Structure().UpdatePartStaveFlags();
            // The stored positions are trusted only as an order: a file with
            // a gap, a line at 0 or one far out would otherwise reserve the
            // wrong room (the counts keep three bits) and draw lyrics over
            // the next stave.
            for (int i = 0; i < score_.Structure().StaveCount(); ++i)
                score_.Structure().RenumberLyricLines(i);
            score_.Structure().UpdateLyricCounts();
            score_.PageSettings().RecomputeMargins();
            return EditResult(true);
        }
        const int id = ScoreFileKeywordIndex(token);
        if (id < 0) {
            if (LenientHeaderFlag() == 0) {
                if (!quiet_)
                    document_files::ShowTableMessage(kMsgNotScoreFile, name_);
                return EditResult(false);
            }
            ReportUnknown(token);
            continue;
        }
        if (id == 0)
            continue;
        const auto section = static_cast<HeaderSection>(id);
        const EditResult result = ReadSection(section, version);
        if (!result.IsOk() && (section == HeaderSection::kStaves || section == HeaderSection::kParts))
            return result;
        // A tempo beyond any that can be played would be played as read: the
        // file is damaged, and said so. (A time signature that is none
        // leaves the start metre, as the format defines.)
        if (!result.IsOk() && section == HeaderSection::kTempo)
            return Failure(kMsgHeaderFormat);
        // What follows a count that runs past its line or the file would be
        // read as something else: the score would come out wrong.
        if (countBeyondFile_)
            return Failure(kMsgCountBeyondFile);
    }
}

EditResult ScoreFileReader::CheckHeader() const
{
    const ScoreStructure& structure = score_.Structure();
    const PartTable& parts = structure.Parts();
    if (structure.StaveCount() < 1 || parts.Count() < 1)
        return Failure(kMsgNoStavesOrParts);
    // Every stave in use came with its STAVE: line (which gives it its id).
    if (staveLine_ < structure.StaveCount())
        return Failure(kMsgHeaderFormat);
    // So did every part with its PART: line.
    if (partLines_.part < parts.Count())
        return Failure(kMsgHeaderFormat);
    for (int p = 0; p < parts.Count(); ++p) {
        const std::string number = std::to_string(p + 1);
        if (structure.StaveIndexOfId(parts.StaveId(p)) < 0) {
            EditResult result(false);
            result.SetMessage(kMsgPartOffStave, name_.c_str(), number.c_str());
            return result;
        }
        if (parts.MidiChannel(p) > 15 || !KeyInRange(parts.TranspositionKey(p))) {
            EditResult result(false);
            result.SetMessage(kMsgPartOutOfRange, name_.c_str(), number.c_str());
            return result;
        }
    }
    if (textsDamaged_)
        return Failure(kMsgBadTexts);
    return EditResult(true);
}

void ScoreFileReader::WarnOfTrailingBytes() const
{
    // The score ends with its end cell; what follows is no part of it (a
    // file written over a longer one without being cut, or damage). The
    // score is read, and the user told that those bytes are left out.
    const std::size_t extra = tokens_.Remaining();
    ByteReader rest = tokens_.RemainingBytes();
    const std::span<const std::uint8_t> bytes = rest.Take(extra);
    std::size_t blanks = 0;
    for (const std::uint8_t c : bytes) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == 0x1A)
            ++blanks;
    }
    if (extra == 0 || blanks == extra)
        return;
    const std::string count = std::to_string(extra);
    std::string text;
    NotationStrings().Format2(kMsgTrailingBytes, name_, count, text);
    document_files::ShowWarning(text);
}

std::uint16_t ScoreFileReader::ReadContents()
{
    score_.SetSavedByVersion(0, 0, 0, 0);
    std::uint16_t version = 0;
    EditResult result = ReadHeader(version);
    if (result.IsOk())
        result = CheckHeader();
    if (result.IsOk())
        result = ReadBody(tokens_, score_, version, name_);
    if (result.IsOk())
        WarnOfTrailingBytes();
    if (result.IsOk() && version < kFirstVersionWithoutObsoleteCells && score_.AsScore() != nullptr)
        CurrentScoreServices().ConvertOldMusic(*score_.AsScore(), version);
    if (!result.IsOk()) {
        if (!quiet_) {
            result.SetBeep(true);
            result.Report();
        }
        return 0;
    }
    return version;
}

EditResult ScoreFileReader::ReadSection(HeaderSection section, int version)
{
    TuneSettings& tune = score_.TuneSettings();
    ScoreStructure& structure = score_.Structure();
    std::int32_t value = 0;
    std::uint32_t word = 0;
    std::uint16_t shortWord = 0;
    bool ok = false;
    switch (section) {
    case HeaderSection::kSignature:
        ok = true;
        break;
    case HeaderSection::kKeySig:
        ok = tokens_.ReadInt(value) && KeyInRange(value);
        if (ok)
            tune.SetKey(KeySet(value));
        break;
    case HeaderSection::kTimeSig:
        ok = ReadTimeSig();
        break;
    case HeaderSection::kTempo:
        ok = ReadTempo();
        break;
    case HeaderSection::kSwing:
        ok = tokens_.ReadInt(value);
        if (ok)
            tune.SetSwing(value);
        break;
    case HeaderSection::kPatch:
    case HeaderSection::kVolume:
    case HeaderSection::kPan:
        ok = ReadChannelLine(section);
        break;
    case HeaderSection::kDynamics:
        ok = ReadDynamics();
        break;
    case HeaderSection::kStaves:
        return ReadStaves();
    case HeaderSection::kScoreStyle:
        ok = tokens_.ReadHexDword(word);
        if (ok)
            structure.SetScoreStyle(word);
        break;
    case HeaderSection::kScoreKey:
        ok = tokens_.ReadInt(value) && KeyInRange(value);
        if (ok)
            structure.SetScoreKey(KeySet(value));
        break;
    case HeaderSection::kStave:
        ok = ReadStave(version);
        break;
    case HeaderSection::kParts:
        return ReadParts();
    case HeaderSection::kPart:
        ok = structure.Parts().ReadPartLine(tokens_, partLines_) == PartLineResult::kOk;
        break;
    case HeaderSection::kPart2:
        ok = structure.Parts().ReadPart2Line(tokens_, partLines_) == PartLineResult::kOk;
        break;
    case HeaderSection::kLyricMap:
        ok = ReadLyricMap();
        break;
    case HeaderSection::kPercussion:
        ok = ReadPercussion();
        break;
    case HeaderSection::kBars:
        ok = tokens_.ReadInt(value);
        if (ok)
            barCount_ = value;
        // Every value of BARS_AT: takes a digit and a blank at least.
        if (ok && (value < 0 || static_cast<std::size_t>(value) > tokens_.Remaining() / 2))
            countBeyondFile_ = true;
        break;
    case HeaderSection::kBarsAt:
        ok = ReadBarsAt();
        break;
    case HeaderSection::kTuneFlags:
        ok = tokens_.ReadHexShort(shortWord);
        if (ok)
            score_.SetTuneFlags(shortWord);
        break;
    case HeaderSection::kLayout1:
    case HeaderSection::kLayout2:
    case HeaderSection::kLayout3:
    case HeaderSection::kLayout4:
    case HeaderSection::kLayout5:
        ok = ReadLayout(section);
        break;
    case HeaderSection::kPrinter:
        ok = ReadPrinter();
        break;
    case HeaderSection::kCell: {
        std::int32_t y = 0;
        ok = tokens_.ReadInt(value) && tokens_.ReadInt(y);
        if (ok) {
            score_.PageSettings().drawerScaleX = value;
            score_.PageSettings().drawerScaleY = y;
        }
        break;
    }
    case HeaderSection::kPrintFont:
        ok = tokens_.ReadInt(printerFont_);
        break;
    case HeaderSection::kRpOptions:
        ok = tokens_.ReadHexDword(word);
        if (ok)
            score_.PageSettings().drawerOptions = word;
        break;
    case HeaderSection::kEdMode:
        ok = ReadEdMode(version);
        break;
    case HeaderSection::kTitle:
        ok = ReadTextBlock(kTextBlockTitle, 0);
        break;
    case HeaderSection::kCredit:
        ok = ReadTextBlock(kTextBlockCredit, 0);
        break;
    case HeaderSection::kIndex:
        ok = ReadTextBlock(kTextBlockIndex, 0);
        break;
    case HeaderSection::kCopyright:
        ok = ReadTextBlock(kTextBlockCopyright, 0);
        break;
    case HeaderSection::kHeadText:
        ok = ReadTextBlock(kTextBlockHeader, 0) && ReadTextBlock(kTextBlockHeader, 1);
        break;
    case HeaderSection::kFootText:
        ok = ReadTextBlock(kTextBlockFooter, 0) && ReadTextBlock(kTextBlockFooter, 1);
        break;
    case HeaderSection::kStrings:
        ok = ReadStrings();
        break;
    case HeaderSection::kLogFonts: {
        bool recordsMissing = false;
        ok = score_.Texts().Fonts().ReadLine(tokens_, version, &recordsMissing);
        countBeyondFile_ = countBeyondFile_ || recordsMissing;
        break;
    }
    case HeaderSection::kObjects:
        ok = ReadObjects();
        break;
    case HeaderSection::kCaret:
        ok = ReadCaret();
        break;
    case HeaderSection::kGFrame: {
        std::int32_t second = 0;
        ok = tokens_.ReadLong(value) && tokens_.ReadLong(second);
        break;
    }
    case HeaderSection::kViewFont: {
        std::int32_t x = 0;
        std::int32_t y = 0;
        ok = tokens_.ReadInt(value) && tokens_.ReadInt(x) && tokens_.ReadInt(y);
        if (ok) {
            score_.SetViewFontId(value);
            score_.SetViewScale(x, y);
        }
        break;
    }
    case HeaderSection::kChordStyle:
        ok = tokens_.ReadHexDword(word);
        if (ok)
            score_.Texts().SetChordStyle(word);
        break;
    case HeaderSection::kNumbering:
        ok = ReadNumbering();
        break;
    case HeaderSection::kLyricFont:
        ok = tokens_.ReadHexShort(shortWord);
        if (ok)
            score_.SetLyricFontId(static_cast<std::int16_t>(shortWord));
        break;
    case HeaderSection::kComment: {
        std::string rest;
        tokens_.ReadRestOfLine(rest, 256);
        ok = true;
        break;
    }
    case HeaderSection::kSavedBy:
        ok = ReadSavedBy();
        break;
    }
    return EditResult(ok);
}

EditResult ScoreFileReader::ReadStaves()
{
    std::int32_t n = 0;
    // Without a usable count nothing after it can be placed: the file is
    // refused, and says so. A count missing from its line is missing (the
    // next line's keyword is not taken for it).
    if (LineEnded() || !tokens_.ReadInt(n) || n < 0)
        return Failure(kMsgHeaderFormat);
    if (n > kLastStaveOrPart) {
        EditResult result(false);
        result.SetMessageNumber(kMsgTooManyStaves, n);
        return result;
    }
    score_.Structure().SetStaveCount(n);
    staveLine_ = 0;
    return EditResult(true);
}

EditResult ScoreFileReader::ReadParts()
{
    std::int32_t n = 0;
    if (LineEnded())
        return Failure(kMsgHeaderFormat);
    switch (score_.Parts().ReadPartsLine(tokens_, partLines_, &n)) {
    case PartLineResult::kOk:
        return EditResult(true);
    case PartLineResult::kTooMany: {
        EditResult result(false);
        result.SetMessageNumber(kMsgTooManyParts, n);
        return result;
    }
    case PartLineResult::kFailed:
        break;
    }
    return Failure(kMsgHeaderFormat);
}

std::uint16_t ScoreLayout::LoadFromBytes(std::span<const std::uint8_t> bytes, const std::string& name)
{
    ScoreFileReader reader(*this, bytes, name);
    reader.SetQuiet(QuietScoreReads::Active());
    const std::uint16_t version = reader.ReadContents();
    if (version == 0) {
        AddStatus(kStatusUnusable);
        return 0;
    }
    RebuildBarIndex(0);
    RebuildLineTable();
    if (PageLayout() != nullptr)
        PageLayout()->ApplyFileSettings(PageSettings());
    // Older music is rearranged into the current model. A plain layout (read
    // for its page settings alone) keeps its music as read.
    if (version < kFirstCurrentModelVersion && AsScore() != nullptr)
        CurrentScoreServices().ConvertOldScore(*AsScore(), version);
    if (RemoveZombies() > 0) {
        // Cells went after the bar index and line table were built from them.
        RebuildBarIndex(0);
        RebuildLineTable();
    }
    // Files written before the strands were kept aligned, or by another
    // writer, may hold the cells of one moment at different positions.
    if (AsScore() != nullptr)
        CurrentScoreServices().AlignReadScore(*AsScore());
    RebuildChordObjectIndex();
    return version;
}

std::uint16_t ScoreLayout::ReadScoreFile(const std::string& path, FileStamp* read)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !document_files::IsReadableFile(path)) {
        document_files::ShowTableMessage(kMsgCannotOpen, WithReason(path, ReadFailureReason(path)));
        AddStatus(kStatusUnusable | kStatusCannotOpen);
        return 0;
    }
    if (st.st_size == 0) {
        // The stamp of the empty file: a save over it checks that nobody
        // wrote it in the meantime.
        if (read != nullptr)
            *read = FileStamp::OfBytes(std::string_view(), path);
        AddStatus(kStatusEmptyFile);
        return 0;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        document_files::ShowTableMessage(kMsgTooLarge, path);
        AddStatus(kStatusUnusable);
        return 0;
    }
    std::string bytes;
    if (!document_files::ReadSmallFile(path, kMaxFileBytes, bytes)) {
        document_files::ShowTableMessage(kMsgCannotOpen, WithReason(path, ReadFailureReason(path)));
        AddStatus(kStatusUnusable | kStatusCannotOpen);
        return 0;
    }
    if (read != nullptr)
        *read = FileStamp::OfBytes(bytes, path);
    const ScoreServices& services = CurrentScoreServices();
    services.ShowStatusText("Reading File");
    const std::uint16_t version = LoadFromBytes(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        path);
    // The stored line breaks were made for the writer's page and names: a
    // line they overfill here is broken again (the reader's own layout,
    // which leaves the document unmodified).
    if (version != 0 && AsScore() != nullptr)
        services.RebreakOverfullLines(*AsScore());
    services.ShowStatusText(" ");
    return version;
}
