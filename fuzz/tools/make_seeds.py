#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses (fuzz/corpus/TARGET/): small
files of each format, made here rather than taken from anywhere. The score
seeds come from the fuzz_make_score_seeds program (built with the tests);
MPEG seeds need sox, lame and twolame; picture seeds need ImageMagick's
convert. Run from anywhere; the files are committed."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_midi_stalls import Track, smf, riff  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "corpus")


def out(target, name, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def meta(t, d, typ, payload):
    t.b += bytes([0]) if False else b""
    from make_midi_stalls import varlen
    t.b += varlen(d) + bytes([0xFF, typ]) + varlen(len(payload)) + payload
    return t


def midi_seeds():
    # A melody in one track.
    t = Track()
    meta(t, 0, 0x03, b"Melody")
    t.timesig(0, 4, 2)
    meta(t, 0, 0x59, bytes([0xFE, 0]))
    meta(t, 0, 0x51, bytes([0x07, 0xA1, 0x20]))
    t.ev(0, 0xC0, 5)
    for i, k in enumerate([60, 62, 64, 65, 67, 65, 64, 62]):
        t.on(0 if i == 0 else 3, 0, k).off(93, 0, k)
    out("midiimport", "melody.mid", smf([t.end()]))
    # A conductor track, a chord track with running status and a drum track.
    c = Track()
    meta(c, 0, 0x03, b"Song")
    meta(c, 0, 0x02, b"(c) nobody")
    c.timesig(0, 3, 2)
    meta(c, 0, 0x59, bytes([2, 1]))
    meta(c, 0, 0x51, bytes([0x09, 0x27, 0xC0]))
    c.timesig(288 * 2, 6, 3)
    c.end()
    h = Track()
    h.b += bytes([0x00, 0x91, 48, 80, 0x02, 52, 80, 0x01, 55, 80])  # running status
    h.b += bytes([0x81, 0x40, 48, 0, 0x00, 52, 0, 0x00, 55, 0])      # velocity-0 offs
    h.on(10, 1, 50).on(2, 1, 53).off(180, 1, 50).off(1, 1, 53)
    h.ev(0, 0xB1, 64, 127).ev(0, 0xE1, 0, 64)
    h.b += bytes([0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7])  # sysex
    h.end(20)
    dr = Track()
    for i in range(12):
        dr.on(0 if i == 0 else 40, 9, 36 + (i % 3) * 2).off(8, 9, 36 + (i % 3) * 2)
    dr.end()
    out("midiimport", "three-tracks.mid", smf([c, h, dr]))
    out("midiimport", "three-tracks.rmi", riff(smf([c, h, dr])))
    # Triplets and swing-like off-beats.
    t = Track()
    for i in range(9):
        t.on(0 if i == 0 else 0, 0, 60 + i).off(32, 0, 60 + i)
    for i in range(8):
        t.on(0 if i % 2 == 0 else 16, 0, 70).off(48 if i % 2 == 0 else 32, 0, 70)
    out("midiimport", "triplets-swing.mid", smf([t.end()]))
    # Overlapping legato notes.
    t = Track()
    for i in range(8):
        t.on(0 if i == 0 else 90, 0, 60 + i)
        if i:
            t.off(8, 0, 59 + i)
    t.off(96, 0, 67)
    out("midiimport", "legato.mid", smf([t.end()]))


def playin_seeds():
    def rec(status, d1, d2, ms):
        return bytes([status, d1, d2]) + struct.pack("<I", ms)
    head = struct.pack("<HH", 96, 500000 // 16) + bytes([0, 0, 4 | (2 << 6), 0])
    body = b""
    for i, k in enumerate([60, 64, 67, 72]):
        body += rec(0x90, k, 90, 1000 + i * 500) + rec(0x80, k, 0, 1400 + i * 500)
    out("playin", "four-notes", head + body)
    chord = b"".join(rec(0x90, k, 80, 700 + j) for j, k in enumerate([48, 52, 55]))
    chord += b"".join(rec(0x90, k, 0, 1600) for k in [48, 52, 55])
    out("playin", "chord", struct.pack("<HH", 120, 600000 // 16) + bytes([0xFD, 1, 3 | (2 << 6), 4]) + chord)


def parser_seeds():
    for name, text in [("decimal", "0" + "  -12345"), ("hex", "x0x7FFFffff"), ("search", "/a/b/c"),
                       ("big", "9" + "99999999999999999999")]:
        out("midilib_parsers", name, text)


def vantrim_seeds():
    out("mpegedit_files", "project.mpd",
        "filename=a.mp3\ncut_beg=417\ncut_end=2085\ncut_gainbeg=0\ncut_gainend=0\ncut_type=0\n"
        "cut_beg=3336\ncut_end=3336\ncut_gainbeg=0\ncut_gainend=0\ncut_type=1\n")
    out("mpegedit_files", "old-project.mpd", "a.mp3\n417\n834\n1668\n2502\n")
    out("mpegedit_files", "sheet.cue",
        'FILE "a.mp3" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:00:20\n')
    out("mpegedit_files", "vantrim.ini",
        "[vantrim]\nfile_recent=a.mp3\nwindow_x=10\nzoomlevel=3\nframeskip=100\nrgb_cuts=255\nbufferswitch=4\n")


def data_seeds():
    base = os.path.join(HERE, "..", "..", "data")
    for name in ("instrument.txt", "percussion.txt"):
        with open(os.path.join(base, name), "rb") as f:
            lines = f.read().splitlines(True)
        out("datafiles", name, b"".join(lines[:25]))


def mpeg_seeds():
    tmp = tempfile.mkdtemp()
    try:
        wav = os.path.join(tmp, "tone.wav")
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", wav, "synth", "3.0", "sine", "440"], check=True)
        mp3 = os.path.join(tmp, "tone.mp3")
        subprocess.run(["lame", "--quiet", "-b", "32", wav, mp3], check=True)
        with open(mp3, "rb") as f:
            out("mpegedit_frames", "tone-cbr.mp3", f.read())
        vbr = os.path.join(tmp, "vbr.mp3")
        subprocess.run(["lame", "--quiet", "-V", "9", "--add-id3v2", "--tt", "t", wav, vbr], check=True)
        with open(vbr, "rb") as f:
            out("mpegedit_frames", "tone-vbr-id3.mp3", f.read())
        wav2 = os.path.join(tmp, "tone2.wav")
        subprocess.run(["sox", "-n", "-r", "32000", "-c", "1", wav2, "synth", "2.5", "sine", "300"], check=True)
        mp2 = os.path.join(tmp, "tone.mp2")
        subprocess.run(["twolame", "--quiet", "-b", "32", wav2, mp2], check=True)
        with open(mp2, "rb") as f:
            out("mpegedit_frames", "tone.mp2", f.read())
    finally:
        shutil.rmtree(tmp)


def bmp(width, height, bits, pixels, palette=b""):
    """A BMP file: a BITMAPINFOHEADER, an optional palette and rows padded to
    four bytes (bottom row first)."""
    row = ((width * bits + 31) // 32) * 4
    image = b"".join(pixels[y].ljust(row, b"\0") for y in range(height))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 2835, 2835,
                       len(palette) // 4, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(image), 0, 0, offset) + info + palette + image


def picture_seeds():
    rows = [bytes([x * 60, y * 80, 200] * 1) * 1 for y in range(3) for x in range(1)]
    px24 = [b"".join(bytes([x * 60, y * 80, 200]) for x in range(4)) for y in range(3)]
    out("pictures", "rgb24.bmp", bmp(4, 3, 24, px24))
    pal = b"".join(bytes([i * 60, 255 - i * 60, 128, 0]) for i in range(4))
    px8 = [bytes([(x + y) % 4 for x in range(5)]) for y in range(2)]
    out("pictures", "palette8.bmp", bmp(5, 2, 8, px8, pal))
    del rows
    # JPEG seeds come from fuzz_make_seeds (libjpeg).


if __name__ == "__main__":
    midi_seeds()
    playin_seeds()
    parser_seeds()
    vantrim_seeds()
    data_seeds()
    mpeg_seeds()
    picture_seeds()
