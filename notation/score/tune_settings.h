// TuneSettings: what a score starts with and what playback and MIDI export
// need for the whole piece: the start key, time signature and tempo, the 16
// MIDI channels, the velocities of the dynamic levels ppp..fff with the
// accent strength, and the swing factor. Plain value; thread-safe to copy.
#pragma once

#include "notation/score/channel_settings.h"
#include "notation/model/key.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"

#include <array>
#include <cstdint>

class TuneSettings {
public:
    // Bytes 0-7 of the dynamics: velocities of ppp, pp, p, mp, mf, f, ff, fff;
    // byte 8: the accent strength.
    static constexpr int kDynamicsBytes = 9;
    static constexpr int kAccentByte = 8;
    using Dynamics = std::array<std::uint8_t, kDynamicsBytes>;
    static constexpr Dynamics kDefaultDynamics { 4, 19, 34, 49, 64, 85, 106, 126, 48 };

    // The key, the time signature numerator/denominator (a denominator that
    // does not divide 64 leaves 4/4) and the tempo from a beat note value
    // (4 = crotchet) and beats per minute; channels and dynamics at their
    // defaults, swing 0.
    TuneSettings(KEY key, int numerator, int denominator, int tempoBeat, int beatsPerMinute);
    TuneSettings(KEY key, const TIMESIG& time, const TEMPO& tempo);
    // Copies every member into this object.
    void CopyFrom(const TuneSettings& other) { *this = other; }

    KEY Key() const { return key_; }
    void SetKey(KEY key) { key_ = key; }
    const TIMESIG& TimeSig() const { return time_; }
    void SetTimeSig(const TIMESIG& time) { time_ = time; }
    const TEMPO& Tempo() const { return tempo_; }
    void SetTempo(const TEMPO& tempo) { tempo_ = tempo; }
    ChannelSettings& Channels() { return channels_; }
    const ChannelSettings& Channels() const { return channels_; }
    // Dynamics byte i (0..8); 0 for any other index.
    int DynamicsByte(int i) const;
    void SetDynamicsByte(int i, int value);
    const Dynamics& DynamicsTable() const { return dynamics_; }
    std::uint16_t Swing() const { return swing_; }
    void SetSwing(int value) { swing_ = static_cast<std::uint16_t>(value); }

    // The velocity of an accented note of velocity v: v + s x (|fff - ppp| /
    // 7 + 1) x 7 / 127 (s the accent strength, integer arithmetic), capped
    // at 127.
    int AccentedVelocity(int velocity) const;
    // Bytes 0..7 strictly ascending (the accent strength takes no part).
    bool DynamicsAscending() const;

private:
    KEY key_ = 0;
    TIMESIG time_;
    TEMPO tempo_;
    ChannelSettings channels_;
    Dynamics dynamics_ = kDefaultDynamics;
    std::uint16_t swing_ = 0;
};
