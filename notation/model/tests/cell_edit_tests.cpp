// Cell edits and item deletion.
#include "chain_fixture.h"

#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testchain;

namespace {

// The cell is itself the first node of its chain, so the walk starts at its own address. Only the
// item words are collected; a difference in the info words does not show in comparisons made with
// this.
std::vector<std::uint32_t> Words(const LNK& cell)
{
    std::vector<std::uint32_t> out;
    for (const CPT* node = &cell; node != nullptr; node = node->next)
        out.push_back(node->item.word.w);
    return out;
}

NOTE TiedNote(NOTE note)
{
    return With(note, field::tie, 1);
}

// The text is stored without a closing zero, since length() does not count it. ObjectText must
// therefore build its string from the stored length.
std::uint32_t StoreText(IdAllocator& objects, const char* text)
{
    ByteBuffer buffer;
    buffer.Append(text, static_cast<std::uint32_t>(std::char_traits<char>::length(text)));
    return objects.Add(buffer);
}

std::string ObjectText(const IdAllocator& objects, std::uint32_t id)
{
    const ByteBuffer& b = objects.Get(id);
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Length());
}

const NOTE kDiacriticalItem(kDiacritical);

} // namespace

TEST(ItemDeletionTests, Zombify)
{
    struct Case {
        NOTE word;
        int flags;
        int result;
        std::uint32_t after;
    };
    // Bit 10 tells the two ends of a hairpin apart: clear leaves kZombieFirst, set leaves
    // kZombieSecond, and flag 2 drops the distinction and gives a plain kZombie. The result is 1
    // when the word changed and 0 when it was a zombie or ghost rest already. Flag 1 keeps the
    // time of timed items, so a bar line still becomes a plain zombie under it.
    const Case cases[] = {
        { NOTE(kHairpinFirst), 0, 1, kZombieFirst },
        { NOTE(kHairpinFirst | (1u << 10)), 0, 1, kZombieSecond },
        { NOTE(kHairpinFirst | (1u << 10)), 2, 1, kZombie }, { NOTE(kZombie), 0, 0, kZombie },
        { NOTE(kNewBarlineWord), 1, 1, kZombie },
        { NOTE(3u | (7u << 25)), 1, 0, 3u | (7u << 25) }, // a ghost rest keeps the time already
    };
    for (const Case& c : cases) {
        // ZombifyItem edits in place, so it gets a copy and the case's own word stays intact for
        // the failure message.
        NOTE w = c.word;
        EXPECT_EQ(ZombifyItem(&w, c.flags), c.result) << std::hex << c.word.w;
        EXPECT_EQ(w.w, c.after) << std::hex << c.word.w;
    }
    NOTE note = Note(1, 4, kQuaver, 0, 1);
    EXPECT_EQ(ZombifyItem(&note, 1), 1);
    EXPECT_TRUE(ItemIsGhostRest(&note));
    // With flag 1 the ghost rest takes over value and dots: a quaver is 8 units and its dot adds
    // 4, which makes 12.
    EXPECT_EQ(ItemDuration(&note), 12);
}

TEST(ItemDeletionTests, CellMusicKeepsTheTime)
{
    // given a two-note chord with an accent and a lyric whose text is stored
    IdAllocator objects;
    const std::uint32_t id = StoreText(objects, "la");
    LNK cell = MakeCell({ Item(Note(1, 4)), Item(Note(3, 4)), Item(kDiacriticalItem, 0, 4),
        Item(NOTE(kNewLyricWord), 0, id) });
    // do
    EXPECT_TRUE(DeleteCellMusic(&cell, &objects));
    // check: a ghost crotchet keeps the slot, the rest are zombies at the tail
    EXPECT_TRUE(ItemIsGhostRest(&cell.item.word));
    EXPECT_EQ(CellDuration(&cell), 16);
    // The lyric was at index 3 and is now at 1, because the zombies of the second note and the
    // accent were moved behind it. The chain still has four items.
    EXPECT_EQ(WordAt(cell, 1), kNewLyricWord);
    EXPECT_TRUE(ItemIsZombie(&NodeAt(cell, 2)->item.word));
    EXPECT_TRUE(ItemIsZombie(&NodeAt(cell, 3)->item.word));
    // A deleted lyric gives its text object back; with flag 8 it keeps it.
    ITM* lyric = CellLyric(&cell, 0);
    // The first deletion works on a copy, so the lyric in the cell still holds its id when the
    // second call has to release the object.
    ITM kept = *lyric;
    EXPECT_EQ(DeleteItem(&kept, &objects, 8), 1);
    EXPECT_TRUE(objects.Contains(id));
    EXPECT_EQ(DeleteItem(lyric, &objects, 0), 1);
    EXPECT_FALSE(objects.Contains(id));
    // The id is zeroed along with the release, so the item does not go on naming an object that is
    // gone.
    EXPECT_EQ(lyric->info.w2, 0u);
    // Releasing a syllable's text leaves the word alone; with the flag the
    // syllable is marked as being edited.
    ITM syllable { NOTE(kNewLyricWord), ItemInfo { 0, StoreText(objects, "lo") } };
    EXPECT_TRUE(LyricReleaseText(&syllable, &objects, 0));
    EXPECT_EQ(syllable.word.w, kNewLyricWord);
    EXPECT_EQ(syllable.info.w2, 0u);
    EXPECT_TRUE(LyricReleaseText(&syllable, &objects, 1)) << "nothing left to release";
    EXPECT_EQ(field::edt.Get(syllable.word.w), 1u);

    // A note of a chord never becomes the ghost rest.
    LNK chord = MakeCell({ Item(Note(1, 4)), Item(Note(3, 4)) });
    // The reference starts on the cell's first item, and one step brings it to the chord's second
    // note. No allocator is needed, as a note has no stored text to give back.
    ItemRef second(&chord);
    ItemRefNext(second);
    // Flag 1 turned a single note into a ghost rest above. Here the first note still holds the
    // cell's time, so the second becomes a plain zombie even with that flag.
    EXPECT_EQ(DeleteReferencedItem(second, nullptr, 1), 1);
    EXPECT_EQ(WordAt(chord, 1), kZombie);
}

TEST(CellEditTests, AddingAndMerging)
{
    // A key change is coded as kKeyChangeZero plus the signed key, so this one is +2 and the new
    // one below is -3. The 7 in the first info word is the offset that has to survive the merge.
    LNK cell = MakeCell({ Item(NOTE(kNewBarlineWord)), Item(NOTE(kKeyChangeZero + 2), 0x00000007u) });
    const ITM newKey = Item(NOTE(kKeyChangeZero - 3), 0x00000001u);
    // The new key change takes the place of the old one, so the count stays at 2. Its own offset
    // of 1 is dropped in favour of 7.
    EXPECT_EQ(CellAddItemMerge(&cell, newKey), 1);
    EXPECT_EQ(CellItemCount(&cell), 2);
    EXPECT_EQ(WordAt(cell, 1), kKeyChangeZero - 3);
    EXPECT_EQ(ItemInfoOffset(&InfoAt(cell, 1)), 7) << "the new item takes the old one's offset";

    LNK dynamics = MakeCell({ Item(Note(1, 4)), Item(NOTE(kDynamicMf)) });
    CellAddItemMerge(&dynamics, Item(NOTE(0xF00015F2u)));
    EXPECT_EQ(CellItemCount(&dynamics), 3) << "dynamics are never merged";

    // The same bar line word is in the cell already, so 0 reports that nothing was added.
    EXPECT_EQ(CellAddItemUnlessPresent(&cell, Item(NOTE(kNewBarlineWord))), 0);
    // The bool chooses between putting the code in and taking it out, and the pair of calls leaves
    // the cell without the mark.
    EXPECT_TRUE(CellSetCodeItem(&cell, true, kRehearsalMark));
    EXPECT_TRUE(CellSetCodeItem(&cell, false, kRehearsalMark));
    EXPECT_FALSE(CellHasCode(&cell, kRehearsalMark));
    EXPECT_FALSE(CellSetCodeItem(&cell, false, 0x1234u)) << "codes below 0x8000 are never removed";
}

TEST(CellEditTests, Accents)
{
    LNK note = MakeCell({ Item(Note(1, 4)) });
    // There is no accent item and none is asked for, so nothing changes and the answer is false.
    EXPECT_FALSE(CellSetAccents(&note, 0));
    EXPECT_TRUE(CellSetAccents(&note, 0x10005));
    EXPECT_EQ(CellAccents(&note), 5) << "only the low 16 bits are kept";
    // Clearing removes the accent item itself instead of leaving one with no accents in it, which
    // is why the count drops back to 1.
    EXPECT_TRUE(CellSetAccents(&note, 0));
    EXPECT_EQ(CellItemCount(&note), 1);

    // The accent sits in the cell's own first node, which cannot be unlinked from the chain. The
    // note behind it has to end up in that node.
    LNK head = MakeCell({ Item(kDiacriticalItem, 0, 3), Item(Note(2, 4)) });
    EXPECT_TRUE(CellSetAccents(&head, 0));
    EXPECT_EQ(Words(head), (std::vector<std::uint32_t> { Note(2, 4).w }));
}

TEST(CellEditTests, Zombies)
{
    // A cell has at least its first node and so cannot become empty: of three zombies two are
    // removed and one stays.
    LNK zombies = MakeCell({ Item(NOTE(kZombie)), Item(NOTE(kZombieFirst)), Item(NOTE(kZombieSecond)) });
    EXPECT_EQ(CellRemoveZombies(&zombies), 2);
    EXPECT_EQ(CellItemCount(&zombies), 1);

    LNK mixed
        = MakeCell({ Item(NOTE(kZombie)), Item(Note(1, 4)), Item(NOTE(kZombie)), Item(NOTE(kNewLyricWord)) });
    // The first item is a zombie here, so the note has to move up into the first node. Both
    // survivors keep their order.
    EXPECT_EQ(CellRemoveZombies(&mixed), 2);
    EXPECT_EQ(Words(mixed), (std::vector<std::uint32_t> { Note(1, 4).w, kNewLyricWord }));

    // The third note is the first one again but for its fourth argument, the accidental. With
    // false that difference keeps both notes; with true it is ignored and the later note goes. The
    // first call answers true although it removes nothing, so the result does not tell whether the
    // cell changed.
    LNK duplicates = MakeCell({ Item(Note(1, 4)), Item(Note(3, 4)), Item(Note(1, 4, kCrotchet, 1)) });
    EXPECT_TRUE(CellRemoveDuplicateNotes(&duplicates, false));
    EXPECT_EQ(CellItemCount(&duplicates), 3);
    EXPECT_TRUE(CellRemoveDuplicateNotes(&duplicates, true));
    EXPECT_EQ(Words(duplicates), (std::vector<std::uint32_t> { Note(1, 4).w, Note(3, 4).w }));

    LNK chord = MakeCell({ Item(Note(1, 4)), Item(Note(3, 4)), Item(NOTE(kNewLyricWord)) });
    // Both notes give way to one rest at the front, and the lyric, which is not part of the chord,
    // stays.
    EXPECT_TRUE(CellMakeRest(&chord));
    EXPECT_EQ(Words(chord), (std::vector<std::uint32_t> { Rest().w, kNewLyricWord }));

    LNK moved
        = MakeCell({ Item(Note(1, 4)), Item(NOTE(kNewLyricWord)), Item(NOTE(kNewLyricWord | (1u << 2))) });
    LNK target = MakeCell({ Item(Note(5, 4)) });
    // The item test decides what moves: both lyrics pass it, so the source keeps its note alone
    // and the target grows from 1 item to 3.
    EXPECT_TRUE(CellMoveItemsTo(&moved, &target, ItemIsLyric));
    EXPECT_EQ(CellItemCount(&moved), 1);
    EXPECT_EQ(CellItemCount(&target), 3);
}

TEST(CellEditTests, Lyrics)
{
    IdAllocator objects;
    const std::uint32_t old = StoreText(objects, "old");
    LNK cell = MakeCell({ Item(Note(1, 4)), Item(NOTE(kNewLyricWord | (2u << 2)), 0, old) });

    // "--" continues a word but stores no text: the old object goes.
    ASSERT_TRUE(CellSetLyric(&cell, 2, "--", 0, 0, false, false, &objects));
    // This pointer is used again after the next CellSetLyric call. That works because a lyric
    // which exists on the line is edited in place and not replaced by a new item.
    const ITM* lyric = CellLyric(&cell, 2);
    EXPECT_EQ(lyric->info.w2, 0u);
    EXPECT_FALSE(objects.Contains(old));
    EXPECT_EQ(field::lsy.Get(lyric->word.w), 1u);

    // An underscore text marks a held syllable: hld is set and lsy, left over from the hyphens, is
    // cleared. The two numbers share the first info word, 30 in the upper half and 5 in the lower,
    // which makes 1966085.
    ASSERT_TRUE(CellSetLyric(&cell, 2, "_ _", 30, 5, true, false, &objects));
    EXPECT_EQ(field::hld.Get(lyric->word.w), 1u);
    EXPECT_EQ(field::lsy.Get(lyric->word.w), 0u);
    EXPECT_EQ(field::bld.Get(lyric->word.w), 1u);
    EXPECT_EQ(lyric->info.w1, (30u << 16) | 5u);

    ASSERT_TRUE(CellSetLyric(&cell, 3, "-la_", 0, 0, false, true, &objects));
    const ITM* added = CellLyric(&cell, 3);
    ASSERT_NE(added, nullptr);
    // The hyphen in front and the underscore behind are marks and not part of the syllable. The
    // hyphen ends up in lsy, and only "la" is stored.
    EXPECT_EQ(ObjectText(objects, added->info.w2), "la");
    EXPECT_EQ(field::lsy.Get(added->word.w), 1u);
    const std::uint32_t id = added->info.w2;
    ASSERT_TRUE(CellSetLyric(&cell, 3, "lo", 0, 0, false, false, &objects));
    // The contents of the stored object are replaced, so whatever refers to the id stays valid.
    EXPECT_EQ(CellLyric(&cell, 3)->info.w2, id) << "a changed text keeps its id";
    EXPECT_EQ(ObjectText(objects, id), "lo");

    LNK bar = MakeCell({ Item(NOTE(kNewBarlineWord)) });
    EXPECT_FALSE(CellSetLyric(&bar, 0, "x", 0, 0, false, false, &objects)) << "a bar line carries no lyric";
    EXPECT_EQ(CellEnsureExtender(&bar, 1), 1);
    EXPECT_EQ(CellEnsureExtender(&bar, 1), 1);
    EXPECT_EQ(CellEnsureContinuation(&bar, 1), 0) << "the line's lyric is an extender, not a continuation";

    // Line 3 moves to 0, line 2 goes.
    const int remap[] = { 0, 1, -1, 0 };
    CellRemapLyricLines(&cell, remap, &objects);
    EXPECT_EQ(CellLyric(&cell, 2), nullptr);
    EXPECT_NE(CellLyric(&cell, 0), nullptr);

    LNK other = MakeCell({ Item(Note(2, 4)) });
    // The id moves and is not duplicated: the target gets it and the source's lyric is left with
    // 0, so just one item owns the text object. A line that the source does not have gives 0.
    EXPECT_EQ(CellTakeLyricFrom(&other, &cell, 0, &objects), 1);
    EXPECT_EQ(CellLyric(&other, 0)->info.w2, id);
    EXPECT_EQ(CellLyric(&cell, 0)->info.w2, 0u) << "the source keeps an empty lyric";
    EXPECT_EQ(CellTakeLyricFrom(&other, &cell, 5, &objects), 0);

    // The emptied lyric stays on its own line beside the cell's lyric of line 0.
    LNK verse = MakeCell({ Item(Note(3, 4)), Item(NOTE(kNewLyricWord), 0, StoreText(objects, "one")),
        Item(NOTE(kNewLyricWord | (2u << 2)), 0, StoreText(objects, "two")) });
    LNK next = MakeCell({ Item(Note(4, 4)) });
    ASSERT_EQ(CellTakeLyricFrom(&next, &verse, 2, &objects), 1);
    EXPECT_EQ(ObjectText(objects, CellLyric(&verse, 0)->info.w2), "one");
    ASSERT_NE(CellLyric(&verse, 2), nullptr);
    EXPECT_EQ(CellLyric(&verse, 2)->info.w2, 0u);
    EXPECT_EQ(ObjectText(objects, CellLyric(&next, 2)->info.w2), "two");
}

TEST(CellEditTests, ValuesGracesAndHiding)
{
    LNK grace = MakeCell({ Item(NOTE(0x20000024u)), Item(NOTE(0x20000064u)) });
    const NOTE dottedMinim = Note(1, 4, 2, 0, 1);
    // The note passed in supplies the value: its third argument 2, a minim, is what typ holds
    // afterwards. The result counts the converted notes, here both.
    EXPECT_EQ(CellMakeAppoggiaturas(&grace, &dottedMinim), 2);
    EXPECT_TRUE(ItemIsAppoggiatura(&grace.item.word));
    EXPECT_EQ(field::typ.Get(grace.item.word.w), 2u);

    LNK chord = MakeCell({ Item(TiedNote(Note(1, 4))), Item(Note(3, 4)), Item(NOTE(kNewLyricWord)) });
    // The first note comes in tied. Becoming a grace note clears its tie and sets tjn, while the
    // lyric in the cell does not stop the change.
    EXPECT_TRUE(CellMakeGraceNotes(&chord, 5, true, false));
    EXPECT_TRUE(ItemIsGrace(&chord.item.word));
    EXPECT_EQ(field::tie.Get(chord.item.word.w), 0u);
    EXPECT_EQ(field::tjn.Get(chord.item.word.w), 1u);

    LNK timeCell = MakeCell({ Item(NOTE(kNewBarlineWord)), Item(NOTE(kTimeNumeratorZero + 1)),
        Item(NOTE(kTimeDenominatorZero + 1)) });
    // Only index 1, the numerator, is addressed, but the denominator at index 2 gets level 4 as
    // well, since the two figures form one time signature. The bar line at index 0 is left as it
    // was.
    EXPECT_TRUE(CellSetHideAt(&timeCell, 4, 0, 1));
    EXPECT_EQ(field::hid.Get(WordAt(timeCell, 2)), 4u) << "every time change of the cell goes with it";
    EXPECT_EQ(field::hid.Get(WordAt(timeCell, 0)), 0u);
    // The cell has indexes 0 to 2, so 7 finds no item and the answer is false.
    EXPECT_FALSE(CellSetHideAt(&timeCell, 4, 0, 7));
    // The value 0x2000 is not stored as a level; it asks for each item's default one, which for a
    // bar line is 4. CellHideSummary reports that same value for a cell whose items are at their
    // defaults.
    EXPECT_TRUE(CellSetHide(&timeCell, 0x2000, 2));
    EXPECT_EQ(field::hid.Get(WordAt(timeCell, 0)), 4u) << "the automatic level of a bar line";

    LNK dotted = MakeCell({ Item(Note(1, 4)), Item(Note(3, 4)) });
    CellToggleDots(&dotted, 1);
    EXPECT_EQ(CellDots(&dotted), 1);
    // Asking for the same number of dots a second time takes them off again.
    CellToggleDots(&dotted, 1);
    EXPECT_EQ(CellDots(&dotted), 0);
    // A length has to fit a note value. 5 lies between a semiquaver of 4 and a dotted one of 6 and
    // is refused, while 8 is a quaver.
    EXPECT_FALSE(CellSetTimedDurations(&dotted, 5));
    EXPECT_TRUE(CellSetTimedDurations(&dotted, 8));
    EXPECT_EQ(CellDuration(&dotted), 8);
}

TEST(CellEditTests, PitchMovesAreAllOrNothing)
{
    LNK high = MakeCell({ Item(Note(1, 7)), Item(Note(5, 6)) });
    // The first note is in octave 7 and cannot go higher. The second one could move from 6 to 7,
    // so its unchanged word shows that all notes are tested before one is altered.
    EXPECT_EQ(CellShiftOctaves(&high, 1, true), 0);
    EXPECT_EQ(WordAt(high, 1), Note(5, 6).w) << "nothing moves when one note cannot";
    EXPECT_EQ(CellShiftOctaves(&high, -2, true), 1);
    EXPECT_EQ(WordAt(high, 0), Note(1, 5).w);

    LNK top = MakeCell({ Item(Note(7, 7)), Item(Note(1, 4)) });
    // The note that cannot move comes first and the one that could comes second, so the check on
    // index 1 would catch a partial shift.
    EXPECT_FALSE(CellShiftVertically(&top, 4, true));
    EXPECT_EQ(WordAt(top, 1), Note(1, 4).w);
    LNK movable = MakeCell({ Item(Note(1, 4)), Item(NOTE(kNewLyricWord)) });
    // A shift of 4 leads from step 1 to step 3, so the amount is not a count of stave steps. The
    // lyric does not block the move, whereas the cell below has no note to shift and gives false.
    EXPECT_TRUE(CellShiftVertically(&movable, 4, true));
    EXPECT_EQ(WordAt(movable, 0), Note(3, 4).w);
    LNK bar = MakeCell({ Item(NOTE(kNewBarlineWord)) });
    EXPECT_FALSE(CellShiftVertically(&bar, 2, false));

    LNK notes = MakeCell({ Item(Note(1, 4)), Item(Note(3, 7)) });
    const MusicInterval octave(0, 0, 1);
    // The result is a set of bits, so the one under test is masked out. The second note lies in
    // octave 7, which CellShiftOctaves above could not raise either, and false means test without
    // applying.
    EXPECT_EQ(CellTransposeNotes(&notes, octave, false) & 2, 2);
    EXPECT_EQ(WordAt(notes, 0), Note(1, 4).w) << "nothing changes without apply";

    LNK keys = MakeCell({ Item(NOTE(kKeyChangeZero + 7)), Item(NOTE(kKeyChangeZero)) });
    // Seven sharps sound like five flats: 7 - 12 = -5. A key of 0 has no simpler spelling and
    // stays.
    CellRespellKeyChanges(&keys);
    EXPECT_EQ(WordAt(keys, 0), kKeyChangeZero - 5);
    EXPECT_EQ(WordAt(keys, 1), kKeyChangeZero);
}

TEST(CellEditTests, BarContext)
{
    TIMESIG threeFour;
    TimeSigInit(threeFour, 3, 4);
    LNK cell = MakeCell({ Item(NOTE(kNewBarlineWord)), Item(NOTE(0x01000001u | (4u << 16))) });
    // The bar line's info takes clef, key and time signature together, and BarInfoGetContext reads
    // them back. The whole-bar rest next to it has to agree with the new time: three crotchets of
    // 16 units make 48.
    EXPECT_TRUE(CellSetBarContext(&cell, ClefFromCode(kClefBass), 2, threeFour));
    CLEF clef;
    KEY key = 0;
    TIMESIG ts;
    BarInfoGetContext(&cell.item.info, &clef, &key, &ts);
    EXPECT_EQ(ClefCode(clef), kClefBass);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(ts, threeFour);
    EXPECT_EQ(WholeBarDuration(&NodeAt(cell, 1)->item.word), 48);
    // The same context once more changes nothing, and the false answer says so.
    EXPECT_FALSE(CellSetBarContext(&cell, ClefFromCode(kClefBass), 2, threeFour));
}

TEST(CellEditTests, TieCodes)
{
    constexpr std::uint32_t up = 0;
    LNK chord = MakeCell({ Item(Note(5, 4)), Item(Note(3, 4)), Item(Note(1, 4)) });
    // Code 64 ties all three notes with tdr 0. Repeating it gives false, since no note changes.
    EXPECT_TRUE(CellApplyTieCode(&chord, 64));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(field::tie.Get(WordAt(chord, i)), 1u);
        EXPECT_EQ(field::tdr.Get(WordAt(chord, i)), 0u);
    }
    EXPECT_FALSE(CellApplyTieCode(&chord, 64));
    // Code 4 is for the outer notes only: the first note gets a tie with tdr 1, the last stays
    // tied, and the middle one loses the tie that code 64 gave it. A new code therefore replaces
    // the earlier pattern and is not added to it.
    EXPECT_TRUE(CellApplyTieCode(&chord, 4));
    EXPECT_EQ(field::tdr.Get(WordAt(chord, 0)), 1u);
    EXPECT_EQ(field::tie.Get(WordAt(chord, 1)), 0u);
    EXPECT_EQ(field::tie.Get(WordAt(chord, 2)), 1u);

    LNK single = MakeCell({ Item(Note(1, 4)) });
    // For a single note, code 2 ties with tdr 1, and code 0 takes the tie away.
    EXPECT_TRUE(CellApplyTieCode(&single, 2));
    EXPECT_EQ(field::tdr.Get(single.item.word.w), 1u);
    EXPECT_TRUE(CellApplyTieCode(&single, 0));
    EXPECT_EQ(field::tie.Get(single.item.word.w), 0u);

    const LNK a = MakeCell({ Item(Note(1, 4), up) });
    const LNK b = MakeCell({ Item(Note(1, 4), up) });
    // Bit 22 of the first info word is set for a stem down. It is the following cell's stem that
    // picks between 1 and 2 here, as cell a is the same in both calls.
    const LNK c = MakeCell({ Item(Note(1, 4), 1u << 22) });
    EXPECT_EQ(CellTieCode(&a, &b), 1) << "next chord's stem up";
    EXPECT_EQ(CellTieCode(&a, &c), 2);
    const LNK two = MakeCell({ Item(Note(5, 4)), Item(Note(1, 4)) });
    // The codes returned are those CellApplyTieCode takes, so for two notes the answer is the 4
    // seen above. With three notes the stems matter as well: up followed by down gives 32.
    EXPECT_EQ(CellTieCode(&two, &two), 4);
    const LNK three = MakeCell({ Item(Note(5, 4)), Item(Note(3, 4)), Item(Note(1, 4), up) });
    const LNK threeDown = MakeCell({ Item(Note(5, 4), 1u << 22), Item(Note(3, 4)), Item(Note(1, 4)) });
    EXPECT_EQ(CellTieCode(&three, &threeDown), 32);
    const LNK grace = MakeCell({ Item(NOTE(0x20000024u)) });
    EXPECT_EQ(CellTieCode(&a, &grace), 1);
}

TEST(CellEditTests, RestsGhostsAndChordSymbols)
{
    LNK rests = MakeCell({ Item(Rest()), Item(Rest()) });
    const NOTE pitch = Note(5, 3, kQuaver, 2);
    // Pitch and accidental come from the given note but the length comes from the rest, so a
    // crotchet results although a quaver was passed. The second rest disappears, which leaves one
    // note.
    EXPECT_TRUE(CellFillRest(&rests, &pitch));
    EXPECT_EQ(Words(rests), (std::vector<std::uint32_t> { Note(5, 3, kCrotchet, 2).w }));
    // The note put into a rest starts untied, joined to nothing and shown.
    LNK marked = MakeCell({ Item(NOTE(Rest().w | field::tie.Mask() | field::tjn.Mask() | (3u << 25))) });
    EXPECT_TRUE(CellFillRest(&marked, &pitch));
    EXPECT_EQ(marked.item.word.w, Note(5, 3, kCrotchet, 2).w);

    // A hide level of 7 in the bits from 25 up makes a rest a ghost rest. The conversion must
    // clear it, otherwise the new note would stay hidden.
    LNK ghost = MakeCell({ Item(NOTE(Rest().w | (7u << 25))) });
    EXPECT_TRUE(CellGhostRestToNote(&ghost, &pitch));
    EXPECT_EQ(ghost.item.word.w, Note(5, 3, kCrotchet, 2).w);
    // The ghost has become a note, so there is no ghost rest left to show.
    EXPECT_FALSE(CellShowGhostRest(&ghost));

    // A cell with a chord symbol plays the symbol's tones, then its accents.
    const LNK symbol = MakeCell({ Item(NOTE(0x40000223u)), Item(kDiacriticalItem, 0, 2) });
    LNK notes;
    CellChordSymbolAsNotes(&symbol, &notes, 0);
    // Three tones for the symbol plus the accent make four items, with the accent last at index 3.
    EXPECT_EQ(CellItemCount(&notes), 4);
    EXPECT_TRUE(ItemIsNote(&notes.item.word));
    EXPECT_EQ(WordAt(notes, 3), kDiacritical);
    const LNK plain = MakeCell({ Item(Note(1, 4)) });
    // A cell without a chord symbol is copied as it is. The target still holds the four items from
    // before, so the comparison also shows that it is replaced and not appended to.
    CellChordSymbolAsNotes(&plain, &notes, 0);
    EXPECT_EQ(Words(notes), Words(plain));

    LNK percussion = MakeCell({ Item(Note(1, 4)), Item(Note(5, 4)) });
    // However many notes the chord has, one percussion note remains, and its step -3 may be
    // negative.
    EXPECT_TRUE(CellMakePercussionNote(&percussion, -3));
    EXPECT_EQ(CellItemCount(&percussion), 1);
    EXPECT_EQ(ItemPercussionStep(&percussion.item.word), -3);
    EXPECT_EQ(infofield::tDrn.Get(percussion.item.info.w1), 1u) << "a stem down below the middle";
    EXPECT_EQ(infofield::tLen.Get(percussion.item.info.w1), 7u);

    IdAllocator objects;
    LNK music = MakeCell({ Item(Note(1, 4)), Item(NOTE(kDynamicMf)) });
    EXPECT_EQ(CellClearMusic(&music, &objects), 1);
    EXPECT_TRUE(ItemIsGhostRest(&music.item.word));
    LNK dynamic = MakeCell({ Item(NOTE(kDynamicMf)) });
    // The dynamic is still turned into a zombie, so 0 does not mean that nothing happened. It
    // differs from the 1 above in that the cell had no note whose time a ghost rest could keep.
    EXPECT_EQ(CellClearMusic(&dynamic, &objects), 0);
    EXPECT_TRUE(ItemIsZombie(&dynamic.item.word));
}

TEST(CellEditTests, CopiesSmallNotesAndTiesToCopies)
{
    // Filtered copies bring a clef only into the part's start cell.
    const LNK source = MakeCell({ Item(NOTE(kTrebleClefItem)), Item(NOTE(kNewLyricWord)) });
    LNK start = MakeCell({ Item(NOTE(kStartOfPart)) });
    LNK music = MakeCell({ Item(Note(1, 4)) });
    CellCopyItemsFrom(&start, &source, true);
    CellCopyItemsFrom(&music, &source, true);
    // The start cell takes clef and lyric, 1 + 2 = 3 items, while the music cell gets the lyric
    // only. The last argument switches this filter on.
    EXPECT_EQ(CellItemCount(&start), 3);
    EXPECT_EQ(Words(music), (std::vector<std::uint32_t> { Note(1, 4).w, kNewLyricWord }));
    EXPECT_EQ(CellCopyLyricsFrom(&music, &source), 1);

    // Cue notes shorten the long stem by one step, normal ones restore it.
    LNK cue = MakeCell({ Item(Note(1, 4), (1u << 22) | (7u << 16)) });
    EXPECT_TRUE(CellSetSmallNotes(&cue, true));
    EXPECT_EQ(CellStemLength(&cue), 6);
    EXPECT_TRUE(CellSetSmallNotes(&cue, false));
    EXPECT_EQ(CellStemLength(&cue), 7);
    LNK bar = MakeCell({ Item(NOTE(kNewBarlineWord)) });
    EXPECT_FALSE(CellSetSmallNotes(&bar, true));

    LNK several = MakeCell({ Item(NOTE(kNewLyricWord)), Item(Note(1, 4)), Item(Note(3, 4)), Item(Rest()) });
    // Later notes and rests go, but an item that is not timed stays even in front of the note.
    // Once one note is left, a second call finds nothing to remove.
    EXPECT_TRUE(CellKeepFirstNote(&several));
    EXPECT_EQ(Words(several), (std::vector<std::uint32_t> { kNewLyricWord, Note(1, 4).w }));
    EXPECT_FALSE(CellKeepFirstNote(&several));

    // A copy for a tie keeps the notes tied by their own pattern and drops its marks.
    LNK tied = MakeCell({ Item(TiedNote(Note(5, 4))), Item(Note(1, 4)), Item(kDiacriticalItem, 0, 1),
        Item(NOTE(kNewLyricWord)) });
    CellTieToCopy(&tied, false, true);
    EXPECT_EQ(field::tie.Get(WordAt(tied, 0)), 0u);
    // The accent and the lyric become zombies in their places and are not unlinked, so indexes 2
    // and 3 still reach them.
    EXPECT_TRUE(ItemIsZombie(&NodeAt(tied, 2)->item.word));
    EXPECT_TRUE(ItemIsZombie(&NodeAt(tied, 3)->item.word));

    // Ending brackets are cleared from the first bar line.
    LNK bracket
        = MakeCell({ ITM { NOTE(kNewBarlineWord), ItemInfo { 0, (1u << 1) | (1u << 3) | (2u << 5) } } });
    // The second info word starts as 2 + 8 + 64 = 74 and has to be 0 afterwards. The next call
    // then has nothing to clear and answers false.
    EXPECT_TRUE(CellClearBarBrackets(&bracket));
    EXPECT_EQ(bracket.item.info.w2, 0u);
    EXPECT_FALSE(CellClearBarBrackets(&bracket));
}
