#!/usr/bin/env python3
"""Draw a waveform (top) and spectrogram (bottom) of a WAV file into a PNG.

Pure standard library. For inspecting the generated sounds.

Usage:
    python3 tools/sound/plot_wave.py IN.wav OUT.png [width]
"""

import cmath
import math
import struct
import sys
import wave
import zlib


def read(path):
    with wave.open(path, "rb") as w:
        sr = w.getframerate()
        frames = w.readframes(w.getnframes())
    n = len(frames) // 2
    return sr, [v / 32768.0 for v in struct.unpack("<%dh" % n, frames[:2 * n])]


def fft(a):
    n = len(a)
    if n == 1:
        return a
    even = fft(a[0::2])
    odd = fft(a[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k] = even[k] + t
        out[k + n // 2] = even[k] - t
    return out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def heat(v):
    """0..1 -> dark blue .. yellow."""
    v = min(1.0, max(0.0, v))
    r = int(255 * min(1.0, 2.0 * v))
    g = int(255 * max(0.0, 2.0 * v - 0.6) / 1.4)
    b = int(255 * (0.35 + 0.65 * v) * (1.0 - v) + 40 * v)
    return r, g, b


def main(argv):
    src, dst = argv[0], argv[1]
    width = int(argv[2]) if len(argv) > 2 else 900
    sr, x = read(src)
    n = len(x)
    wave_h, spec_h = 160, 256
    height = wave_h + spec_h + 4
    img = [[20] * (3 * width) for _ in range(height)]

    def put(px, py, c):
        if 0 <= px < width and 0 <= py < height:
            img[py][3 * px:3 * px + 3] = c

    # waveform: min/max per column, dB grid lines at -3, -8, -20
    mid = wave_h // 2
    for lvl_db, col in ((-3, (90, 50, 50)), (-8, (50, 90, 50)), (-20, (50, 50, 90))):
        a = 10 ** (lvl_db / 20.0)
        for px in range(width):
            put(px, int(mid - a * mid), col)
            put(px, int(mid + a * mid), col)
    for px in range(width):
        s0 = px * n // width
        s1 = max(s0 + 1, (px + 1) * n // width)
        seg = x[s0:s1]
        lo, hi = min(seg), max(seg)
        for py in range(int(mid - hi * mid), int(mid - lo * mid) + 1):
            put(px, py, (120, 220, 255))

    # spectrogram
    size = 512
    win = [0.5 - 0.5 * math.cos(2 * math.pi * i / size) for i in range(size)]
    base = wave_h + 4
    for px in range(width):
        c = px * n // width
        frame = [complex(x[c - size // 2 + i] * win[i]) if 0 <= c - size // 2 + i < n else 0j
                 for i in range(size)]
        spec = fft(frame)
        for py in range(spec_h):
            k = int((spec_h - 1 - py) * (size // 2) / spec_h)
            mag = abs(spec[k]) / (size / 4)
            v = (20 * math.log10(mag + 1e-9) + 90) / 90.0
            put(px, base + py, heat(v))
    write_png(dst, width, height, img)
    print("%s: %d samples at %d Hz -> %s (spectrogram 0..%d Hz)" % (src, n, sr, dst, sr // 2))


if __name__ == "__main__":
    main(sys.argv[1:])
