// What a written MIDI file plays, for the story tests that export one: the
// note-ons in order of time with their channels, keys and tracks, and the
// program each channel was given.
#pragma once

#include "notation/midi/tests/midi_file_reader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

// The note-ons of a written MIDI file in order of time, each with its
// channel and key, and the program each channel was given.
struct PlayedNotes {
    struct On {
        std::uint32_t tick;
        int channel;
        int key;
        int track;
    };
    std::vector<On> ons;
    std::map<int, int> programs; // channel -> the last program change

    // The keys played on a channel (or, with `onTrack`, by a track), in
    // order of time.
    std::vector<int> KeysOn(int channel, bool onTrack = false) const
    {
        std::vector<int> keys;
        for (const On& on : ons)
            if ((onTrack ? on.track : on.channel) == channel)
                keys.push_back(on.key);
        return keys;
    }
    // The program last given to a channel, -1 for none.
    int ProgramOf(int channel) const
    {
        const auto found = programs.find(channel);
        return found != programs.end() ? found->second : -1;
    }
    // The first track that plays exactly `keys` in order of time, -1 for none.
    int TrackPlaying(const std::vector<int>& keys) const
    {
        std::set<int> tracks;
        for (const On& on : ons)
            tracks.insert(on.track);
        for (int track : tracks)
            if (KeysOn(track, true) == keys)
                return track;
        return -1;
    }
    // The channels of the note-ons of a track, each once.
    std::set<int> ChannelsOfTrack(int track) const
    {
        std::set<int> out;
        for (const On& on : ons)
            if (on.track == track)
                out.insert(on.channel);
        return out;
    }
};

inline PlayedNotes ReadPlayedNotes(const std::filesystem::path& path)
{
    const midireader::File file = midireader::Read(path.string());
    PlayedNotes out;
    int index = 0;
    for (const auto& track : file.tracks) {
        for (const midireader::Event& e : track) {
            if (e.IsNoteOn())
                out.ons.push_back({ e.tick, e.status & 0x0F, e.data[0], index });
            else if ((e.status & 0xF0) == 0xC0 && !e.data.empty())
                out.programs[e.status & 0x0F] = e.data[0];
        }
        ++index;
    }
    std::stable_sort(out.ons.begin(), out.ons.end(), [](const PlayedNotes::On& a, const PlayedNotes::On& b) {
        return a.tick < b.tick;
    });
    return out;
}

