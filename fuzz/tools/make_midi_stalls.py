#!/usr/bin/env python3
"""Writes the small MIDI files that once made the import stall into
fuzz/regressions/midiimport/ (run from anywhere; the files are committed)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "regressions", "midiimport")


def varlen(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self):
        self.b = bytearray()

    def ev(self, delta, *data):
        self.b += varlen(delta) + bytes(data)
        return self

    def on(self, d, ch, key, vel=100):
        return self.ev(d, 0x90 | ch, key, vel)

    def off(self, d, ch, key):
        return self.ev(d, 0x80 | ch, key, 0x40)

    def timesig(self, d, num, power):
        return self.ev(d, 0xFF, 0x58, 4, num, power, 24, 8)

    def end(self, d=0):
        return self.ev(d, 0xFF, 0x2F, 0)


def smf(tracks, division=96, fmt=None):
    if fmt is None:
        fmt = 0 if len(tracks) == 1 else 1
    out = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division)
    for t in tracks:
        out += b"MTrk" + struct.pack(">I", len(t.b)) + bytes(t.b)
    return out


def riff(data):
    body = b"RMID" + b"data" + struct.pack("<I", len(data)) + data
    if len(data) & 1:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    # A note held for 2^27 ticks.
    write("long-held-note.mid", smf([Track().on(0, 0, 60).off(1 << 27, 0, 60).end()]))
    # A long silence after the last note.
    write("long-silence.mid", smf([Track().on(0, 0, 60).off(96, 0, 60).end((1 << 30) - 200)]))
    # A note held through millions of 1/64 bars (6 ticks each).
    write("held-note-short-bars.mid",
          smf([Track().timesig(0, 1, 6).on(0, 0, 60).off(11_000_000, 0, 60).end()]))
    # A chord held likewise.
    t = Track().timesig(0, 1, 6)
    for k in range(8):
        t.on(0, 0, 60 + k)
    t.off(11_000_000, 0, 60)
    for k in range(1, 8):
        t.off(0, 0, 60 + k)
    write("held-chord-short-bars.mid", smf([t.end()]))
    # A thousand overlapping note-ons of one key, then their note-offs.
    t = Track()
    for i in range(1000):
        t.on(1, 0, 60)
    for i in range(1000):
        t.off(1, 0, 60)
    write("overlapping-one-key.mid", smf([t.end()]))
    # A thousand overlapping notes of one channel: each starts a tick after
    # the last and all end together.
    t = Track()
    for i in range(1000):
        t.on(1, 0, i % 128)
        if i % 128 == 127:
            for k in range(128):
                t.off(0 if k else 1, 0, k)
    t.end()
    write("overlapping-notes.mid", smf([t]))
    # Staggered overlapping notes of many keys and channels, kept sounding.
    t = Track()
    for i in range(2000):
        ch = (i // 128) % 16
        t.on(1, ch, i % 128)
    for i in range(2000):
        ch = (i // 128) % 16
        t.off(1, ch, i % 128)
    write("overlapping-many.mid", smf([t.end()]))
    # Thousands of dense chords: four-note chords with spread starts, one
    # every few ticks, in one channel; the same in a RIFF form.
    t = Track()
    for i in range(1500):
        base = 40 + (i % 40)
        for k in range(4):
            t.on(1 if k else 2, 0, base + k * 5)
        for k in range(4):
            t.off(3 if k == 0 else 0, 0, base + k * 5)
    write("dense-chords.mid", smf([t.end()]))
    write("dense-chords.rmi", riff(smf([t])))
    # Thousands of chords in long bars (255/1), their notes spread over two
    # grid points so that chord confirmation moves every one.
    t = Track().timesig(0, 255, 0)
    for i in range(3000):
        base = 40 + (i % 30)
        t.on(0 if i == 0 else 20, 0, base)
        t.on(4, 0, base + 4)
        t.on(0, 0, base + 7)
        t.off(8, 0, base)
        t.off(0, 0, base + 4)
        t.off(0, 0, base + 7)
    write("chords-in-long-bars.mid", smf([t.end()]))
    write("chords-in-long-bars.rmi", riff(smf([t])))
    # Long notes in one strand with dense short notes of other strands.
    t = Track()
    for bar in range(8):
        t.on(0, 0, 30)
        for i in range(400):
            t.on(1, 0, 50 + i % 30)
            t.off(1, 0, 50 + i % 30)
        t.off(1, 0, 30)
    write("long-note-dense-others.mid", smf([t.end()]))
    # Every key of 16 channels sounding at once, each voice starting a
    # semiquaver after the last: hundreds of strands.
    evs = []
    time = 0
    for _ in range(2):
        for key in range(128):
            for ch in range(16):
                evs.append((time, 1, ch, key))
                evs.append((time + 127 * 24, 0, ch, key))
            time += 24
    evs.sort(key=lambda e: (e[0], e[1]))
    t = Track()
    last = 0
    for when, on, ch, key in evs:
        if on:
            t.on(when - last, ch, key)
        else:
            t.off(when - last, ch, key)
        last = when
    write("staggered-voices.mid", smf([t.end()]))


if __name__ == "__main__":
    main()
