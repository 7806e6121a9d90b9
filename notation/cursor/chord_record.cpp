/*
 * Brings chord words to one normal form and compares two records by the chord name they would
 * show. ChordRecordSameName normalises both words, compares the structure fields bit for bit, and
 * only then compares the roots, which KeyDegreeName names in each record's own key.
 */
#include "notation/cursor/chord_record.h"

#include "notation/model/chord_word.h"

namespace {

bool IsSixth(std::uint32_t w)
{
    const bool diminished = field::n3.Get(w) == 1 && field::n5.Get(w) == 2;
    return field::n67.Get(w) == 3 && !diminished;
}

} // namespace

NOTE ChordWordNameForm(NOTE word)
{
    std::uint32_t w = word.w;
    // Suspensions are handled first because the rules below read the n3, n9 and n11 left here.
    // With sus 2, n13 set, n67 3 and no n9, a stored n11 is already gone, so n13 is dropped and
    // the sixth stays.
    const std::uint32_t sus = field::sus.Get(w);
    if (sus == 2) {
        w = field::n3.Set(w, 0);
        w = field::n11.Set(w, 0);
    } else if (sus == 1) {
        w = field::n3.Set(w, 0);
        if (field::n9.Get(w) == 1)
            w = field::n9.Set(w, 0);
    }
    if (field::n13.Get(w)) {
        if (IsSixth(w)) {
            if (field::n9.Get(w) || field::n11.Get(w))
                w = field::n67.Set(w, 0);
            else
                w = field::n13.Set(w, 0);
        } else if (field::n67.Get(w) == 3) {
            // Only the diminished case (n3 1, n5 2) gets here: n67 keeps its 3 and n13 is dropped.
            w = field::n13.Set(w, 0);
        } else if (!field::n11.Get(w) && !field::n9.Get(w) && !field::n67.Get(w)) {
            w = field::n13.Set(w, 0);
            w = field::n67.Set(w, 3);
        }
    } else if (IsSixth(w) && (field::n9.Get(w) || field::n11.Get(w))) {
        w = field::n13.Set(w, 1);
        w = field::n67.Set(w, 0);
    }
    w = field::typ.Set(w, 0);
    w = field::dot.Set(w, 3);
    for (const BitField f : { field::tie, field::tjn, field::tdr, field::wbr, field::hid })
        w = f.Set(w, 0);
    return NOTE(w);
}

bool ChordRecordSameName(const ChordRecord& a, const ChordRecord& b)
{
    const NOTE na = ChordWordNameForm(a.word);
    const NOTE nb = ChordWordNameForm(b.word);
    // The root fields are compared by name below, the rest as stored.
    constexpr std::uint32_t rootMask = field::scl.Mask() | field::acc.Mask();
    if ((na.w & kChordWordNameMask & ~rootMask) != (nb.w & kChordWordNameMask & ~rootMask))
        return false;
    const int da = static_cast<int>(field::scl.Get(na.w));
    const int db = static_cast<int>(field::scl.Get(nb.w));
    // Degree 0 means no root; such a record matches only another without one, whatever the two acc
    // fields hold.
    if (da == 0 || db == 0)
        return da == db;
    return KeyDegreeName(a.key, da, static_cast<int>(field::acc.Get(na.w)))
        == KeyDegreeName(b.key, db, static_cast<int>(field::acc.Get(nb.w)));
}
