// CMidiDocument: the item lists handed to the host and their cursors.
#include "midiimport/midi_document.h"

#include "midiimport/item_list_builder.h"

namespace midiimport {

// The item cursor is an index into the list, so the two are reset together.
void CMidiDocument::DropList()
{
    list_.reset();
    itemCursor_ = 0;
}

bool CMidiDocument::GetStartItems()
{
    DropList();
    list_ = CItemListBuilder::StartItems(song_);
    return list_ != nullptr;
}

bool CMidiDocument::GetGuideStrand()
{
    DropList();
    // A song the analysis refused as too long hands out no bar structure
    // either: its guide strand would be as unbounded as its strands.
    if ((Error() & SXI_ERROR_TOO_LONG) != 0) {
        return false;
    }
    list_ = CItemListBuilder::GuideStrand(song_);
    return list_ != nullptr;
}

bool CMidiDocument::BuildStrandList()
{
    if (strandCursor_ < 0 || strandCursor_ >= static_cast<int>(strands_.size())) {
        return false;
    }
    const auto i = static_cast<std::size_t>(strandCursor_);
    // No item limit is needed here, as ItemsWithinLimit applies it during the analysis. A strand
    // without a counted size gets 0, meaning no room is made in advance.
    list_ = CItemListBuilder::StrandList(song_, strands_[i], SIZE_MAX, i < strandSizes_.size() ? strandSizes_[i] : 0);
    return list_ != nullptr;
}

// The allowance grows with the notes: 100 notes give 65,536 + 6,400 = 71,936 items for the guide
// strand and all strands together. The strands are built in order with the marks of earlier ones
// kept, as on the host's own walk, so the sizes match.
bool CMidiDocument::ItemsWithinLimit()
{
    const std::size_t limit = kBaseItems + kItemsPerNote * song_.NoteCount();
    std::size_t used = 0;
    if (auto guide = CItemListBuilder::GuideStrand(song_)) {
        used += guide->Size();
    }
    bool within = used <= limit;
    for (CMidiTrack& t : song_.Tracks()) {
        t.ClearEmitted();
    }
    strandSizes_.assign(strands_.size(), 0);
    for (std::size_t i = 0; within && i < strands_.size(); ++i) {
        // The subtraction cannot wrap: the loop goes on only while `used` is within the limit, and
        // each list is held to what is left.
        auto list = CItemListBuilder::StrandList(song_, strands_[i], limit - used);
        if (!list) {
            within = false;
        } else {
            used += list->Size();
            strandSizes_[i] = list->Size();
        }
    }
    // The count marked the notes as emitted; left so, they would be missing from the lists handed
    // out next.
    for (CMidiTrack& t : song_.Tracks()) {
        t.ClearEmitted();
    }
    return within && used <= limit;
}

bool CMidiDocument::GetFirstStrand()
{
    for (CMidiTrack& t : song_.Tracks()) {
        t.ClearEmitted();
    }
    DropList();
    if (strands_.empty()) {
        strandCursor_ = -1;
        return false;
    }
    strandCursor_ = 0;
    return BuildStrandList();
}

// Past the last strand the cursor rests at the strand count. With 3 strands it stops at 3 however
// often this is called, and GetPreviousStrand then returns to strand 2.
bool CMidiDocument::GetNextStrand()
{
    DropList();
    const int n = static_cast<int>(strands_.size());
    if (strandCursor_ < n) {
        ++strandCursor_;
    }
    if (strandCursor_ >= n) {
        strandCursor_ = n;
        return false;
    }
    return BuildStrandList();
}

// Going back costs a full walk: from strand 3, strands 0, 1 and 2 are built again. At the first
// strand it returns false and leaves the current list alone.
bool CMidiDocument::GetPreviousStrand()
{
    if (strandCursor_ <= 0) {
        return false;
    }
    const int target = strandCursor_ - 1;
    // The marks are cleared and the strands before the target built again, so
    // its list comes out as on the first walk.
    if (!GetFirstStrand()) {
        return false;
    }
    while (strandCursor_ < target) {
        if (!GetNextStrand()) {
            return false;
        }
    }
    return true;
}

bool CMidiDocument::GetFirstItem(IMPORTITEM* out)
{
    if (!out || !list_) {
        return false;
    }
    itemCursor_ = 0;
    if (list_->Size() == 0) {
        return false;
    }
    *out = list_->At(0).Item();
    return true;
}

// Steps before it reads, so on a fresh list it gives item 1; GetFirstItem is what delivers item 0.
// At the end the cursor rests at Size(), from where GetPreviousItem gives the last item.
bool CMidiDocument::GetNextItem(IMPORTITEM* out)
{
    if (!out || !list_) {
        return false;
    }
    if (itemCursor_ < list_->Size()) {
        ++itemCursor_;
    }
    if (itemCursor_ >= list_->Size()) {
        itemCursor_ = list_->Size();
        return false;
    }
    *out = list_->At(itemCursor_).Item();
    return true;
}

bool CMidiDocument::GetPreviousItem(IMPORTITEM* out)
{
    if (!out || !list_ || itemCursor_ == 0 || list_->Size() == 0) {
        return false;
    }
    --itemCursor_;
    if (itemCursor_ >= list_->Size()) {
        itemCursor_ = list_->Size() - 1;
    }
    *out = list_->At(itemCursor_).Item();
    return true;
}

// Finds the earliest program change on the strand's channel across all tracks, leaving the list
// and cursors alone. Each track offers its first one: at 960 in track 0 and 480 in track 1, track
// 1 wins; on equal times the earlier track does. Program 255 means none was found or the channel
// is not below 16.
bool CMidiDocument::GetStartVoicing(IMPORTITEM* out)
{
    if (!out || strandCursor_ < 0 || strandCursor_ >= static_cast<int>(strands_.size())) {
        return false;
    }
    const int channel = strands_[static_cast<std::size_t>(strandCursor_)].channel;
    int program = 255;
    if (channel < 16) {
        std::int64_t best = -1;
        for (const CMidiTrack& t : song_.Tracks()) {
            std::int64_t time = 0;
            std::int64_t at = 0;
            for (std::size_t i = 0; i < t.Size(); ++i) {
                // Events hold deltas, so times must be summed before tracks can be compared.
                time += t.At(i).Delta();
                if (t.At(i).IsProgramChange() && t.At(i).Channel() == channel) {
                    at = time;
                    if (best < 0 || at < best) {
                        best = at;
                        program = t.At(i).Data1();
                    }
                    break;
                }
            }
        }
    }
    voicing_ = CImportItem(SXI_PROGCHANGE, SXI_ACTION_APPEND, static_cast<std::uint8_t>(channel),
        static_cast<std::uint8_t>(program), 0);
    *out = voicing_.Item();
    return true;
}

} // namespace midiimport
