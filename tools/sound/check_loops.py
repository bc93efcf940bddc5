#!/usr/bin/env python3
"""Check the generated sounds: format, levels, and the seams of the music loops.

For every WAV in assets/sounds/: mono, 16-bit PCM, 22050 Hz, no DC offset,
starts and ends at (near) zero. For each music loop additionally:
  * the length is a whole number of bars at the loop's tempo,
  * the jump between the last and the first sample is no larger than the
    typical (median) sample-to-sample jump inside the loop,
  * the slope across the seam matches the slope on either side of it.
Exits with status 1 if anything fails.

Usage:
    python3 tools/sound/check_loops.py [DIR]
"""

import math
import os
import struct
import sys
import wave

SR = 22050
MAX_TOTAL_BYTES = 1536 * 1024

# loop name -> samples per bar
LOOPS = {
    "menu_loop": 4 * 13230,    # 100 BPM
    "table_loop": 4 * 12000,   # 110.25 BPM
}

EXPECTED = [
    "splash_jingle", "card_slap", "card_deal", "turn_chime", "krosh_sting", "win", "lose",
    "button_click", "error_buzz", "coin", "coins_purchase", "countdown_tick",
    "menu_loop", "table_loop",
]


def read(path):
    with wave.open(path, "rb") as w:
        fmt = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getcomptype())
        frames = w.readframes(w.getnframes())
    n = len(frames) // 2
    return fmt, list(struct.unpack("<%dh" % n, frames[:2 * n]))


def db(x):
    return 20.0 * math.log10(max(x, 1e-9))


def median(vals):
    s = sorted(vals)
    m = len(s) // 2
    return s[m] if len(s) % 2 else 0.5 * (s[m - 1] + s[m])


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    d = argv[0] if argv else os.path.normpath(os.path.join(here, "..", "..", "assets", "sounds"))
    failures = []
    total = 0

    def check(cond, msg):
        if not cond:
            failures.append(msg)
        return cond

    names = sorted(f[:-4] for f in os.listdir(d) if f.endswith(".wav"))
    for name in EXPECTED:
        check(name in names, "%s.wav is missing" % name)

    print("%-16s %8s %9s %9s %8s %7s %7s" % ("file", "seconds", "peak dB", "rms dB", "dc", "first",
                                             "last"))
    for name in names:
        path = os.path.join(d, name + ".wav")
        total += os.path.getsize(path)
        (ch, width, rate, comp), x = read(path)
        ok = check(ch == 1 and width == 2 and rate == SR and comp == "NONE",
                   "%s: format is %d ch / %d bit / %d Hz / %s, want mono 16-bit 22050 Hz PCM"
                   % (name, ch, width * 8, rate, comp))
        if not ok or not x:
            check(bool(x), "%s: empty" % name)
            continue
        n = len(x)
        pk = max(abs(v) for v in x) / 32768.0
        rms = math.sqrt(sum(v * v for v in x) / n) / 32768.0
        dc = sum(x) / n / 32768.0
        print("%-16s %8.3f %9.2f %9.2f %8.5f %7d %7d" % (name, n / SR, db(pk), db(rms), dc, x[0],
                                                         x[-1]))
        check(abs(dc) < 0.002, "%s: DC offset %.4f" % (name, dc))
        check(pk < 0.99, "%s: clipping" % name)
        if name not in LOOPS:
            check(abs(x[0]) <= 64 and abs(x[-1]) <= 64, "%s: does not start/end at zero" % name)

    print()
    for name, bar in LOOPS.items():
        path = os.path.join(d, name + ".wav")
        if not os.path.exists(path):
            continue
        _, x = read(path)
        n = len(x)
        bars = n / bar
        check(n % bar == 0, "%s: %d samples is not a whole number of bars (%.3f)" % (name, n, bars))
        check(8.0 <= n / SR <= 12.0, "%s: %.2f s is outside 8..12 s" % (name, n / SR))
        diffs = [abs(x[i + 1] - x[i]) for i in range(n - 1)]
        typical = median(diffs)
        jump = abs(x[0] - x[-1])
        # slope across the seam compared with the slopes right before and after it
        slope_in = x[-1] - x[-2]
        slope_seam = x[0] - x[-1]
        slope_out = x[1] - x[0]
        curv = abs(slope_out - slope_seam) + abs(slope_seam - slope_in)
        curv_typ = median([abs(x[i + 1] - 2 * x[i] + x[i - 1]) for i in range(1, n - 1)])
        tail = secs = int(0.010 * SR)
        tail_rms = math.sqrt(sum(v * v for v in x[-tail:]) / tail)
        head_rms = math.sqrt(sum(v * v for v in x[:secs]) / secs)
        print("%s: %d samples = %.3f s = %.2f bars" % (name, n, n / SR, bars))
        print("  first %d, last %d; wrap jump %d vs median jump %.1f (max %d)"
              % (x[0], x[-1], jump, typical, max(diffs)))
        print("  seam slopes in/at/out %d/%d/%d, curvature %d vs median %.1f"
              % (slope_in, slope_seam, slope_out, curv, curv_typ))
        print("  rms of last 10 ms %.1f, first 10 ms %.1f (full scale 32768)" % (tail_rms, head_rms))
        check(jump <= typical, "%s: wrap jump %d exceeds typical jump %.1f" % (name, jump, typical))
        check(abs(x[0]) <= 328 and abs(x[-1]) <= 328,
              "%s: first/last sample not near zero (%d, %d)" % (name, x[0], x[-1]))
        check(curv <= 2 * max(curv_typ, 1.0),
              "%s: slope mismatch at seam %d vs typical %.1f" % (name, curv, curv_typ))

    print()
    print("total size of WAV files: %.1f KB" % (total / 1024.0))
    check(total <= MAX_TOTAL_BYTES, "total size %.1f KB is too large" % (total / 1024.0))

    if failures:
        print("\nFAILED:")
        for f in failures:
            print("  " + f)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
