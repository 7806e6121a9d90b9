#include "notation/midi/import_worker.h"

#include "notation/score/score.h"
#include "notation/score/stave_entry.h"
#include "notation/midi/import_module.h"
#include "notation/midi/import_score_builder.h"
#include "notation/midi/host_messages.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/clef.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<ImportScoreFactory*> g_factory { nullptr };

// The hide field (bits 25-27) of the hidden end-of-part item.
constexpr std::uint32_t kHiddenLevel = 0x02000000u;

// --- Progress through the owner window ----------------------------------------------------

bool SendProgress(CImportModule& m, int item, int state, int level, int percent, const char* text)
{
    IMPORTPROGRESS record { item, state, level, percent, text };
    return SendMessage(m.Owner(), WM_SX_PROGRESS, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}
bool MarkStep(CImportModule& m, int item, int state)
{
    return SendProgress(m, item, state, -1, 0, nullptr);
}
bool ShowText(CImportModule& m, int level, int percent, const char* text)
{
    return SendProgress(m, -1, 0, level, percent, text);
}

int WrittenLength(const IMPORTITEM& item, int barLength)
{
    if ((item.p2 & SXI_WHOLE_BAR) == SXI_WHOLE_BAR && item.type == SXI_REST)
        return barLength;
    const int value = item.p2 & 7;
    int d = 1 << (7 - value);
    const int dots = item.p2 & 0x18;
    if (dots == SXI_DOUBLE_DOTTED)
        d = d * 7 / 4;
    else if (dots == SXI_DOTTED)
        d = d * 3 / 2;
    return d;
}

// The tempo of a tempo item: the beat's value (p1 bits 0-2) with its dots
// (bits 3-4: 8 one, 24 two), beats per minute p2 + 256 x p3; false for none.
bool TempoOfItem(const IMPORTITEM& item, TEMPO& tempo)
{
    const int bpm = item.p2 + 256 * item.p3;
    if (bpm <= 0)
        return false;
    NOTE beat(static_cast<std::uint32_t>(item.p1 & 7));
    const int dots = (item.p1 & 0x18) == 8 ? 1 : ((item.p1 & 0x18) == 24 ? 2 : 0);
    beat.w |= static_cast<std::uint32_t>(dots) << 3;
    tempo = TempoInit(beat, static_cast<std::uint32_t>(bpm));
    return true;
}

bool IsBlankName(const std::string& name)
{
    return name.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool IsNoteOrRest(const IMPORTITEM& item)
{
    return item.type == SXI_MIDINOTE || item.type == SXI_NOTE || item.type == SXI_REST;
}

// Reads one strand into cells, with the bar and multiplet bookkeeping of the module.
class StrandReader {
public:
    StrandReader(CImportModule& m, ImportedMusic& music, Strand& strand)
        : m_(m)
        , music_(music)
        , strand_(strand)
    {
    }

    // The items read (0: the strand yielded nothing).
    int Read()
    {
        m_.clef = ClefFromCode(kClefTreble);
        m_.key = music_.tune.Key();
        m_.time = music_.tune.TimeSig();
        m_.tempo = music_.tune.Tempo();
        m_.writtenTempo = m_.tempo;
        m_.barCount = 0;
        m_.timeInBar = 0;
        m_.barLength = m_.time.barLength;
        m_.multipletOpen = false;
        m_.multipletWritten = 0;
        m_.afterFirstNote = false;
        StartStrand();
        IMPORTITEM item {};
        int count = 0;
        bool sounded = false;
        for (bool ok = m_.GetFirstItem(&item); ok; ok = m_.GetNextItem(&item)) {
            ++count;
            // The track's name (or, without one, its instrument's) names the
            // stave until the strand's first note: the rests the reader puts
            // before a late first note are no music of the track's own.
            sounded = sounded || item.type == SXI_MIDINOTE || item.type == SXI_NOTE;
            if ((item.type == SXI_TRACKNAME || item.type == SXI_INSTRUMENT) && !sounded) {
                Name(item);
                continue;
            }
            if (!m_.afterFirstNote && IsSetUpItem(item)) {
                SetUp(item);
                continue;
            }
            if (IsNoteOrRest(item) && item.action == SXI_ACTION_APPEND)
                m_.afterFirstNote = true;
            if (!PreCheck(item))
                continue;
            Convert(item);
            Account(item);
        }
        ITM end { NOTE(kEndOfPart | kHiddenLevel), ContextInfo() };
        Append(end);
        return count;
    }

private:
    static bool IsSetUpItem(const IMPORTITEM& item)
    {
        return (item.type >= 4 && item.type <= 10) || item.type == SXI_TRACKNAME
            || (item.type >= SXI_TITLE && item.type <= 4105);
    }

    ItemInfo ContextInfo() const
    {
        ItemInfo info;
        BarInfoInit(&info, 0, 0);
        BarInfoSetContext(&info, m_.clef, m_.key, m_.time);
        return info;
    }

    void Append(const ITM& item, int step = -1)
    {
        LNK cell(item);
        cell.SetDuration(step >= 0 ? step : pendingStep_);
        pendingStep_ = 0;
        strand_.AppendCell(std::move(cell));
    }
    void AppendTimed(const ITM& item, int length)
    {
        Append(item);
        pendingStep_ = length;
        timedKeys_[1] = timedKeys_[0];
        timedKeys_[0] = m_.key;
    }

    void StartStrand()
    {
        strand_.RemoveAll();
        Append(ITM { NOTE(kStartOfPart), ContextInfo() }, 0);
        NOTE clef;
        ItemSetClef(&clef, m_.clef);
        Append(ITM { clef, ItemInfo {} });
        Append(ITM { NOTE(kTimeSignatureItem), ContextInfo() });
    }

    // A track name names the stave; an instrument name only a stave the
    // track leaves unnamed.
    void Name(const IMPORTITEM& item)
    {
        const int index = m_.strandIndex;
        if (item.text == nullptr || index < 0 || index >= static_cast<int>(music_.staveNames.size()))
            return;
        std::string& name = music_.staveNames[static_cast<std::size_t>(index)];
        if (item.type == SXI_TRACKNAME || IsBlankName(name))
            name = item.text;
    }

    void SetUp(const IMPORTITEM& item)
    {
        if (item.type == SXI_CLEF) {
            // Before the first note the strand simply starts in that clef: a
            // clef change there would show the treble clef and then this one.
            m_.clef = ClefFromCode(item.p1);
            StartStrand();
        }
    }

    // Empty cells for the gap [from, to) of the bar (mark: filler).
    void FillGap(int from, int to, bool asNote)
    {
        if (to <= from)
            return;
        for (int piece = SplitterStart(m_.time, from, to, asNote); piece > 0; piece = SplitterNext(m_.time, asNote, false))
            AppendTimed(ITM { NOTE(kNullItem), ItemInfo {} }, piece);
    }

    void CloseMultiplet(bool fill, const IMPORTITEM* dropped)
    {
        const int first = MpltFirstNumber(&m_.multiplet);
        const int unitLength = MpltUnitDuration(&m_.multiplet);
        const int target = first * unitLength;
        if (fill && m_.multipletWritten < target) {
            m_.RecordUncertainty();
            const bool asNote = dropped != nullptr && dropped->type != SXI_REST;
            int written = m_.multipletWritten;
            for (int piece = SplitterStart(m_.time, m_.multipletWritten, target, asNote); piece > 0;
                written += piece, piece = SplitterNext(m_.time, asNote, false)) {
                NOTE w(0u);
                if (dropped != nullptr && asNote) {
                    MiddleCInKey(&w, m_.key);
                    ItemSetMidiPitch(&w, dropped->p1 - 60, m_.key);
                    if (!ItemSetDuration(&w, piece))
                        continue;
                } else if (dropped != nullptr) {
                    if (!ItemSetDuration(&w, piece))
                        continue;
                } else {
                    w = NOTE(kNullItem);
                }
                AppendTimed(ITM { w, ItemInfo {} }, MultipletStep(written, piece));
            }
        }
        Append(ITM { NOTE(kMultipletEnd), m_.multiplet });
        m_.timeInBar += MpltSpan(&m_.multiplet, 1);
        m_.multipletOpen = false;
        m_.multipletWritten = 0;
    }

    // Opens a multiplet for a tuplet item; false when the item is dropped.
    bool OpenMultiplet(IMPORTITEM& item)
    {
        const bool triplet = (item.p3 & SXI_TRIPLET) != 0;
        const int unitCode = (item.p3 & 0xF) + (triplet ? 1 : 2);
        const MPLTINFO info = triplet ? MpltInfoMake(3, 2, unitCode) : MpltInfoMake(5, 4, unitCode);
        const int real = MpltSpan(&info, 1);
        if (m_.timeInBar + real > m_.barLength) {
            FillGap(m_.timeInBar, m_.barLength, false);
            m_.timeInBar = m_.barLength;
            m_.RecordUncertainty();
            return false;
        }
        const int d = WrittenLength(item, m_.barLength);
        if (d < MpltSpan(&info, 0)) {
            Append(ITM { NOTE(kMultipletStart), info });
            m_.multiplet = info;
            m_.multipletOpen = true;
            m_.multipletWritten = 0;
        } else {
            item.p3 = static_cast<std::uint8_t>(item.p3 & ~(SXI_TRIPLET | SXI_QUINTUPLET));
            item.p2 = static_cast<std::uint8_t>((item.p3 & 0xF));
        }
        return true;
    }

    // False when the item is dropped.
    bool PreCheck(IMPORTITEM& item)
    {
        const bool append = item.action == SXI_ACTION_APPEND;
        if (IsNoteOrRest(item)) {
            const bool tuplet = (item.p3 & (SXI_TRIPLET | SXI_QUINTUPLET)) != 0;
            // A chord note joins the note before it, inside or after its
            // group: it neither opens a group nor takes time.
            if (tuplet && !m_.multipletOpen)
                return append ? OpenMultiplet(item) : true;
            if (tuplet) {
                const int d = WrittenLength(item, m_.barLength);
                const int target = MpltSpan(&m_.multiplet, 0);
                if (m_.multipletWritten + (append ? d : 0) <= target)
                    return true;
                CloseMultiplet(true, &item);
                return false;
            }
            if (m_.multipletOpen) {
                if (append && m_.multipletWritten < MpltSpan(&m_.multiplet, 0)) {
                    CloseMultiplet(true, &item);
                    return false;
                }
                return true;
            }
            const int d = WrittenLength(item, m_.barLength);
            if (m_.timeInBar + (append ? d : 0) <= m_.barLength)
                return true;
            if (m_.timeInBar < m_.barLength) {
                FillGap(m_.timeInBar, m_.barLength, item.type != SXI_REST);
                m_.timeInBar = m_.barLength;
            }
            m_.RecordUncertainty();
            return false;
        }
        if (item.type == SXI_BARLINE) {
            // A multiplet never runs over a bar line: one still open ends
            // here, its missing part empty cells, also in the first bar
            // (which may be an upbeat and is not padded).
            if (m_.multipletOpen)
                CloseMultiplet(true, nullptr);
            if (m_.barCount >= 1 && m_.timeInBar < m_.barLength) {
                FillGap(m_.timeInBar, m_.barLength, false);
                m_.RecordUncertainty();
                m_.timeInBar = m_.barLength;
            }
            if (m_.tempo.perMinute != m_.writtenTempo.perMinute || m_.tempo.beat.w != m_.writtenTempo.beat.w) {
                Append(TempoMarkItem(kTempoChange, m_.tempo, true, kTempoMarkHeight));
                m_.writtenTempo = m_.tempo;
            }
        }
        return true;
    }

    void Convert(const IMPORTITEM& item)
    {
        switch (item.type) {
        case SXI_MIDINOTE: {
            NOTE w(0u);
            MiddleCInKey(&w, m_.key);
            ItemSetMidiPitch(&w, item.p1 - 60, m_.key);
            const int d = WrittenLength(item, m_.barLength);
            w.w = (w.w & ~0x1Fu) | static_cast<std::uint32_t>(item.p2 & 7u)
                | ((item.p2 & 0x18u) == SXI_DOUBLE_DOTTED ? (2u << 3) : ((item.p2 & 0x18u) == SXI_DOTTED ? (1u << 3) : 0u));
            // The module marks the note that continues the one before, and
            // so does the score: the tie bit stands on the later note.
            if ((item.p3 & SXI_TIED) != 0 && ContinuesKey(item.p1, item.action == SXI_ACTION_CLUSTER))
                w.w = field::tie.Set(w.w, 1u);
            ItemInfo info;
            ItemInfoInit(&info, 0, 1, 7, 0);
            if (item.action == SXI_ACTION_CLUSTER) {
                AddToChord(ITM { w, info });
                return;
            }
            AppendTimed(ITM { w, info }, StepOf(d));
            return;
        }
        case SXI_REST: {
            if (item.action != SXI_ACTION_APPEND)
                return;
            const bool wholeBar = (item.p2 & SXI_WHOLE_BAR) == SXI_WHOLE_BAR;
            NOTE w = wholeBar ? ItemMakeWholeBarRest(m_.time, true)
                              : NOTE(static_cast<std::uint32_t>(item.p2 & 7u)
                                  | ((item.p2 & 0x18u) == SXI_DOUBLE_DOTTED ? (2u << 3)
                                                                           : ((item.p2 & 0x18u) == SXI_DOTTED ? (1u << 3) : 0u)));
            AppendTimed(ITM { w, ItemInfo {} }, StepOf(WrittenLength(item, m_.barLength)));
            return;
        }
        case SXI_BARLINE:
            if (!m_.afterFirstNote)
                return;
            Append(ITM { ItemMakeBarline(true), ContextInfo() });
            return;
        case SXI_TIMESIG: {
            TIMESIG ts;
            if (TimeSigInit(ts, item.p1, 1 << std::min<int>(item.p2, 6)) == 0 || ts == m_.time)
                return;
            const ITM numerator { ItemMakeTimeNumeratorChange(ts, m_.time), ItemInfo {} };
            if (LNK* bar = BarCellForChange()) {
                bar->AppendItem(numerator);
                if (ts.denominator != m_.time.denominator)
                    bar->AppendItem(ITM { ItemMakeTimeDenominatorChange(ts, m_.time), ItemInfo {} });
                m_.time = ts;
                return;
            }
            LNK cell(numerator);
            if (ts.denominator != m_.time.denominator)
                cell.AppendItem(ITM { ItemMakeTimeDenominatorChange(ts, m_.time), ItemInfo {} });
            cell.SetDuration(pendingStep_);
            pendingStep_ = 0;
            strand_.AppendCell(std::move(cell));
            m_.time = ts;
            return;
        }
        case SXI_KEYSIG: {
            const KEY key = static_cast<std::int8_t>(item.p1);
            if (key == m_.key || key < -7 || key > 7)
                return;
            const ITM change { ItemMakeKeyChange(key, m_.key), ItemInfo {} };
            if (LNK* bar = BarCellForChange())
                bar->AppendItem(change);
            else
                Append(change);
            m_.key = key;
            return;
        }
        case SXI_TEMPO: {
            TempoOfItem(item, m_.tempo);
            // A change at the start of a bar goes into the bar line just
            // written, like key and time changes; elsewhere it waits for the
            // next bar line.
            const bool changed
                = m_.tempo.perMinute != m_.writtenTempo.perMinute || m_.tempo.beat.w != m_.writtenTempo.beat.w;
            if (!changed)
                return;
            // Shown as a mark over the system, as the tempo command writes it.
            const ITM mark = TempoMarkItem(kTempoChange, m_.tempo, true, kTempoMarkHeight);
            if (LNK* bar = BarCellForChange()) {
                bar->AppendItem(mark);
                m_.writtenTempo = m_.tempo;
            } else if (!m_.multipletOpen && m_.afterFirstNote) {
                // Inside a bar the change stands in a cell of its own, so
                // that it sounds from the note after it.
                LNK cell(mark);
                cell.SetDuration(pendingStep_);
                pendingStep_ = 0;
                strand_.AppendCell(std::move(cell));
                m_.writtenTempo = m_.tempo;
            }
            return;
        }
        default:
            return;
        }
    }

    // A key or time change right after a bar line joins the bar line's cell,
    // where the signature layout gives the changes their room; elsewhere (no
    // bar line yet, or music after it) the change stands in a cell of its own.
    LNK* BarCellForChange()
    {
        if (pendingStep_ != 0 || strand_.Count() == 0)
            return nullptr;
        LNK& last = strand_.CellAt(strand_.Count() - 1);
        return CellHasBarline(&last) ? &last : nullptr;
    }

    // The stored step of a timed cell of written length d. Inside a
    // multiplet the steps are cut from the running total, so that they add
    // up to the multiplet's real length (three triplet semiquavers store
    // 2, 3 and 3): no bar comes out short of time.
    int StepOf(int d) const
    {
        if (!m_.multipletOpen)
            return d;
        return MultipletStep(m_.multipletWritten, d);
    }
    int MultipletStep(int writtenBefore, int d) const
    {
        const int first = std::max(1, MpltFirstNumber(&m_.multiplet));
        const int second = MpltSecondNumber(&m_.multiplet);
        return (writtenBefore + d) * second / first - writtenBefore * second / first;
    }

    // Whether the timed cell before the note being read (for a chord note:
    // before the chord's cell) holds a note of MIDI key `key`, which the note
    // then continues. A rest or an empty cell in between, or no such key
    // there, continues nothing.
    bool ContinuesKey(int key, bool chordNote) const
    {
        int skip = chordNote ? 1 : 0;
        const KEY spelled = timedKeys_[skip]; // a key change may stand between the two
        for (int i = strand_.Count() - 1; i >= 0; --i) {
            const LNK& cell = strand_.CellAt(i);
            const bool empty = ItemIsNullItem(&cell.item.word) != 0 && cell.next == nullptr;
            if (CellHasNoteOrRest(&cell) == 0 && !empty)
                continue;
            if (skip-- > 0)
                continue;
            for (const CPT* n = &cell; n != nullptr; n = n->next) {
                const NOTE& w = n->item.word;
                if (ItemIsNote(&w) != 0 && ItemMidiKeyInKey(&w, spelled) == key)
                    return true;
            }
            return false;
        }
        return false;
    }

    // The note of the chord on the stave step of `word`, or null.
    static NOTE* NoteOnStep(LNK& cell, const NOTE& word)
    {
        for (CPT* n = &cell; n != nullptr; n = n->next) {
            if (ItemIsNote(&n->item.word) != 0 && ItemStepDistance(&n->item.word, &word) == 0)
                return &n->item.word;
        }
        return nullptr;
    }

    // A chord keeps one note a stave step (the chord arrangement drops the
    // later of two), so keys a semitone apart that the key spells on one
    // step (A flat beside A) are spelled apart: the new note takes its
    // other spelling (G sharp) when that step is free, else the note already
    // there does when its other step is free.
    static void SpellApart(LNK& cell, NOTE& word)
    {
        NOTE* met = NoteOnStep(cell, word);
        if (met == nullptr)
            return;
        NOTE other = word;
        if (ItemRespell(&other) && NoteOnStep(cell, other) == nullptr) {
            word = other;
            return;
        }
        NOTE moved = *met;
        if (!ItemRespell(&moved) || ItemStepDistance(&moved, &word) == 0)
            return;
        const NOTE kept = *met;
        *met = NOTE(kNullItem);
        if (NoteOnStep(cell, moved) == nullptr)
            *met = moved;
        else
            *met = kept;
    }

    void AddToChord(const ITM& note)
    {
        for (int i = strand_.Count() - 1; i >= 0; --i) {
            LNK& cell = strand_.CellAt(i);
            bool pitched = false;
            for (const CPT* n = &cell; n != nullptr; n = n->next) {
                if (ItemIsNote(&n->item.word) != 0)
                    pitched = true;
            }
            if (!pitched)
                continue;
            ITM copy = note;
            copy.word.w = (copy.word.w & ~0x1Fu) | (cell.item.word.w & 0x1Fu); // the chord's value
            SpellApart(cell, copy.word);
            cell.AppendItem(copy);
            return;
        }
    }

    void Account(const IMPORTITEM& item)
    {
        const bool append = item.action == SXI_ACTION_APPEND;
        if (IsNoteOrRest(item) && append) {
            const int d = WrittenLength(item, m_.barLength);
            if (m_.multipletOpen) {
                m_.multipletWritten += d;
                if (m_.multipletWritten >= MpltSpan(&m_.multiplet, 0))
                    CloseMultiplet(false, nullptr);
            } else {
                m_.timeInBar += d;
            }
            return;
        }
        if (item.type == SXI_BARLINE) {
            ++m_.barCount;
            m_.timeInBar = 0;
        } else if (item.type == SXI_TIMESIG) {
            m_.barLength = m_.time.barLength;
        }
    }

    CImportModule& m_;
    ImportedMusic& music_;
    Strand& strand_;
    int pendingStep_ = 0;
    KEY timedKeys_[2] { 0, 0 }; // the keys the last two timed cells were spelled in, the last first
};

void ReadStartItems(CImportModule& m, ImportedMusic& music)
{
    IMPORTITEM item {};
    for (bool ok = m.GetFirstItem(&item); ok; ok = m.GetNextItem(&item)) {
        switch (item.type) {
        case SXI_KEYSIG:
            music.tune.SetKey(static_cast<std::int8_t>(item.p1));
            break;
        case SXI_TIMESIG: {
            TIMESIG ts;
            if (TimeSigInit(ts, item.p1, 1 << std::min<int>(item.p2, 6)) != 0)
                music.tune.SetTimeSig(ts);
            break;
        }
        case SXI_TEMPO: {
            TEMPO tempo;
            if (TempoOfItem(item, tempo))
                music.tune.SetTempo(tempo);
            break;
        }
        case SXI_SWING:
            music.tune.SetSwing(item.p1);
            break;
        case SXI_COPYRIGHT:
            if (item.text != nullptr)
                music.copyright = item.text;
            break;
        case SXI_TITLE:
            if (item.text != nullptr)
                music.title = item.text;
            break;
        default:
            break;
        }
    }
}

// One strand (or the guide strand) into `target`; the items read.
int ReadStrand(CImportModule& m, ImportedMusic& music, Strand& target)
{
    IMPORTITEM voicing {};
    if (m.GetStartVoicing(&voicing) && voicing.type == SXI_PROGCHANGE && voicing.p1 <= 15 && m.strandIndex >= 0
        && m.strandIndex < static_cast<int>(music.partChannels.size())) {
        music.partChannels[static_cast<std::size_t>(m.strandIndex)] = voicing.p1;
        if (voicing.p2 < 128) {
            music.tune.Channels().SetPatch(voicing.p1, voicing.p2);
            if (m.strandIndex < static_cast<int>(music.programs.size()))
                music.programs[static_cast<std::size_t>(m.strandIndex)] = voicing.p2;
        }
    }
    return StrandReader(m, music, target).Read();
}

bool StrandHasNote(const Strand& strand)
{
    for (const LNK& cell : strand)
        for (const CPT* n = &cell; n != nullptr; n = n->next)
            if (ItemIsNote(&n->item.word) != 0)
                return true;
    return false;
}

// The clef code the strand starts in (before its first note), 0 for none.
int StartClefOf(const Strand& strand)
{
    int clef = 0;
    for (const LNK& cell : strand) {
        if (CellHasNoteOrRest(&cell) != 0)
            break;
        if (CellHasClefOrClefChange(&cell) != 0)
            clef = CellClef(&cell).code;
    }
    return clef;
}

constexpr int kPercussionChannel = 9;

bool IsPianoProgram(int program)
{
    return program >= 0 && program <= 7;
}

// Reorders (or shortens) every per-strand list of `music` to `order`.
template <typename T>
void Permute(std::vector<T>& list, const std::vector<std::size_t>& order)
{
    if (list.empty())
        return;
    std::vector<T> out;
    out.reserve(order.size());
    for (const std::size_t i : order)
        out.push_back(i < list.size() ? std::move(list[i]) : T {});
    list = std::move(out);
}

} // namespace

int ArrangeImportedStaves(ImportedMusic& music)
{
    const std::size_t n = music.strands.size();
    std::vector<std::size_t> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (StrandHasNote(music.strands[i]))
            order.push_back(i);
    if (order.empty()) {
        for (std::size_t i = 0; i < n; ++i)
            order.push_back(i);
    }
    const auto at = [](const auto& list, std::size_t i, auto none) { return i < list.size() ? list[i] : none; };
    std::vector<std::uint32_t> flags(order.size(), 0);
    bool braced = false;
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const std::size_t a = order[k];
        const std::size_t b = order[k + 1];
        const int channelA = at(music.partChannels, a, 0);
        const int channelB = at(music.partChannels, b, 0);
        const int programA = at(music.programs, a, -1);
        const int programB = at(music.programs, b, -1);
        const bool special = (at(music.staveKinds, a, char { 0 }) != 0 && at(music.staveKinds, a, char { 0 }) != '5')
            || (at(music.staveKinds, b, char { 0 }) != 0 && at(music.staveKinds, b, char { 0 }) != '5');
        if (special || channelA == kPercussionChannel || channelB == kPercussionChannel)
            continue;
        // One instrument: the two hands on one channel (two tracks, or one
        // track split by the import) with a piano or no program, or two
        // channels that both play a piano.
        const bool oneChannel = channelA == channelB && (programA < 0 || IsPianoProgram(programA))
            && (programB < 0 || IsPianoProgram(programB));
        if (!oneChannel && !(IsPianoProgram(programA) && IsPianoProgram(programB)))
            continue;
        const int clefA = StartClefOf(music.strands[a]);
        const int clefB = StartClefOf(music.strands[b]);
        const bool pair = (clefA == kClefTreble && clefB == kClefBass) || (clefA == kClefBass && clefB == kClefTreble);
        // A third voice of that channel on either side: not a simple pair.
        const bool longer = (k > 0 && at(music.partChannels, order[k - 1], -1) == channelA && oneChannel)
            || (k + 2 < order.size() && at(music.partChannels, order[k + 2], -1) == channelB && oneChannel);
        if (!pair || longer)
            continue;
        if (clefA == kClefBass)
            std::swap(order[k], order[k + 1]);
        flags[k] = kStaveJoinsNext | kStaveBrace | kStaveGroupContinues;
        flags[k + 1] = kStaveBrace;
        braced = true;
        ++k;
    }
    Permute(music.strands, order);
    Permute(music.partChannels, order);
    Permute(music.staveNames, order);
    Permute(music.staveKinds, order);
    Permute(music.programs, order);
    Permute(music.staveFlags, order);
    if (braced) {
        if (music.staveFlags.empty())
            music.staveFlags.assign(order.size(), 0);
        for (std::size_t k = 0; k < order.size(); ++k)
            if (flags[k] != 0)
                music.staveFlags[k] = (music.staveFlags[k] & ~0xFu) | flags[k];
    }
    return static_cast<int>(order.size());
}

ImportScoreFactory* InstallImportScoreFactory(ImportScoreFactory* factory)
{
    return g_factory.exchange(factory);
}

std::vector<std::pair<int, int>> ImportPieces(int strands)
{
    std::vector<std::pair<int, int>> out;
    if (strands <= 0)
        return out;
    const int pieces = (strands + 63) / 64;
    const int size = (strands + pieces - 1) / pieces;
    for (int first = 0; first < strands; first += size)
        out.emplace_back(first, std::min(size, strands - first));
    return out;
}

int ImportReadAll(CImportModule& m, ImportedMusic& music)
{
    if (!m.IsUsable())
        return 0;
    if (MarkStep(m, 1367, 2))
        return 0;
    if (!m.Initialise() || m.Error() != 0)
        return 0;
    if (MarkStep(m, 1367, 1) || MarkStep(m, 1368, 2))
        return 0;
    const int count = m.StrandCount();
    if (count <= 0)
        return 0;
    if (m.GetStartItems())
        ReadStartItems(m, music);
    music.partChannels.assign(static_cast<std::size_t>(count), 0);
    music.staveNames.assign(static_cast<std::size_t>(count), std::string());
    music.programs.assign(static_cast<std::size_t>(count), -1);
    if (m.GetGuideStrand()) {
        music.hasGuide = ReadStrand(m, music, music.guide) > 0;
    }
    if (!m.GetFirstStrand())
        return 0;
    music.strands.clear();
    bool failed = false;
    for (int i = 0;; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "Importing strand %d of %d...", i + 1, count);
        const int percent = count < 2 ? 0 : i * 100 / (count - 1);
        Strand strand;
        if (ShowText(m, 1, percent, text) || ReadStrand(m, music, strand) == 0) {
            failed = true;
            break;
        }
        music.strands.push_back(std::move(strand));
        if (!m.GetNextStrand())
            break;
    }
    ShowText(m, 1, 0, "");
    if (failed)
        return 0;
    return static_cast<int>(music.strands.size());
}

void ImportScoresBuild(CImportModule& module)
{
    ImportedMusic music;
    int n = ImportReadAll(module, music);
    if (n > 0 && !module.uncertainStrands.empty())
        SendMessage(module.Owner(), WM_SX_UNCERTAINTIES, 0, reinterpret_cast<LPARAM>(&module));
    if (n > 0)
        n = ArrangeImportedStaves(music);
    const auto pieces = ImportPieces(n);
    ImportScoreFactory* factory = g_factory.load();
    if (factory == nullptr)
        factory = &BuiltInImportScoreFactory();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces.size() > 1) {
            char caption[32];
            std::snprintf(caption, sizeof caption, "(%d of %d)", static_cast<int>(i + 1), static_cast<int>(pieces.size()));
            ShowText(module, 0, 0, caption);
        }
        std::unique_ptr<Score> score = factory->Build(music, pieces[i].first, pieces[i].second, module);
        if (score == nullptr || (score->Status() & (ScoreLayout::kStatusUnusable | ScoreLayout::kStatusCancelled)) != 0)
            break;
        // The user-interface thread's new document adopts the score.
        Score* handed = score.release();
        if (SendMessage(module.Owner(), WM_SX_OPENSCORE, kCreateModeImport, reinterpret_cast<LPARAM>(handed)) == 0)
            delete handed;
    }
}

void ImportWorkerOpen(CImportModule* module)
{
    if (module == nullptr || !module->IsUsable())
        return;
    if (module->Open())
        ImportScoresBuild(*module);
    PostMessage(module->Owner(), WM_SX_IMPORTDONE, 0, reinterpret_cast<LPARAM>(module));
}

void ImportWorkerPlayIn(CImportModule* module)
{
    if (module == nullptr || !module->IsUsable())
        return;
    ImportScoresBuild(*module);
    PostMessage(module->Owner(), WM_SX_IMPORTDONE, 0, reinterpret_cast<LPARAM>(module));
}
