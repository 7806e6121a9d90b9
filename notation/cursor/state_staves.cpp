// STATE: questions about the stave the current strand lies on, the part
// records and the score's tables. A strand on no stave (stave index -1)
// answers 0, '\0', false or null and never reads outside the stave table.
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/score/stave_gaps.h"

int STATE::StaveTableCount() const
{
    return score_ ? score_->Structure().StaveCount() : 0;
}

// Here -1 stands for no score or a strand outside the strand count, so callers must test for it
// before using the result as an id.
std::int32_t STATE::StrandStaveId(int strand) const
{
    if (score_ == nullptr || strand < 0 || strand >= StrandCount())
        return -1;
    return score_->Parts().StaveId(strand);
}

// Asks for a stave in use, which is checked before the cached lookup; -1 means there is no part to
// name.
int STATE::FirstPartOfStave(int stave) const
{
    if (score_ == nullptr || !score_->Structure().IsStaveInUse(stave))
        return -1;
    return score_->Structure().FirstPartOfStaveCached(stave);
}

char STATE::StaveKindOf(int stave) const
{
    if (score_ == nullptr || !score_->Structure().IsStaveIndex(stave))
        return '\0';
    return score_->Structure().StaveKind(stave);
}

// The stave index is tested before the table is read, because stave_ is -1 for a strand on no
// stave.
bool STATE::OnChordStave() const
{
    return score_ && stave_ >= 0 && score_->Structure().IsChordStave(stave_);
}

bool STATE::OnStandardStave() const
{
    return score_ && stave_ >= 0 && score_->Structure().IsStandardStave(stave_);
}

// The flag bit counts only on a chord stave; the same bit on another kind of stave gives false.
// OnChordStave has already ruled out a null score and a negative index.
bool STATE::IsFlaggedTypeCStave() const
{
    return OnChordStave() && (StaveFlags() & 0x200u) != 0;
}

std::uint32_t STATE::StaveFlags() const
{
    if (score_ == nullptr || stave_ < 0)
        return 0;
    return score_->Structure().StaveFlags(stave_);
}

int STATE::StaveLineCountOf(int stave) const
{
    if (score_ == nullptr || !score_->Structure().IsStaveIndex(stave))
        return 0;
    return score_->Structure().StaveLineCount(stave);
}

int STATE::StaveStrands() const
{
    if (score_ == nullptr || stave_ < 0)
        return 0;
    return score_->Structure().StaveStrandCount(stave_);
}

bool STATE::BarLineJoinsPrevious(int stave) const
{
    if (score_ == nullptr || !score_->Structure().IsStaveIndex(stave))
        return false;
    return score_->Structure().BarLineJoinsPrevious(stave);
}

// Looked up by the current strand and not by stave_, hence the check against the strand count in
// place of the stave test used by the neighbouring methods.
std::uint32_t STATE::PartStaveFlags() const
{
    if (score_ == nullptr || current_ >= StrandCount())
        return 0;
    return score_->Structure().PartStaveFlags(current_);
}

const PercussionMap* STATE::StavePercussionMap() const
{
    if (score_ == nullptr || stave_ < 0)
        return nullptr;
    return score_->Structure().StavePercussionMap(stave_);
}

// The limit is kMaxStrands and not StrandCount(), so a strand slot beyond those in use also gets
// its array. The pointer is not const, so a caller can change the array through this const method.
ByteArray* STATE::StrandSwingArray(int strand) const
{
    if (score_ == nullptr || strand < 0 || strand >= kMaxStrands)
        return nullptr;
    return &score_->SwingArray(strand);
}

std::uint32_t STATE::PartWord(int strand) const
{
    if (score_ == nullptr || strand < 0 || strand >= StrandCount())
        return 0;
    return score_->Parts().Flags(strand);
}

// Without a score the lookup is not made, and out keeps what the caller put there.
bool STATE::FontEntry(int id, LOGFONT& out) const
{
    return score_ && score_->FontTableLookup(id, out);
}

// Without a score the buffer is made an empty string, provided it exists and has room for the
// terminator. The buffer pointer itself is returned in that case, so it can be null.
char* STATE::PoolText(int handle, char* buffer, std::size_t length) const
{
    if (score_ == nullptr) {
        if (buffer && length > 0)
            buffer[0] = '\0';
        return buffer;
    }
    return score_->PoolText(handle, buffer, length);
}

bool STATE::ShowItemInspector(const char* caption, void* parent) const
{
    return ShowStrandItemInspector(caption, current_, parent);
}

bool STATE::ShowStrandItemInspector(const char* caption, int strand, void* parent) const
{
    if (score_ == nullptr || strand < 0 || strand >= StrandCount())
        return false;
    // The strand is selected on a copy, so that showing another strand's item does not change the
    // current strand of this cursor.
    STATE copy = *this;
    copy.SelectStrand(strand);
    return ActiveCursorServices().ShowItemInspector(copy, caption, parent);
}

std::pair<int, int> STATE::StaveExtent(const StaveGaps& gaps) const
{
    if (score_ == nullptr || stave_ < 0)
        return { 0, 0 };
    return score_->Structure().StaveExtent(gaps, stave_);
}
