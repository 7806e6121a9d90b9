#!/usr/bin/env python3
"""Writes the files of tests/corpus/written/: the cases the packaged files lack.

Needs Debian's python3-mido. The files are kept in the repository; run this
only to remake them (the random timing is seeded, so they come out the same):

    python3 tests/corpus/make_written.py tests/corpus/written
"""
import os
import random
import sys

import mido
from mido import Message, MetaMessage, MidiFile, MidiTrack

PPQ = 480


def track_of(events, name=None, end=None):
    """events: (tick, message) pairs in any order; returns a track with deltas."""
    t = MidiTrack()
    if name is not None:
        t.append(MetaMessage('track_name', name=name, time=0))
    now = 0
    # note-offs before note-ons at one tick, metas first, as sequencers write them
    def order(e):
        tick, m = e
        kind = 0 if m.is_meta else (1 if m.type == 'note_off' or (m.type == 'note_on' and m.velocity == 0) else 2)
        return (tick, kind)
    for tick, m in sorted(events, key=order):
        t.append(m.copy(time=tick - now))
        now = tick
    t.append(MetaMessage('end_of_track', time=max(0, (end or now) - now)))
    return t


def notes(seq, channel=0, start=0, velocity=80):
    """seq: (pitch or list of pitches or None, length in ticks); returns events."""
    out = []
    tick = start
    for pitch, length in seq:
        if pitch is not None:
            for p in (pitch if isinstance(pitch, list) else [pitch]):
                out.append((tick, Message('note_on', note=p, velocity=velocity, channel=channel)))
                out.append((tick + length, Message('note_off', note=p, velocity=0, channel=channel)))
        tick += length
    return out


def conductor(name, sigs, tempi, extra=()):
    ev = [(t, MetaMessage('time_signature', numerator=n, denominator=d)) for t, n, d in sigs]
    ev += [(t, MetaMessage('set_tempo', tempo=mido.bpm2tempo(b))) for t, b in tempi]
    ev += list(extra)
    return track_of(ev, name)


Q, E, H, W = PPQ, PPQ // 2, PPQ * 2, PPQ * 4
S = PPQ // 4
T = PPQ // 8
C4 = 60


def scale_tune(bars, beats_per_bar, root=C4, step=Q):
    steps = [0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2]
    per_bar = beats_per_bar * Q // step
    return [(root + steps[i % len(steps)], step) for i in range(bars * per_bar)]


def band(path):
    """A 12-track band arrangement, ~32 bars, drums on channel 10."""
    bars = 32
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Band tune', [(0, 4, 4)], [(0, 112), (16 * W, 120)],
                              [(0, MetaMessage('copyright', text='(c) 2026 corpus band, CC0'))]))
    chords = [[48, 52, 55], [53, 57, 60], [55, 59, 62], [48, 52, 55]]
    melody = []
    for b in range(bars):
        melody += [(72 + (b % 5), E), (74, E), (76, Q), (None, Q), (79 - (b % 3), Q)]
    f.tracks.append(track_of(notes(melody, 0), 'Lead'))
    f.tracks.append(track_of(notes([(c, W) for b in range(bars) for c in [chords[b % 4]]], 1, velocity=60), 'Strings'))
    f.tracks.append(track_of(notes([(c[0] - 12, Q) for b in range(bars) for c in [chords[b % 4]] for _ in range(4)], 2), 'Bass'))
    f.tracks.append(track_of(notes([(c, E) for b in range(bars) for c in [chords[b % 4]] for _ in range(8)], 3, velocity=50), 'Guitar'))
    rh = [(c[1] + 12, Q) for b in range(bars) for c in [chords[b % 4]] for _ in range(4)]
    f.tracks.append(track_of(notes(rh, 4), 'Piano RH'))
    f.tracks.append(track_of(notes([(c[0], H) for b in range(bars) for c in [chords[b % 4]] for _ in range(2)], 4), 'Piano LH'))
    f.tracks.append(track_of(notes([(67 + (b % 2) * 2, H) for b in range(bars) for _ in range(2)], 5), 'Trumpet'))
    f.tracks.append(track_of(notes([(64, H) for b in range(bars) for _ in range(2)], 6), 'Sax'))
    f.tracks.append(track_of(notes([(60 - (b % 4), W) for b in range(bars)], 7), 'Trombone'))
    f.tracks.append(track_of(notes([(84 if b % 2 else None, Q) for b in range(bars) for _ in range(4)], 8), 'Bells'))
    drums = []
    for b in range(bars):
        for i in range(8):
            drums.append((42, E))
    kick = notes([(36, E), (None, E)] * (bars * 4), 9)
    f.tracks.append(track_of(notes(drums, 9) + kick, 'Drums'))
    f.save(path)


def piano_pair(path, left_first):
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Piano pair', [(0, 4, 4)], [(0, 80)]))
    rh = scale_tune(8, 4, 72)
    lh = [([48, 55], H), ([43, 50], H)] * 8
    right = track_of(notes(rh, 0), 'Right hand')
    left = track_of(notes(lh, 0), 'Left hand')
    f.tracks += [left, right] if left_first else [right, left]
    f.save(path)


def karaoke(path):
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(track_of([(0, MetaMessage('text', text='@KMIDI KARAOKE FILE')),
                              (0, MetaMessage('text', text='@V0100')),
                              (0, MetaMessage('text', text='@TRow the boat')),
                              (0, MetaMessage('text', text='@TTraditional'))], 'Soft Karaoke'))
    words = ['\\Row, ', 'row, ', 'row ', 'your ', 'boat']
    tune = [(60, Q + E), (60, Q + E), (60, Q), (62, E), (64, Q + E)]
    lyric, tick = [], 0
    for w, (p, l) in zip(words, tune):
        lyric.append((tick, MetaMessage('text', text=w)))
        tick += l
    f.tracks.append(track_of(lyric, 'Words'))
    f.tracks.append(track_of(notes(tune * 4, 0), 'Melody'))
    f.tracks.insert(0, conductor('Row the boat', [(0, 6, 8)], [(0, 90)]))
    f.save(path)


def metre_changes(path):
    """6/8 with changes to 3/4, 2/4 and back, in two tracks."""
    sigs = [(0, 6, 8)]
    tick = 4 * 3 * Q
    sigs.append((tick, 3, 4)); tick += 2 * 3 * Q
    sigs.append((tick, 2, 4)); tick += 2 * 2 * Q
    sigs.append((tick, 6, 8)); end = tick + 4 * 3 * Q
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Metre changes', sigs, [(0, 96)]))
    up = [(67 + (i % 6), E) for i in range(end // E)]
    low = [(48 + (i % 3), Q + E) if i % 2 == 0 else (52, Q + E) for i in range(end // (Q + E))]
    f.tracks.append(track_of(notes(up, 0), 'Flute'))
    f.tracks.append(track_of(notes(low, 1), 'Cello'))
    f.save(path)


def triplets(path):
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Triplets', [(0, 4, 4)], [(0, 100)]))
    t8 = Q // 3
    seq = []
    for b in range(8):
        seq += [(72, t8), (74, t8), (76, t8), (77, Q), (79, H // 3), (77, H // 3), (76, H // 3)]
    f.tracks.append(track_of(notes(seq, 0), 'Oboe'))
    f.tracks.append(track_of(notes([([48, 55], H)] * 16, 1), 'Harp'))
    f.save(path)


def three_four(path):
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Waltz', [(0, 3, 4)], [(0, 150)]))
    tune = [(67, H), (64, Q), (65, Q + E), (67, E), (69, Q), (71, H + Q)] * 4
    bass = [(48, Q), ([55, 64], Q), ([55, 64], Q)] * 16
    f.tracks.append(track_of(notes(tune, 0), 'Violin'))
    f.tracks.append(track_of(notes(bass, 1), 'Piano'))
    f.save(path)


def humanised(path):
    """A played-in take: every onset and length off the grid by up to 30 ticks."""
    rnd = random.Random(39)
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Played in', [(0, 4, 4)], [(0, 92)]))
    ev = []
    tick = 0
    for i in range(96):
        pitch = 60 + [0, 4, 7, 12, 7, 4][i % 6]
        length = E if i % 4 else Q
        on = max(0, tick + rnd.randint(-30, 30))
        off = on + max(20, int(length * rnd.uniform(0.55, 0.95)))
        ev.append((on, Message('note_on', note=pitch, velocity=rnd.randint(50, 100))))
        ev.append((off, Message('note_off', note=pitch, velocity=0)))
        tick += length
    f.tracks.append(track_of(ev, 'Piano'))
    f.save(path)


def meta_after_note(path):
    """Eight notes in 3/8 at crotchet = 100; the first note-on stands before the
    tick-0 time signature and tempo."""
    f = MidiFile(ticks_per_beat=PPQ, type=0)
    t = MidiTrack()
    t.append(Message('note_on', note=67, velocity=80, time=0))
    t.append(MetaMessage('time_signature', numerator=3, denominator=8, time=0))
    t.append(MetaMessage('set_tempo', tempo=mido.bpm2tempo(100), time=0))
    t.append(MetaMessage('track_name', name='Late signature', time=0))
    t.append(Message('note_off', note=67, velocity=0, time=E))
    for p in [69, 71, 72, 71, 69, 67, 64]:
        t.append(Message('note_on', note=p, velocity=80, time=0))
        t.append(Message('note_off', note=p, velocity=0, time=E))
    t.append(MetaMessage('end_of_track', time=E))
    f.tracks.append(t)
    f.save(path)


def copyright_notice(path):
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Hymn in four parts', [(0, 4, 4)], [(0, 72)],
                              [(0, MetaMessage('copyright', text='Copyright 2026 Corpus Choir, CC0'))]))
    parts = [('Soprano', 72), ('Alto', 67), ('Tenor', 60), ('Bass', 48)]
    for i, (name, root) in enumerate(parts):
        f.tracks.append(track_of(notes(scale_tune(8, 4, root, H), i), name))
    f.save(path)


def empty_tracks(path):
    """A piano piece whose sequencer left four empty tracks."""
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Sketch', [(0, 4, 4)], [(0, 100)]))
    f.tracks.append(track_of(notes(scale_tune(8, 4, 72, E), 0), 'Piano RH'))
    f.tracks.append(track_of(notes([([48, 52, 55], W)] * 8, 0), 'Piano LH'))
    for i in range(4):
        f.tracks.append(track_of([(0, Message('program_change', program=i, channel=2 + i))], 'Unused %d' % (i + 1)))
    f.save(path)


def long_tail(path):
    """End-of-track events about 1,400 ticks after the last note-off."""
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Long tail', [(0, 4, 4)], [(0, 120)]))
    f.tracks.append(track_of(notes(scale_tune(8, 4, 72), 0), 'Melody', end=8 * W + 1400))
    f.tracks.append(track_of(notes([([48, 55], W)] * 8, 1), 'Chords', end=8 * W + 1400))
    f.save(path)


def ritardando(path):
    """A piano piece of 8 bars in 4/4 with 11 tempo changes: at bar lines, on
    beats inside bars, two in one bar, and tempi that are no whole number of
    microseconds (92 beats a minute)."""
    f = MidiFile(ticks_per_beat=PPQ)
    tempi = [(0, 92), (W, 100), (W + 2 * Q, 96), (2 * W, 88), (3 * W + Q, 84), (3 * W + 3 * Q, 80),
             (4 * W, 120), (5 * W, 112), (5 * W + 2 * Q, 104), (6 * W + Q, 72), (7 * W, 60)]
    f.tracks.append(conductor('Ritardando', [(0, 4, 4)], tempi))
    f.tracks.append(track_of(notes(scale_tune(8, 4, 72, E), 0), 'Piano RH'))
    f.tracks.append(track_of(notes([([48, 55], H)] * 16, 0), 'Piano LH'))
    f.save(path)


def game16(path):
    """A game score of sixteen parts, 24 bars, some far above or below their
    staves: one system fills the page."""
    rnd = random.Random(16)
    bars = 24
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Castle theme', [(0, 4, 4)], [(0, 132)]))
    names = ['Lead', 'Lead echo', 'Harmony 1', 'Harmony 2', 'Pad high', 'Pad low', 'Arp', 'Bells',
             'Strings', 'Brass', 'Choir', 'Bass', 'Sub bass', 'Timpani', 'Tom', 'Drums']
    for i, name in enumerate(names):
        ch = 9 if name in ('Drums', 'Tom') else i % 9
        base = [84, 84, 76, 72, 88, 55, 72, 96, 67, 60, 64, 40, 28, 43, 45, 36][i]
        seq = []
        for b in range(bars):
            for k in range(4 if i % 3 else 8):
                step = Q if i % 3 else E
                seq.append((base + rnd.choice([-7, -5, -3, 0, 2, 4, 5, 9, 12]), step))
        f.tracks.append(track_of(notes(seq, ch), name))
    f.save(path)


def tracks64(path):
    """Forty-eight named tracks of eight bars: a system deeper than the page
    even with the smallest readable staves."""
    bars = 8
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Tutti', [(0, 4, 4)], [(0, 100)]))
    for i in range(48):
        base = 40 + (i * 7) % 40
        seq = [(base + (k % 5), Q) for k in range(bars * 4)]
        f.tracks.append(track_of(notes(seq, i % 9), 'Part %d' % (i + 1)))
    f.save(path)


def hymn(path):
    """A hymn arranged for four voices, 4/4, 119 bars: a descant's top note
    once high above the stave and the bass once far below it."""
    bars = 119
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Hymn arrangement', [(0, 4, 4)], [(0, 84)]))
    prog = [[72, 67, 64, 48], [74, 69, 65, 53], [76, 67, 64, 55], [72, 67, 64, 48]]
    for v, name in enumerate(['Soprano', 'Alto', 'Tenor', 'Bass']):
        seq = []
        for b in range(bars):
            c = prog[b % 4]
            p = c[v]
            if v == 0 and b == 60:
                seq += [(p, Q), (p + 24, Q), (p, H)]   # a descant's top note
            elif v == 3 and b == 90:
                seq += [(p - 24, W)]                   # a low pedal note
            else:
                seq += [(p, Q), (p + (2 if v < 2 else -1), Q), (p, H)]
        f.tracks.append(track_of(notes(seq, v), name))
    f.save(path)


def intro(path):
    """A game's intro for nine parts, 33 bars of 4/4: a harp strand of
    demisemiquaver arpeggios over held chords."""
    bars = 33
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Game intro', [(0, 4, 4)], [(0, 100)]))
    names = ['Flute', 'Oboe', 'Horn', 'Harp', 'Strings high', 'Strings low', 'Choir', 'Bass', 'Timpani']
    roots = [72, 69, 60, 60, 67, 55, 64, 36, 43]
    for i, name in enumerate(names):
        seq = []
        for b in range(bars):
            r = roots[i] + [0, 5, 7, 3][b % 4]
            if name == 'Harp':
                arp = [0, 4, 7, 12, 16, 19, 24, 19, 16, 12, 7, 4]
                seq += [(r + arp[k % 12], T) for k in range(32)]
            elif name == 'Timpani':
                seq += [(r, Q), (None, Q), (r, E), (r, E), (None, Q)]
            else:
                seq += [(r, H + Q), (r + 2, Q)]
        f.tracks.append(track_of(notes(seq, i), name))
    f.save(path)


def band_song(path):
    """A band song of twelve parts, 90 bars of 4/4."""
    bars = 90
    rnd = random.Random(90)
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Band song', [(0, 4, 4)], [(0, 116)]))
    chords = [[48, 52, 55], [53, 57, 60], [55, 59, 62], [57, 60, 64]]
    def part(fn):
        s = []
        for b in range(bars):
            s += fn(b, chords[(b // 2) % 4])
        return s
    tracks = [
        ('Vocals', 0, part(lambda b, c: [(c[2] + 12 + rnd.choice([0, 2, 4, -1]), E) for _ in range(4)] + [(c[2] + 12, H)])),
        ('Backing vocals', 1, part(lambda b, c: [(c[1] + 12, H), (c[0] + 12, H)])),
        ('Lead guitar', 2, part(lambda b, c: [(c[2] + 24 + (k % 3) * 2, S) for k in range(16)] if b % 8 == 7 else [(c[2] + 12, W)])),
        ('Rhythm guitar', 3, part(lambda b, c: [(c, E)] * 8)),
        ('Bass guitar', 4, part(lambda b, c: [(c[0] - 12, E)] * 8)),
        ('Piano RH', 5, part(lambda b, c: [([x + 12 for x in c], Q)] * 4)),
        ('Piano LH', 5, part(lambda b, c: [(c[0] - 12, H), (c[0] - 5, H)])),
        ('Organ', 6, part(lambda b, c: [(c, W)])),
        ('Trumpet', 7, part(lambda b, c: [(None, H), (c[2] + 12, Q), (c[1] + 12, Q)])),
        ('Saxophone', 8, part(lambda b, c: [(c[1] + 12, H + Q), (None, Q)])),
        ('Strings', 10, part(lambda b, c: [(c[0] + 24, W)])),
    ]
    for name, ch, seq in tracks:
        f.tracks.append(track_of(notes(seq, ch), name))
    drums = notes([(42, E)] * (bars * 8), 9) + notes([(36, Q), (38, Q)] * (bars * 2), 9)
    f.tracks.append(track_of(drums, 'Drums'))


def seven_eight(path):
    """A one-line melody in 7/8 (quavers grouped 2+2+3), 16 bars, its tempo and
    signature in a conductor track of their own."""
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Seven eight', [(0, 7, 8)], [(0, 132)]))
    bars = [[69, 71, 72, 74, 76, 74, 72], [71, 72, 74, 72, 71, 69, 67],
            [69, 69, 72, 72, (76, Q + E)], [74, 72, (71, Q), (69, Q + E)]]
    tune = []
    for b in range(16):
        for n in bars[b % 4]:
            tune.append(n if isinstance(n, tuple) else (n, E))
    f.tracks.append(track_of(notes(tune, 0), 'Clarinet'))
    f.save(path)


def seven_sixteen(path):
    """7/16: semiquaver runs over a dotted quaver and crotchet bass, 12 bars."""
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Seven sixteen', [(0, 7, 16)], [(0, 90)]))
    up, low = [], []
    for b in range(12):
        r = 74 + (b % 4)
        up += [(r, S), (r + 2, S), (r + 3, S), (r + 5, S), (r + 3, S), (r + 2, S), (r, S)]
        low += [(50 + (b % 3), S * 3), (57, Q)]
    f.tracks.append(track_of(notes(up, 0), 'Violin'))
    f.tracks.append(track_of(notes(low, 1), 'Cello'))
    f.save(path)


def format0_twelve_channels(path):
    """A format-0 file: one track carrying a 12-channel band (drums on 10)."""
    f = MidiFile(ticks_per_beat=PPQ, type=0)
    ev = [(0, MetaMessage('track_name', name='One track band')),
          (0, MetaMessage('time_signature', numerator=4, denominator=4)),
          (0, MetaMessage('set_tempo', tempo=mido.bpm2tempo(108)))]
    bars = 12
    chords = [[48, 52, 55], [45, 48, 52], [41, 45, 48], [43, 47, 50]]
    channels = [0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9]
    for i, ch in enumerate(channels):
        ev.append((0, Message('program_change', program=(i * 9) % 128, channel=ch)))
        seq = []
        for b in range(bars):
            c = chords[b % 4]
            if ch == 9:
                seq += [(36, E), (42, E), (38, E), (42, E)] * 2
            elif i == 0:
                seq += [(72 + (b % 5), Q), (74, E), (76, E), (77, H)]
            elif i == 1:
                seq += [(c[0] - 12, Q)] * 4
            elif i < 5:
                seq += [(c[i - 2] + 12, H), (c[(i - 1) % 3] + 12, H)]
            elif i < 8:
                seq += [(None, Q), (c[i - 5] + 24, Q), (None, Q), (c[i - 5] + 24, Q)]
            else:
                seq += [(c[i % 3] + 12, W)]
        ev += notes(seq, ch)
    f.tracks.append(track_of(ev))
    f.save(path)


def many_tracks(path):
    """An orchestra of 62 tracks (divided strings, winds, brass, choir), 8 bars,
    the tracks sharing the 16 channels."""
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Sixty-two tracks', [(0, 3, 4)], [(0, 84)]))
    chord = [55, 59, 62, 67, 71, 74, 79, 83]
    for t in range(62):
        ch = t % 15 if t % 15 < 9 else t % 15 + 1
        root = chord[t % len(chord)] - 12 * (t % 3)
        if t % 4 == 0:
            seq = [(root, H), (root + 2, Q)] * 8
        elif t % 4 == 1:
            seq = [(root, Q), (None, Q), (root - 1, Q)] * 8
        elif t % 4 == 2:
            seq = [(root, H + Q)] * 8
        else:
            seq = [(root + (i % 3), E) for i in range(48)]
        f.tracks.append(track_of(notes(seq, ch), 'Desk %d' % (t + 1)))
    f.save(path)


def invention(path):
    """A two-voice invention written for the corpus: a semiquaver subject in the
    right hand answered an octave lower half a bar later, quaver counterpoint
    against it, sequences down by step, 12 bars in 4/4."""
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Invention', [(0, 4, 4)], [(0, 76)]))
    subject = [0, 1, 2, 3, 1, 2, 0]              # after a semiquaver rest
    counter = [4, 7, 6, 7]                        # quavers
    scale = [0, 2, 4, 5, 7, 9, 11]

    def deg(root, d):
        return root + 12 * (d // 7) + scale[d % 7]

    def shift(b):
        return -(b % 4) if b < 8 else b - 11

    def bar(root, b):
        return [(None, S)] + [(deg(root, shift(b) + x), S) for x in subject] + \
               [(deg(root, shift(b) + x), E) for x in counter]
    right = [n for b in range(11) for n in bar(72, b)] + [([72, 76], W)]
    left = [(None, H)] + [n for b in range(11) for n in bar(60, b)] + [(48, H)]
    f.tracks.append(track_of(notes(right, 0), 'Right hand'))
    f.tracks.append(track_of(notes(left, 0), 'Left hand'))
    f.save(path)


def chorale(path):
    """A four-part chorale written for the corpus: soprano, alto, tenor and bass
    on four channels, the words as lyric events of the soprano, 3 phrases of
    4 bars in 4/4 with a crotchet upbeat, each phrase closing on a held chord."""
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Evening chorale', [(0, 4, 4)], [(0, 66)]))
    # (soprano, alto, tenor, bass) per crotchet; a tuple of length 2 holds for a minim
    chords = [
        (67, 62, 59, 43),
        (72, 64, 60, 48), (71, 62, 62, 43), (69, 64, 60, 45), (67, 62, 59, 47),
        (69, 65, 60, 41), (71, 67, 62, 43), (72, 67, 64, 48), (72, 67, 64, 48),
        (74, 67, 59, 43), (76, 67, 60, 48), (74, 69, 65, 50), (72, 69, 64, 45),
        (71, 67, 62, 43), (69, 66, 62, 50), (67, 62, 59, 43), (67, 62, 59, 43),
        (72, 64, 67, 48), (72, 65, 69, 41), (71, 67, 62, 43), (69, 65, 60, 45),
        (67, 64, 60, 48), (65, 62, 59, 50), (64, 60, 55, 48), (64, 60, 55, 48),
    ]
    words = ['Now', 'the', 'day', 'is', 'o-', 'ver,', 'night', 'is', '', 'draw-', 'ing', 'nigh;', 'sha-',
             'dows', 'of', 'the', '', 'eve-', 'ning', 'steal', 'a-', 'cross', 'the', 'sky.', '']
    names = ['Soprano', 'Alto', 'Tenor', 'Bass']
    for v in range(4):
        seq, lyr, tick = [], [], 0
        i = 0
        while i < len(chords):
            p = chords[i][v]
            held = i + 1 < len(chords) and chords[i + 1] == chords[i] and words[i + 1] == ''
            length = H if held else Q
            seq.append((p, length))
            if v == 0 and words[i]:
                lyr.append((tick, MetaMessage('lyrics', text=words[i])))
            tick += length
            i += 2 if held else 1
        f.tracks.append(track_of(notes(seq, v) + lyr, names[v]))
    f.save(path)


def ragtime(path):
    """Ragtime piano written for the corpus: a syncopated right hand (semiquaver
    - quaver - semiquaver figures, notes tied over the beat) over a stride left
    hand, 16 bars of 2/4, the hands in two tracks on one channel."""
    f = MidiFile(ticks_per_beat=PPQ)
    f.tracks.append(conductor('Corpus rag', [(0, 2, 4)], [(0, 96)]))
    harmony = [(48, [64, 67, 72]), (43, [62, 65, 71]), (48, [64, 67, 72]), (41, [65, 69, 72])]
    rh, lh = [], []
    for b in range(16):
        bass, chord = harmony[b % 4]
        top = chord[-1] + 7
        if b % 2 == 0:
            rh += [(top, S), (top + 2, E), (top, S), (top - 3, S), (top - 5, E), (top - 3, S)]
        else:
            rh += [(chord, S), (chord[1:], E), (chord, E + S), (None, E)]
        lh += [(bass, E), ([55, 60, 64] if b % 4 != 1 else [55, 59, 65], E), (bass - 5, E),
               ([55, 60, 64] if b % 4 != 1 else [55, 59, 65], E)]
    f.tracks.append(track_of(notes(rh, 0), 'Piano RH'))
    f.tracks.append(track_of(notes(lh, 0), 'Piano LH'))
    f.save(path)


def sonatina(path):
    """Classical piano written for the corpus: a melody with dotted rhythms over
    an Alberti bass in 4/4, 12 bars, closing with a ritardando of one tempo
    change on every quaver of the last bar but one, where the left hand rests."""
    f = MidiFile(ticks_per_beat=PPQ)
    tempi = [(0, 120)] + [(10 * W + i * E, 116 - 8 * i) for i in range(8)] + [(11 * W, 60)]
    f.tracks.append(conductor('Sonatina', [(0, 4, 4)], tempi))
    melody = []
    for b in range(10):
        r = [72, 74, 76, 77, 79, 77, 76, 74, 72, 71][b]
        melody += [(r, Q + E), (r - 1, E), (r + 2, Q), (r + 4, Q)] if b % 2 == 0 else \
                  [(r, E), (r + 2, E), (r, E), (r - 2, E), (r - 3, H)]
    melody += [(79, E), (77, E), (76, E), (74, E), (72, E), (71, E), (69, E), (71, E)]
    melody += [(72, W)]
    alberti = []
    for b in range(10):
        c = [[48, 55, 52, 55], [47, 55, 50, 55], [48, 55, 52, 55], [48, 57, 53, 57]][b % 4]
        alberti += [(p, S) for p in c * 4]
    alberti += [(None, W), ([36, 48], W)]
    f.tracks.append(track_of(notes(melody, 0), 'Piano RH'))
    f.tracks.append(track_of(notes(alberti, 0), 'Piano LH'))
    f.save(path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'written'
    os.makedirs(out, exist_ok=True)
    band(os.path.join(out, 'band_12_tracks.mid'))
    piano_pair(os.path.join(out, 'piano_pair_left_first.mid'), True)
    piano_pair(os.path.join(out, 'piano_pair_right_first.mid'), False)
    karaoke(os.path.join(out, 'karaoke_row.kar'))
    metre_changes(os.path.join(out, 'metre_changes_6_8.mid'))
    triplets(os.path.join(out, 'triplets.mid'))
    three_four(os.path.join(out, 'waltz_3_4.mid'))
    humanised(os.path.join(out, 'humanised_take.mid'))
    meta_after_note(os.path.join(out, 'meta_after_first_note.mid'))
    copyright_notice(os.path.join(out, 'copyright_hymn.mid'))
    empty_tracks(os.path.join(out, 'empty_tracks.mid'))
    long_tail(os.path.join(out, 'long_tail.mid'))
    ritardando(os.path.join(out, 'ritardando.mid'))
    game16(os.path.join(out, 'game_16_parts.mid'))
    tracks64(os.path.join(out, 'tutti_48_tracks.mid'))
    hymn(os.path.join(out, 'hymn_arrangement.mid'))
    intro(os.path.join(out, 'game_intro_9_parts.mid'))
    band_song(os.path.join(out, 'band_song_12_parts.mid'))
    seven_eight(os.path.join(out, 'seven_eight_melody.mid'))
    seven_sixteen(os.path.join(out, 'seven_sixteen.mid'))
    format0_twelve_channels(os.path.join(out, 'format0_12_channels.mid'))
    many_tracks(os.path.join(out, 'tracks_62.mid'))
    invention(os.path.join(out, 'invention_two_voices.mid'))
    chorale(os.path.join(out, 'chorale_lyrics.mid'))
    ragtime(os.path.join(out, 'ragtime_piano.mid'))
    sonatina(os.path.join(out, 'sonatina_piano.mid'))


if __name__ == '__main__':
    main()
