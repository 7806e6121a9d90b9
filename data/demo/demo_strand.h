// DemoStrand: writes one strand as the import writes it (start of part
// with its context, the clef, the time signature, then timed cells whose
// step is the length of the timed cell before them, bar lines, key and time
// changes in the bar line's cell), with chords, ties, dynamics, syllables,
// grace notes and triplets. Used by the demo score and the sample scores of
// the rendering tests. Not thread-safe.
#pragma once

#include "notation/cursor/mplt_info.h"
#include "notation/score/score.h"
#include "notation/model/byte_buffer.h"
#include "notation/model/chord_word.h"
#include "notation/model/clef.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/model/pitch.h"
#include "notation/model/strand.h"
#include "notation/model/timesig.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace demo {

// Note values (the item's typ field) and their lengths in sixty-fourths.
inline constexpr int kMinimValue = 2;
inline constexpr int kCrotchetValue = 3;
inline constexpr int kQuaverValue = 4;
inline constexpr int kSemiquaverValue = 5;

inline int LengthOf(int value, int dots)
{
    int length = 128 >> value;
    int add = length / 2;
    for (int i = 0; i < dots; ++i, add /= 2)
        length += add;
    return length;
}

struct DemoNote {
    std::vector<int> pitches; // semitones from middle C; empty: a rest
    int value = kCrotchetValue;
    int dots = 0;
    bool tiedFromPrevious = false;
    int dynamic = -1; // 0..8 ppp..fz, -1 none
};

// Lyrics: one line under the treble stave. A syllable is centred under its
// note; its width is estimated from its letters (the lyric font's average
// letter is about nine tenths of a note width), which the spacing reads from
// the syllable's length so that neighbouring syllables never touch.
inline constexpr int kLetterTenths = 8;
// Dynamics are stored at the stave's middle line, where the dynamics
// commands leave them: the drawer sets them under the stave (over it for a
// sung part), clear of the notes, on the line the stave's dynamics and
// hairpins share in the system.
inline constexpr int kDynamicHeight = 0;

// Writes a strand as the import writes one: start of part with its context,
// the clef, the time signature, then timed cells (each cell's step is the
// length of the timed cell before it), bar lines, key and time changes.
class DemoStrand {
public:
    DemoStrand(CLEF clef, KEY key, TIMESIG time)
        : clef_(clef)
        , key_(key)
        , time_(time)
    {
        Append(ITM { NOTE(kStartOfPart), Context() }, 0);
        NOTE clefWord;
        ItemSetClef(&clefWord, clef_);
        Append(ITM { clefWord, ItemInfo {} });
        Append(ITM { NOTE(kTimeSignatureItem), Context() });
    }

    DemoStrand& Note(std::initializer_list<int> pitches, int value, int dots = 0, bool tied = false, int dynamic = -1)
    {
        DemoNote n;
        n.pitches = pitches;
        n.value = value;
        n.dots = dots;
        n.tiedFromPrevious = tied;
        n.dynamic = dynamic;
        return Add(n);
    }
    DemoStrand& Rest(int value) { return Add(DemoNote { {}, value, 0, false, -1 }); }
    // A timed chord symbol (for a chord-symbol stave): the chord word's name
    // fields with the value given.
    DemoStrand& Chord(NOTE chord, int value)
    {
        chord.w = field::typ.Set(chord.w, static_cast<std::uint32_t>(value));
        chord.w = field::dot.Set(chord.w, 0u);
        // Placed on the stave's middle line, as chord-symbol entry places it.
        ItemInfo info;
        PlacedInfoMake(&info, 0, 0);
        LNK cell(ITM { chord, info });
        cell.SetDuration(pending_);
        pending_ = LengthOf(value, 0);
        strand_.AppendCell(std::move(cell));
        return *this;
    }
    // A syllable under the last note; `continues` joins it to the syllable
    // before with hyphens. The text is kept aside: the score stores it.
    DemoStrand& Sing(const char* syllable, bool continues = false)
    {
        const int width = kLetterTenths * static_cast<int>(std::strlen(syllable));
        const int offset = HalfNoteWidthTenths - width / 2;
        NOTE w(kNewLyricWord);
        w.w = field::lyl.Set(w.w, static_cast<std::uint32_t>(lyricLine_));
        if (continues)
            w.w = field::lsy.Set(w.w, 1);
        ItemInfo info;
        info.w1 = (static_cast<std::uint32_t>(width) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu);
        info.w2 = 0;
        strand_.CellAt(strand_.Count() - 1).AppendItem(ITM { w, info });
        syllables_.emplace_back(syllable);
        return *this;
    }
    const std::vector<std::string>& Syllables() const { return syllables_; }
    // The lyric line the next syllables go on (0 the first under the stave).
    DemoStrand& LyricLine(int line)
    {
        lyricLine_ = line;
        return *this;
    }
    // A grace note (an acciaccatura, or a note of its own value) in front of
    // the next note, in that note's cell.
    DemoStrand& Grace(int pitch, int value = 0)
    {
        NOTE w(0u);
        MiddleCInKey(&w, key_);
        ItemSetMidiPitch(&w, pitch, key_);
        w.w = (w.w & ~0x1Fu) | static_cast<std::uint32_t>(value);
        w.w = field::ctg.Set(w.w, kKindGrace);
        ItemInfo info;
        ItemInfoInit(&info, 0, 1, 7, 0);
        graces_.push_back(ITM { w, info });
        return *this;
    }
    // Three notes of `value` in the time of two, between a multiplet start
    // and end cell; each note's step is two thirds of its written length.
    DemoStrand& Triplet(std::initializer_list<int> pitches, int value)
    {
        const ItemInfo info = MpltInfoMake(3, 2, value);
        Append(ITM { NOTE(kMultipletStart), info });
        for (int p : pitches) {
            DemoNote n;
            n.pitches = { p };
            n.value = value;
            Add(n);
            pending_ = pending_ * 2 / 3;
        }
        Append(ITM { NOTE(kMultipletEnd), info });
        return *this;
    }
    DemoStrand& Bar()
    {
        Append(ITM { ItemMakeBarline(true), Context() });
        return *this;
    }
    // Key and time changes join the bar line's cell, where the signature
    // layout places them.
    DemoStrand& Key(KEY key)
    {
        strand_.CellAt(strand_.Count() - 1).AppendItem(ITM { ItemMakeKeyChange(key, key_), ItemInfo {} });
        key_ = key;
        return *this;
    }
    DemoStrand& Time(int numerator, int denominator)
    {
        TIMESIG ts;
        TimeSigInit(ts, numerator, denominator);
        LNK& bar = strand_.CellAt(strand_.Count() - 1);
        bar.AppendItem(ITM { ItemMakeTimeNumeratorChange(ts, time_), ItemInfo {} });
        if (ts.denominator != time_.denominator)
            bar.AppendItem(ITM { ItemMakeTimeDenominatorChange(ts, time_), ItemInfo {} });
        time_ = ts;
        return *this;
    }
    Strand End()
    {
        Append(ITM { NOTE(kEndOfPart), Context() });
        return strand_;
    }

private:
    ItemInfo Context() const
    {
        ItemInfo info;
        BarInfoInit(&info, 0, 0);
        BarInfoSetContext(&info, clef_, key_, time_);
        return info;
    }
    void Append(const ITM& item, int step = -1)
    {
        LNK cell(item);
        cell.SetDuration(step >= 0 ? step : pending_);
        pending_ = 0;
        strand_.AppendCell(std::move(cell));
    }
    DemoStrand& Add(const DemoNote& n)
    {
        const std::uint32_t typ = static_cast<std::uint32_t>(n.value) | (static_cast<std::uint32_t>(n.dots) << 3);
        LNK cell;
        bool first = true;
        const auto put = [&](const ITM& item) {
            if (first)
                cell.item = item;
            else
                cell.AppendItem(item);
            first = false;
        };
        // Grace notes stand in cells of their own before their note, taking
        // no time: the time of the note before goes to the first of them.
        // A group of grace quavers or shorter is beamed.
        const int graces = static_cast<int>(graces_.size());
        for (int i = 0; i < graces; ++i) {
            ITM grace = graces_[static_cast<std::size_t>(i)];
            const int value = static_cast<int>(field::typ.Get(grace.word.w));
            if (i + 1 < graces && value >= kQuaverValue)
                grace.word.w = field::tjn.Set(grace.word.w, 1);
            Append(grace);
        }
        graces_.clear();
        if (n.pitches.empty()) {
            put(ITM { NOTE(typ), ItemInfo {} });
        } else {
            for (int p : n.pitches) {
                NOTE w(0u);
                MiddleCInKey(&w, key_);
                ItemSetMidiPitch(&w, p, key_);
                w.w = (w.w & ~0x1Fu) | typ;
                if (n.tiedFromPrevious)
                    w.w = field::tie.Set(w.w, 1);
                ItemInfo info;
                ItemInfoInit(&info, 0, 1, 7, 0);
                put(ITM { w, info });
            }
        }
        if (n.dynamic >= 0) {
            NOTE d(0u);
            DynamicFromLevel(&d, n.dynamic);
            ItemInfo info;
            InfoSetHighHalf(&info, kDynamicHeight);
            put(ITM { d, info });
        }
        cell.SetDuration(pending_);
        pending_ = LengthOf(n.value, n.dots);
        strand_.AppendCell(std::move(cell));
        return *this;
    }

    Strand strand_;
    CLEF clef_;
    KEY key_;
    TIMESIG time_;
    int pending_ = 0;
    std::vector<std::string> syllables_;
    std::vector<ITM> graces_;
    int lyricLine_ = 0;
};

// Gives the syllables their texts in the score's text store, in the order
// the strand holds them.
inline void StoreSyllables(Score& score, int strand, const std::vector<std::string>& syllables)
{
    std::size_t next = 0;
    for (LNK& cell : score.StrandAt(strand)) {
        for (CPT* node = &cell; node != nullptr; node = node->next) {
            if (!ItemIsLyric(&node->item.word) || next >= syllables.size())
                continue;
            const std::string& text = syllables[next++];
            ByteBuffer buffer;
            buffer.Append(text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
            node->item.info.w2 = score.Texts().Objects().Add(buffer);
        }
    }
}

} // namespace demo

// Semitones from middle C.
enum Pitch : int {
    C3 = -12, D3 = -10, E3 = -8, F3 = -7, G3 = -5, A3 = -3, B3 = -1,
    C4 = 0, D4 = 2, E4 = 4, F4 = 5, Fs4 = 6, G4 = 7, A4 = 9, Bb4 = 10, B4 = 11,
    C5 = 12, D5 = 14, E5 = 16, F5 = 17, Fs5 = 18, G5 = 19,
    C2 = -24, G2 = -17, D2 = -22, A2 = -15, B2 = -13, E2 = -20, F2 = -19, Fs3 = -6
};

