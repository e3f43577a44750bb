#!/usr/bin/env python3
"""Writes chime.wav, the order-ready board's chime: two soft bell tones
(E6 then C6), 0.9 s, 22,050 Hz mono, 16 bits. Run it again after a change:
    python3 preparo/make_chime.py preparo/chime.wav
"""
import math
import struct
import sys
import wave

RATE = 22050


def bell(freq, start, length, total):
    out = [0.0] * total
    for i in range(int(length * RATE)):
        t = i / RATE
        env = math.exp(-4.0 * t) * min(1.0, t / 0.005)
        s = (math.sin(2 * math.pi * freq * t)
             + 0.35 * math.sin(2 * math.pi * freq * 2.0 * t) * math.exp(-3.0 * t)
             + 0.15 * math.sin(2 * math.pi * freq * 3.01 * t) * math.exp(-6.0 * t))
        j = int(start * RATE) + i
        if j < total:
            out[j] += env * s
    return out


def main(path):
    total = int(0.9 * RATE)
    a = bell(1318.5, 0.0, 0.9, total)
    b = bell(1046.5, 0.28, 0.62, total)
    mix = [x + y for x, y in zip(a, b)]
    peak = max(abs(v) for v in mix) or 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(v / peak * 0.7 * 32767)) for v in mix))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "chime.wav")
