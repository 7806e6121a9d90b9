// The layout layer of the score: status, page layout, versions, saved view.
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/model/app_services.h"

#ifndef SX_VERSION_MAJOR
// The three fallbacks go together, since only the major macro is tested: a build that defines it
// must define the other two as well.
#define SX_VERSION_MAJOR 1
#define SX_VERSION_MINOR 0
#define SX_VERSION_PATCH 0
#endif

// The music base is complete when the service receives this score, but the members of this layer
// are still being initialised, so CreatePageLayout must not rely on them.
ScoreLayout::ScoreLayout()
    : pageLayout_(CurrentScoreServices().CreatePageLayout(*this))
    , fileVersion_(AppScoreFileVersion())
{
    StampSavedByVersion();
    if (IsBroken())
        status_ |= kStatusUnusable;
}

// The clone is bound to this score, not shared with the source. The source's status word is not
// taken over; only the unusable bit is derived again from the copied music.
ScoreLayout::ScoreLayout(const ScoreLayout& other)
    : ScoreMusic(other)
    , pageLayout_(other.pageLayout_ ? other.pageLayout_->CloneFor(*this) : nullptr)
    , fileVersion_(other.fileVersion_)
    , savedBy_(other.savedBy_)
    , pageSettings_(other.pageSettings_)
{
    if (IsBroken())
        status_ |= kStatusUnusable;
}

ScoreLayout::~ScoreLayout()
{
    if (pageLayout_)
        pageLayout_->DeleteMusicFont();
}

void ScoreLayout::SavedByVersion(std::uint16_t out[4]) const
{
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = savedBy_[i];
}

void ScoreLayout::SetSavedByVersion(int major, int minor, int build, int revision)
{
    savedBy_ = { static_cast<std::uint16_t>(major), static_cast<std::uint16_t>(minor),
        static_cast<std::uint16_t>(build), static_cast<std::uint16_t>(revision) };
}

void ScoreLayout::StampSavedByVersion()
{
    SetSavedByVersion(SX_VERSION_MAJOR, SX_VERSION_MINOR, SX_VERSION_PATCH, 0);
}

void ScoreLayout::SetViewScale(std::int32_t x, std::int32_t y)
{
    viewScaleX_ = x;
    viewScaleY_ = y;
}
