// PercussionEntry: what one place of a percussion stave plays: up to three
// instruments (MIDI keys) chosen by the note's accidental, each with a
// playing-mark code.
//
// First word: bits 0-7 key of instrument 1 (128 = no instrument), 8-15 key of
// instrument 2 (0 = none), 16-23 key of instrument 3 (0 = none), 24-31 kept.
// Second word: bits 0-3, 4-7 and 8-11 the mark codes of instruments 1-3,
// 12-15 a fourth code (kept), 16-31 kept. Mark codes: '+' 1, 'o' 2, 'm' 3,
// 'r' 4, anything else 0. Stored form: 8 bytes, the first word least
// significant byte first, then the four 4-bit codes one per byte. Plain
// value; thread-safe to copy.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kNoPercussionKey = 128;

struct PercussionEntry {
    std::uint32_t keys = 128; // first word
    std::uint32_t marks = 0; // second word

    // Reset to the default, then for the first min(n, 3) instruments their key
    // (low 8 bits) and the code of their mark character.
    void Set(const int* keyValues, const char* markChars, int n);
    bool Equals(const PercussionEntry& other) const { return keys == other.keys && marks == other.marks; }
    bool operator==(const PercussionEntry&) const = default;

    // k = 0: instrument 1's key; k = 1 or 2: that instrument's key, or
    // instrument 1's key when that byte is 0; other k: 128.
    int Key(int k) const;
    // The raw key byte of instrument k (0..2); 128 for other k.
    int KeyByte(int k) const;
    // The mark code of instrument k (0..2; 1 and 2 fall back to instrument 1's
    // code when their key byte is 0); 0 for other k.
    int MarkCode(int k) const;
    // The mark value of that code: 2048 for code 1, 1024 for code 2, else 0.
    int MarkValue(int k) const;
    // Instrument 1 is a MIDI key below 128.
    bool IsAssigned() const { return (keys & 0x80u) == 0; }

    std::array<std::uint8_t, 8> ToBytes() const;
    // Sets the first word and bits 0-15 of the second from the stored form;
    // bits 16-31 of the second word are kept.
    void FromBytes(const std::uint8_t* bytes);
};

// '+' 1, 'o' 2, 'm' 3, 'r' 4, anything else 0.
int PercussionMarkCode(char c);
// 2048 for code 1, 1024 for code 2, else 0.
int PercussionMarkValue(int code);
