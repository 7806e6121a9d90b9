/*
 * Builds three faces that differ only in size and weight, and picks one of them from the bits of a
 * symbol set.
 */
#include "fontlib/music_font_family.h"

namespace {
int CueSize(const MUSICFONTFAMILYSPEC& spec)
{
    const int den = spec.cueDen != 0 ? spec.cueDen : 1;
    // Truncates: size 10 at 3/4 gives 7.
    return static_cast<int>(static_cast<long long>(spec.size) * spec.cueNum / den);
}
} // namespace

MusicFontFamily::MusicFontFamily(const MUSICFONTFAMILYSPEC& spec)
    : cueNum_(spec.cueNum)
    , cueDen_(spec.cueDen)
    , normal_(MusicFontFaceSpec { spec.fontId, spec.size, 400, static_cast<std::int16_t>(spec.widthScale) })
    , cue_(MusicFontFaceSpec { spec.fontId, CueSize(spec), 400, static_cast<std::int16_t>(spec.widthScale) })
    , bold_(MusicFontFaceSpec { spec.fontId, spec.size, 800, static_cast<std::int16_t>(spec.widthScale) })
{
}

CFontSx& MusicFontFamily::Face(unsigned set)
{
    // The cue bit is tested first, so a set of 3 gives the cue face at normal weight.
    if ((set & 2u) != 0)
        return cue_;
    if ((set & 1u) != 0)
        return bold_;
    return normal_;
}

const CFontSx& MusicFontFamily::Face(unsigned set) const
{
    // Casting away const is harmless here because the other overload only selects a member and
    // changes nothing.
    return const_cast<MusicFontFamily*>(this)->Face(set);
}
