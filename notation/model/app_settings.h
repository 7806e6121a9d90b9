// AppSettings: the application's block of user options: the show options
// bit set, the music font (id and scale), the chord-symbol style, the MIDI
// defaults, the metronome click notes, the optional-warning bits, the
// measurement units and four default text fonts.
//
// A plain value without any storage of its own: the shell reads and writes
// it in the profile section "preferences" (the fonts are never stored). The
// application holds one, reached through GlobalOptions(). Not thread-safe;
// the application's one is used on the user-interface thread.
#pragma once

#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <cstdint>

class AppSettings {
public:
    // Show option bits.
    static constexpr std::uint32_t kShowCommonTime = 0x8;
    static constexpr std::uint32_t kMuteQwerty = 0x10;
    static constexpr std::uint32_t kMidiThruOff = 0x40;
    static constexpr std::uint32_t kMidiInputOff = 0x100;
    static constexpr std::uint32_t kMidiOutputOff = 0x200;
    static constexpr std::uint32_t kMetronomeBarOnly = 0x800;
    static constexpr std::uint32_t kMetronomeBeatOnly = 0x1000;
    static constexpr std::uint32_t kAutoSaveOff = 0x20000;

    static constexpr std::uint32_t kDefaultChordStyle = 0x1101010;
    static constexpr std::uint32_t kDefaultMetronomeClick = 0x7F4C564C;

    // The defaults: music font 1 at scale (7, 3), the default chord style,
    // click notes 76/76 with velocities 86/127, every optional warning on,
    // no show options, channel 0, volume 127, units 0, and the default text
    // fonts (titles bold Arial 17, headers bold Arial -10, other texts Arial
    // -10, lyrics Times New Roman 10).
    AppSettings();

    bool HasShowOption(std::uint32_t mask) const { return (showOptions_ & mask) != 0; }
    // Sets (on) or clears the bits of `mask`; the caller writes the preferences.
    void SetShowOption(std::uint32_t mask, bool on);
    std::uint32_t ShowOptions() const { return showOptions_; }
    void SetShowOptions(std::uint32_t options) { showOptions_ = options; }
    bool MuteQwertyKeyboard() const { return HasShowOption(kMuteQwerty); }
    // 1 when neither or only 0x800 is set, 2 when only 0x1000, 0 when both.
    int MetronomeMode() const;
    // 5 while auto-save is on, 0 when it is off.
    int AutoSaveMinutes() const { return HasShowOption(kAutoSaveOff) ? 0 : 5; }

    // A copy of the default text font of a text-block kind: 1 font 0; 2 and 3
    // font 0 at 3/4 of its height; 4 and 5 font 1; 7 font 3; others font 2.
    LOGFONT TextFont(int kind) const;
    // Kinds 1-3 replace font 0, 4-5 font 1, 6 font 2, 7 font 3; other kinds
    // change nothing.
    void SetTextFont(int kind, const LOGFONT& font);

    int MusicFontId() const { return musicFontId_; }
    void SetMusicFontId(int id) { musicFontId_ = id; }
    // The screen music font's scale (x, y): the point size is y, x is kept
    // with it in the stored "ShowMusicFont" text.
    const CPoint& MusicFontScale() const { return musicFontScale_; }
    void SetMusicFontScale(const POINT& scale) { musicFontScale_ = CPoint(scale.x, scale.y); }
    std::uint32_t ChordStyle() const { return chordStyle_; }
    void SetChordStyle(std::uint32_t style) { chordStyle_ = style; }
    std::uint32_t MetronomeClick() const { return metronomeClick_; }
    void SetMetronomeClick(std::uint32_t click) { metronomeClick_ = click; }
    std::uint32_t OptionalWarnings() const { return optionalWarnings_; }
    void SetOptionalWarnings(std::uint32_t bits) { optionalWarnings_ = bits; }
    std::int16_t DefaultMidiChannel() const { return midiChannel_; }
    void SetDefaultMidiChannel(std::int16_t channel) { midiChannel_ = channel; }
    std::int16_t DefaultMidiVolume() const { return midiVolume_; }
    void SetDefaultMidiVolume(std::int16_t volume) { midiVolume_ = volume; }
    int MeasurementUnits() const { return measurementUnits_; }
    void SetMeasurementUnits(int units) { measurementUnits_ = units; }

private:
    LOGFONT fonts_[4];
    int musicFontId_ = 1;
    CPoint musicFontScale_ { 7, 3 };
    std::uint32_t chordStyle_ = kDefaultChordStyle;
    std::uint32_t metronomeClick_ = kDefaultMetronomeClick;
    std::uint32_t optionalWarnings_ = 0xFFFFFFFFu;
    std::uint32_t showOptions_ = 0;
    std::int16_t midiChannel_ = 0;
    std::int16_t midiVolume_ = 127;
    int measurementUnits_ = 0;
};
