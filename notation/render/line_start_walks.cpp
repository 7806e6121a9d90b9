/*
 * Extends, for each strand asked for, a list of saved line starts from a frontier cursor, and
 * answers by resuming a saved start in a copy of the strand's fresh cursor. The lists belong to
 * one score at a time and are dropped when another is asked for.
 */
#include "notation/render/line_start_walks.h"

#include "notation/cursor/move_flags.h"
#include "notation/score/score.h"

#include <algorithm>

STATE LineStartWalks::At(::Score* score, int strand, int line)
{
    if (score == nullptr || strand < 0 || strand >= std::min(score->PartCount(), STATE::kMaxStrands))
        return STATE(score, strand);
    if (score != score_) {
        Clear();
        score_ = score;
    }
    if (strands_.size() < static_cast<std::size_t>(strand) + 1)
        strands_.resize(static_cast<std::size_t>(strand) + 1);
    StrandStarts& s = strands_[static_cast<std::size_t>(strand)];
    if (!s.made) {
        s.made = true;
        s.fresh = STATE(score, strand);
        s.frontier = s.fresh;
        s.starts.assign(1, s.fresh.KeepStrandWalk());
    }
    if (line <= 0)
        return s.fresh;
    // Past the line table every line lies at the end of the part: not kept.
    if (line >= score->Lines().Count()) {
        STATE c = s.fresh;
        c.MoveToLine(line, MoveCurrentStrandOnly);
        return c;
    }
    while (s.starts.size() <= static_cast<std::size_t>(line)) {
        s.frontier.MoveToLine(static_cast<int>(s.starts.size()), MoveCurrentStrandOnly);
        s.starts.push_back(s.frontier.KeepStrandWalk());
    }
    STATE c = s.fresh;
    c.ResumeStrandWalk(s.starts[static_cast<std::size_t>(line)]);
    return c;
}

void LineStartWalks::Clear()
{
    score_ = nullptr;
    strands_.clear();
}
