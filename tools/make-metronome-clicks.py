#!/usr/bin/env python3
"""Writes the metronome's click sounds data/tock.wav (beat) and
data/tockbar.wav (downbeat): short decaying wood-block tones, 22050 Hz mono
16-bit PCM. Run from the top of the tree when the sounds are to change."""
import math
import struct
import wave

RATE = 22050


def click(path, frequency, amplitude, millis):
    count = RATE * millis // 1000
    frames = bytearray()
    for i in range(count):
        t = i / RATE
        envelope = math.exp(-t * 90.0)
        value = amplitude * envelope * (math.sin(2 * math.pi * frequency * t)
                                        + 0.4 * math.sin(2 * math.pi * 2.7 * frequency * t))
        frames += struct.pack('<h', max(-32767, min(32767, int(value * 32767 / 1.4))))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


click('data/tock.wav', 1100.0, 0.6, 45)
click('data/tockbar.wav', 1500.0, 0.9, 55)
