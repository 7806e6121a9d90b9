#include "notation/shell/program_version.h"

#ifndef SX_VERSION_MAJOR
// The fallbacks come as a set: a build that defines SX_VERSION_MAJOR must define the other three
// as well.
#define SX_VERSION_MAJOR 1
#define SX_VERSION_MINOR 0
#define SX_VERSION_PATCH 0
#define SX_VERSION_TEXT "1.0.0"
#endif

namespace {
// Version 1.2.3 packs to 0x00010002 and 0x00030000, so Split gives 1, 2, 3 and build 0. Each part
// must fit 16 bits, or it spills into its neighbour.
constexpr VersionBlock kBlock {
    (static_cast<std::uint32_t>(SX_VERSION_MAJOR) << 16) | static_cast<std::uint32_t>(SX_VERSION_MINOR),
    static_cast<std::uint32_t>(SX_VERSION_PATCH) << 16,
    SX_VERSION_TEXT,
    "for Linux",
    "Copyright \xA9 Halden Software",
};
} // namespace

const VersionBlock* ProgramVersionBlock()
{
    return &kBlock;
}

ProgramVersion ProgramVersion::Running()
{
    ProgramVersion v;
    v.Read();
    return v;
}

bool ProgramVersion::Read()
{
    const VersionBlock* block = ProgramVersionBlock();
    if (block == nullptr) {
        most_ = least_ = 0;
        return false;
    }
    most_ = block->productVersionMs;
    least_ = block->productVersionLs;
    return true;
}

void ProgramVersion::Split(int& major, int& minor, int& release, int& build) const
{
    major = static_cast<int>(most_ >> 16);
    minor = static_cast<int>(most_ & 0xFFFF);
    release = static_cast<int>(least_ >> 16);
    build = static_cast<int>(least_ & 0xFFFF);
}

int ProgramVersion::Compare(const ProgramVersion& a, const ProgramVersion& b)
{
    // The first differing word decides: 1.2.0 against 1.1.9 gives 2, and 1.1.0 against 1.1.9 gives
    // -1.
    if (a.most_ != b.most_)
        return a.most_ > b.most_ ? 2 : -2;
    if (a.least_ != b.least_)
        return a.least_ > b.least_ ? 1 : -1;
    return 0;
}

std::string VersionTitleFrom(const VersionBlock* block)
{
    std::string title = "SCORIX ";
    if (block != nullptr)
        title += std::string(block->specialBuild) + " version " + block->productVersion;
    return title;
}

std::string VersionTitle()
{
    return VersionTitleFrom(ProgramVersionBlock());
}

std::string VersionLegalNoticeFrom(const VersionBlock* block, bool fromSign)
{
    if (block == nullptr)
        return std::string();
    const std::string text = block->legalCopyright;
    if (fromSign) {
        // This looks for a single Windows-1252 byte; in UTF-8 the sign takes two bytes, and the
        // cut would split them.
        const std::size_t sign = text.find('\xA9');
        if (sign != std::string::npos)
            return text.substr(sign);
    }
    return text;
}

std::string VersionLegalNotice(bool fromSign)
{
    return VersionLegalNoticeFrom(ProgramVersionBlock(), fromSign);
}
