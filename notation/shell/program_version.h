// The program's version information: the product version words and the
// texts of its version block (built into the program from the project's
// version), the About box and splash titles made from them, and the
// comparison of two versions.
//
// The block's texts are Windows-1252. Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>

// The version block as the program carries it.
struct VersionBlock {
    std::uint32_t productVersionMs = 0; // major << 16 | minor
    std::uint32_t productVersionLs = 0; // release << 16 | build
    const char* productVersion = ""; // "\StringFileInfo\080904B0\ProductVersion"
    const char* specialBuild = ""; // "...\SpecialBuild"
    const char* legalCopyright = ""; // "...\LegalCopyright"
};

// The running program's block; null when it cannot be read.
const VersionBlock* ProgramVersionBlock();

class ProgramVersion {
public:
    ProgramVersion() = default;
    ProgramVersion(std::uint32_t most, std::uint32_t least)
        : most_(most)
        , least_(least)
    {
    }
    // The running program's product version (both words 0 when unreadable).
    static ProgramVersion Running();

    // Reads the running program's version; false when the block cannot be read.
    bool Read();
    std::uint32_t Most() const { return most_; }
    // major, minor, release, build.
    void Split(int& major, int& minor, int& release, int& build) const;
    // 2 / -2 when a's first word is greater / smaller, else 1 / -1 by the
    // second word, 0 when both are equal (unsigned comparisons).
    static int Compare(const ProgramVersion& a, const ProgramVersion& b);

private:
    std::uint32_t most_ = 0;
    std::uint32_t least_ = 0;
};

// "SCORIX " + special build + " version " + product version; "SCORIX "
// alone without a block.
std::string VersionTitle();
std::string VersionTitleFrom(const VersionBlock* block);
// The legal copyright text; with `fromSign` from its first (c) sign (0xA9)
// on, the whole text when it has none. Empty without a block.
std::string VersionLegalNotice(bool fromSign);
std::string VersionLegalNoticeFrom(const VersionBlock* block, bool fromSign);
