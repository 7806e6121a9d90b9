// Reads back a MIDI file the generator wrote: the header and each track's
// events with their absolute tick times.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace midireader {

// One track event. For a meta event, meta holds the type and data the payload; for a channel
// message, data holds the bytes after the status.
struct Event {
    std::uint32_t tick = 0;
    std::uint8_t status = 0; // 0xFF for meta events
    std::uint8_t meta = 0;
    std::vector<std::uint8_t> data;
    std::string Text() const { return std::string(data.begin(), data.end()); }
    // A note-on with velocity 0 means a note-off in MIDI, so it is excluded here and accepted by
    // IsNoteOff. The mask drops the channel.
    bool IsNoteOn() const { return (status & 0xF0) == 0x90 && data.size() == 2 && data[1] != 0; }
    bool IsNoteOff() const
    {
        return ((status & 0xF0) == 0x80) || ((status & 0xF0) == 0x90 && data.size() == 2 && data[1] == 0);
    }
};

// The defaults double as the failure result: format stays -1 and tracks stays empty when Read
// finds no MIDI header.
struct File {
    int format = -1;
    int trackCount = 0;
    int division = 0;
    std::vector<std::vector<Event>> tracks;

    // The note-ons of a track as (tick, key, velocity).
    struct NoteOn {
        std::uint32_t tick;
        int key;
        int velocity;
        bool operator==(const NoteOn&) const = default;
    };
    std::vector<NoteOn> NoteOns(int track) const
    {
        std::vector<NoteOn> out;
        for (const Event& e : tracks.at(static_cast<std::size_t>(track)))
            if (e.IsNoteOn())
                out.push_back({ e.tick, e.data[0], e.data[1] });
        return out;
    }
    std::vector<int> Keys(int track) const
    {
        std::vector<int> out;
        for (const NoteOn& n : NoteOns(track))
            out.push_back(n.key);
        return out;
    }
    // Returns the first match, or null if there is none. The pointer leads into tracks, so the
    // File must outlive it and its tracks must stay unchanged.
    const Event* FindMeta(int track, int type) const
    {
        for (const Event& e : tracks.at(static_cast<std::size_t>(track)))
            if (e.status == 0xFF && e.meta == type)
                return &e;
        return nullptr;
    }
    // Compares the high half of the status alone, so statusHigh is a value such as 0xB0 and events
    // of any channel match. The pointers lead into tracks.
    std::vector<const Event*> Channel(int track, int statusHigh) const
    {
        std::vector<const Event*> out;
        for (const Event& e : tracks.at(static_cast<std::size_t>(track)))
            if ((e.status & 0xF0) == statusHigh)
                out.push_back(&e);
        return out;
    }
};

// Decodes a variable-length number, 7 bits a byte with the top bit set on all but the last, and
// moves p past it. The bytes 0x83 0x00 give 3 * 128 + 0 = 384.
inline std::uint32_t VarLen(const std::vector<std::uint8_t>& b, std::size_t& p)
{
    std::uint32_t v = 0;
    while (p < b.size()) {
        const std::uint8_t c = b[p++];
        v = (v << 7) | (c & 0x7F);
        if ((c & 0x80) == 0)
            break;
    }
    return v;
}

inline File Read(const std::string& path)
{
    // A file that cannot be opened leaves the buffer empty, which the size check below turns into
    // the default File.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    File f;
    // MIDI files store numbers with the high byte first.
    auto u16 = [&](std::size_t p) { return (b[p] << 8) | b[p + 1]; };
    auto u32 = [&](std::size_t p) {
        return static_cast<std::uint32_t>(b[p] << 24 | b[p + 1] << 16 | b[p + 2] << 8 | b[p + 3]);
    };
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd")
        return f;
    f.format = u16(8);
    f.trackCount = u16(10);
    f.division = u16(12);
    // The first track follows 8 bytes of chunk head and 6 bytes of header data.
    std::size_t p = 14;
    while (p + 8 <= b.size()) {
        const std::uint32_t length = u32(p + 4);
        // A length that runs past the file is cut to the bytes there are.
        const std::size_t end = std::min(b.size(), p + 8 + length);
        std::size_t q = p + 8;
        std::vector<Event> events;
        std::uint32_t tick = 0;
        std::uint8_t running = 0;
        while (q < end) {
            tick += VarLen(b, q);
            Event e;
            e.tick = tick;
            std::uint8_t status = b[q];
            // A byte below 0x80 is already data: it is left unread and the status of the last
            // channel message is used again.
            if (status & 0x80)
                ++q;
            else
                status = running;
            e.status = status;
            if (status == 0xFF) {
                e.meta = b[q++];
                const std::uint32_t n = VarLen(b, q);
                e.data.assign(b.begin() + static_cast<long>(q), b.begin() + static_cast<long>(std::min(end, q + n)));
                q += n;
            } else if (status == 0xF0 || status == 0xF7) {
                // System exclusive bytes are skipped, but the event is still listed with its tick
                // and empty data.
                const std::uint32_t n = VarLen(b, q);
                q += n;
            } else {
                running = status;
                // Program change and channel pressure carry one data byte; the other messages are
                // read with two.
                const int count = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
                for (int i = 0; i < count && q < end; ++i)
                    e.data.push_back(b[q++]);
            }
            events.push_back(e);
        }
        f.tracks.push_back(events);
        // Steps by the stated length and not from q, so the next chunk is found wherever the event
        // loop stopped.
        p = p + 8 + length;
    }
    return f;
}

} // namespace midireader
