#!/usr/bin/env python3
"""Generate every sound effect and music loop of the game.

Pure standard library (wave, struct, math, random). All randomness comes from
fixed seeds, so running the script twice produces byte-identical files.

Output: mono, 16-bit PCM, 22050 Hz WAV files in assets/sounds/, plus
assets/sounds/SOUNDS.md describing them.

Usage:
    python3 tools/sound/make_sounds.py [--out DIR] [NAME ...]
"""

import math
import os
import random
import struct
import sys
import wave

SR = 22050
TWO_PI = 2.0 * math.pi
NYQ = SR / 2.0

CUE_PEAK_DB = -3.0
LOOP_PEAK_DB = -8.0

# Tempo of the loops. Beats are chosen to be a whole number of samples so that
# a loop of whole bars is exactly an integer number of samples long.
MENU_BEAT = 13230    # 22050 * 60 / 100   -> 100 BPM
TABLE_BEAT = 12000   # 22050 * 60 / 110.25 -> 110.25 BPM
BEATS_PER_BAR = 4
MENU_BARS = 4
TABLE_BARS = 4


# ---------------------------------------------------------------------------
# basic helpers
# ---------------------------------------------------------------------------

def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def secs(n):
    return int(round(n * SR))


def zeros(n):
    return [0.0] * n


def mix(dst, src, offset, gain=1.0, wrap=False):
    """Add src into dst starting at sample offset. With wrap=True the part
    running past the end of dst continues at its start (seamless loops)."""
    n = len(dst)
    if wrap:
        for i, v in enumerate(src):
            dst[(offset + i) % n] += v * gain
    else:
        end = min(n, offset + len(src))
        for i in range(max(0, offset), end):
            dst[i] += src[i - offset] * gain


def scale(buf, g):
    return [v * g for v in buf]


def peak(buf):
    return max(abs(v) for v in buf) if buf else 0.0


def normalize(buf, peak_db):
    p = peak(buf)
    if p <= 0:
        return buf
    return scale(buf, (10.0 ** (peak_db / 20.0)) / p)


def fade_edges(buf, fade_in=0.001, fade_out=0.008):
    """Raised-cosine fades so a clip starts and ends exactly at zero."""
    n = len(buf)
    fi = max(1, secs(fade_in))
    fo = max(1, secs(fade_out))
    for i in range(min(fi, n)):
        buf[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(min(fo, n)):
        buf[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return buf


# ---------------------------------------------------------------------------
# filters
# ---------------------------------------------------------------------------

def lowpass(buf, fc):
    """One-pole low-pass."""
    a = 1.0 - math.exp(-TWO_PI * fc / SR)
    y = 0.0
    out = [0.0] * len(buf)
    for i, x in enumerate(buf):
        y += a * (x - y)
        out[i] = y
    return out


def highpass(buf, fc):
    """One-pole high-pass (input minus its one-pole low-pass)."""
    a = 1.0 - math.exp(-TWO_PI * fc / SR)
    y = 0.0
    out = [0.0] * len(buf)
    for i, x in enumerate(buf):
        y += a * (x - y)
        out[i] = x - y
    return out


def svf(buf, fc, q=0.707, mode="band", fc_env=None):
    """Trapezoidal state-variable filter (stable up to Nyquist).
    mode: 'low', 'band' or 'high'. fc_env: optional per-sample cutoff list."""
    k = 1.0 / q
    ic1 = ic2 = 0.0
    out = [0.0] * len(buf)
    want = {"low": 0, "band": 1, "high": 2}[mode]

    def coefs(f):
        f = min(max(f, 10.0), NYQ * 0.95)
        g = math.tan(math.pi * f / SR)
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
        return a1, a2, a3

    a1, a2, a3 = coefs(fc)
    for i, x in enumerate(buf):
        if fc_env is not None and (i & 15) == 0:
            a1, a2, a3 = coefs(fc_env[i])
        v3 = x - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if want == 0:
            out[i] = v2
        elif want == 1:
            out[i] = v1
        else:
            out[i] = x - k * v1 - v2
    return out


# ---------------------------------------------------------------------------
# sources
# ---------------------------------------------------------------------------

def noise(n, rng):
    u = rng.uniform
    return [u(-1.0, 1.0) for _ in range(n)]


def perc_env(n, attack, tau, curve_end=0.01):
    """Linear attack, exponential decay, with a short taper to zero at the end."""
    a = max(1, secs(attack))
    d = math.exp(-1.0 / (tau * SR))
    env = [0.0] * n
    lvl = 1.0
    for i in range(n):
        if i < a:
            env[i] = i / a
        else:
            env[i] = lvl
            lvl *= d
    tail = min(n, max(1, secs(curve_end)))
    for i in range(tail):
        env[n - 1 - i] *= i / tail
    return env


def adsr_env(note_len, attack, decay_tau, sustain, release):
    """Attack (linear), exponential decay towards sustain while held, then a
    raised-cosine release that lands exactly on zero. note_len in samples."""
    a = max(1, secs(attack))
    r = max(1, secs(release))
    n = note_len + r
    d = math.exp(-1.0 / (decay_tau * SR))
    env = [0.0] * n
    lvl = 1.0
    held = 0.0
    for i in range(note_len):
        if i < a:
            v = i / a
        else:
            lvl *= d
            v = sustain + (1.0 - sustain) * lvl
        env[i] = v
        held = v
    for j in range(r):
        env[note_len + j] = held * (0.5 + 0.5 * math.cos(math.pi * (j + 1) / r))
    return env


def saw_blep(freqs):
    """Band-limited sawtooth (PolyBLEP) following a per-sample frequency list."""
    out = [0.0] * len(freqs)
    ph = 0.0
    for i, f in enumerate(freqs):
        dt = f / SR
        v = 2.0 * ph - 1.0
        if ph < dt:
            t = ph / dt
            v -= t + t - t * t - 1.0
        elif ph > 1.0 - dt:
            t = (ph - 1.0) / dt
            v -= t * t + t + t + 1.0
        out[i] = v
        ph += dt
        if ph >= 1.0:
            ph -= 1.0
    return out


def sine_sweep(freqs, phase=0.0):
    out = [0.0] * len(freqs)
    ph = phase
    for i, f in enumerate(freqs):
        out[i] = math.sin(ph)
        ph += TWO_PI * f / SR
    return out


def partial_tone(n, f0, partials, attack=0.001):
    """Sum of decaying sine partials: partials = [(ratio, gain, tau), ...]."""
    out = [0.0] * n
    a = max(1, secs(attack))
    for ratio, gain, tau in partials:
        f = f0 * ratio
        if f >= NYQ * 0.92:
            continue
        w = TWO_PI * f / SR
        d = math.exp(-1.0 / (tau * SR))
        lvl = gain
        for i in range(n):
            e = lvl * (i / a if i < a else 1.0)
            out[i] += e * math.sin(w * i)
            lvl *= d
    return out


def fm_bell(n, f, ratio=1.4, index=2.0, index_tau=0.25, tau=0.6, attack=0.002):
    """Two-operator FM bell with decaying modulation index."""
    out = [0.0] * n
    wc = TWO_PI * f / SR
    wm = wc * ratio
    a = max(1, secs(attack))
    d = math.exp(-1.0 / (tau * SR))
    di = math.exp(-1.0 / (index_tau * SR))
    lvl = 1.0
    idx = index
    for i in range(n):
        e = lvl * (i / a if i < a else 1.0)
        out[i] = e * math.sin(wc * i + idx * math.sin(wm * i))
        lvl *= d
        idx *= di
    return out


# ---------------------------------------------------------------------------
# instruments
# ---------------------------------------------------------------------------

def glock(f, dur, bright=1.0):
    n = secs(dur)
    return partial_tone(n, f, [
        (1.0, 1.0, 0.45),
        (2.76, 0.35 * bright, 0.12),
        (5.40, 0.12 * bright, 0.05),
        (2.0, 0.10, 0.25),
    ], attack=0.0015)


def electric_piano(f, hold, vel=1.0, release=0.22):
    """FM electric piano: 1:1 body with a decaying index and a faint tine."""
    note = secs(hold)
    tau = 1.5 * math.sqrt(261.6 / f)
    env = adsr_env(note, 0.004, tau, 0.0, release)
    n = len(env)
    out = [0.0] * n
    w = TWO_PI * f / SR
    wt = w * 14.0
    use_tine = f * 15.0 < NYQ * 0.9
    di = math.exp(-1.0 / (0.28 * SR))
    dt = math.exp(-1.0 / (0.035 * SR))
    idx = 0.35 + 1.1 * vel
    tine = 0.35 * vel
    trem_w = TWO_PI * 4.2 / SR
    for i in range(n):
        body = math.sin(w * i + (0.25 + idx) * math.sin(w * i))
        if use_tine:
            body += 0.12 * tine * math.sin(w * i + tine * 3.0 * math.sin(wt * i))
        out[i] = env[i] * body * (1.0 + 0.06 * math.sin(trem_w * i))
        idx *= di
        tine *= dt
    return lowpass(out, 3200.0)


def soft_bass(f, hold, release=0.08):
    note = secs(hold)
    env = adsr_env(note, 0.010, 0.55, 0.45, release)
    n = len(env)
    w = TWO_PI * f / SR
    out = [0.0] * n
    for i in range(n):
        ph = w * i
        out[i] = env[i] * (math.sin(ph) + 0.22 * math.sin(2 * ph) + 0.07 * math.sin(3 * ph))
    return lowpass(out, 900.0)


def upright_bass(f, hold, rng, release=0.05):
    """Plucked upright-style bass for walking lines."""
    note = secs(hold)
    env = adsr_env(note, 0.004, 0.32, 0.18, release)
    n = len(env)
    out = [0.0] * n
    ph = 0.0
    bend = 0.018
    db = math.exp(-1.0 / (0.03 * SR))
    for i in range(n):
        ph += TWO_PI * f * (1.0 + bend) / SR
        bend *= db
        out[i] = env[i] * (math.sin(ph) + 0.33 * math.sin(2 * ph) + 0.12 * math.sin(3 * ph)
                           + 0.04 * math.sin(4 * ph))
    thump = lowpass(noise(secs(0.03), rng), 350.0)
    te = perc_env(len(thump), 0.001, 0.008)
    for i in range(len(thump)):
        out[i] += 1.6 * thump[i] * te[i]
    return lowpass(out, 1300.0)


def muted_chord_note(f, hold):
    note = secs(hold)
    env = adsr_env(note, 0.003, 0.10, 0.15, 0.045)
    n = len(env)
    saw = saw_blep([f] * n)
    w = TWO_PI * f / SR
    out = [0.0] * n
    for i in range(n):
        # triangle-ish body from a sine plus a little saw edge
        out[i] = env[i] * (math.sin(w * i) + 0.10 * math.sin(3 * w * i) + 0.22 * saw[i])
    return svf(out, 1250.0, 0.8, "low")


def soft_kick(gain=1.0):
    n = secs(0.32)
    freqs = [48.0 + 70.0 * math.exp(-i / (0.035 * SR)) for i in range(n)]
    body = sine_sweep(freqs)
    env = perc_env(n, 0.002, 0.11, 0.05)
    return [body[i] * env[i] * gain for i in range(n)]


def shaker(rng, vel):
    n = secs(0.09)
    src = highpass(highpass(noise(n, rng), 4200.0), 4200.0)
    env = [0.0] * n
    a = secs(0.008)
    d = math.exp(-1.0 / (0.022 * SR))
    lvl = 1.0
    for i in range(n):
        if i < a:
            env[i] = (i / a) ** 2
        else:
            env[i] = lvl
            lvl *= d
    tail = secs(0.01)
    for i in range(tail):
        env[n - 1 - i] *= i / tail
    return [src[i] * env[i] * vel for i in range(n)]


def brush_hat(rng, vel, length=0.13):
    n = secs(length)
    src = svf(highpass(noise(n, rng), 5000.0), 7800.0, 0.9, "band")
    src = [s * 2.2 + h * 0.4 for s, h in zip(src, highpass(noise(n, rng), 7000.0))]
    env = perc_env(n, 0.0015, 0.035, 0.03)
    return [src[i] * env[i] * vel for i in range(n)]


def hat_chick(rng, vel):
    n = secs(0.05)
    src = svf(highpass(noise(n, rng), 3000.0), 5200.0, 1.4, "band")
    env = perc_env(n, 0.001, 0.010, 0.015)
    return [src[i] * env[i] * vel for i in range(n)]


# ---------------------------------------------------------------------------
# cues
# ---------------------------------------------------------------------------

def finish_cue(buf, peak_db=CUE_PEAK_DB):
    buf = highpass(buf, 20.0)
    fade_edges(buf, 0.001, 0.010)
    return normalize(buf, peak_db)


def make_splash_jingle():
    rng = random.Random(1001)
    n = secs(1.5)
    out = zeros(n)
    # rising arpeggio: C major add9, two octaves
    notes = [72, 76, 79, 83, 84, 86, 88, 91]
    step = 0.075
    for k, m in enumerate(notes):
        t = k * step
        g = 0.55 + 0.06 * k
        mix(out, glock(midi_hz(m), 1.5 - t, bright=1.0), secs(t), g)
    # landing chord, softly held FM bell pad
    land = len(notes) * step
    for m, g in ((72, 0.35), (79, 0.30), (84, 0.30), (88, 0.25), (96, 0.18)):
        mix(out, fm_bell(secs(1.5 - land), midi_hz(m), ratio=2.0, index=1.2,
                         index_tau=0.15, tau=0.55), secs(land), g)
    # sparkle: little high pings scattered over the top
    t = land - 0.05
    while t < 1.3:
        f = rng.uniform(4200.0, 8200.0)
        ping = partial_tone(secs(0.12), f, [(1.0, 1.0, 0.025), (1.5, 0.3, 0.015)])
        mix(out, ping, secs(t), rng.uniform(0.08, 0.2) * (1.3 - t))
        t += rng.uniform(0.025, 0.06)
    # airy shimmer
    sh = svf(noise(n, rng), 9000.0, 1.2, "band")
    for i in range(n):
        tt = i / SR
        e = 0.0 if tt < land else math.exp(-(tt - land) / 0.3) * 0.05
        out[i] += sh[i] * e
    return finish_cue(out)


def make_card_slap():
    rng = random.Random(1002)
    n = secs(0.12)
    src = noise(n, rng)
    body = svf(src, 1700.0, 0.8, "band")
    crack = highpass(src, 5000.0)
    env = perc_env(n, 0.0008, 0.016, 0.02)
    crack_env = perc_env(n, 0.0003, 0.0025, 0.02)
    thump = partial_tone(n, 170.0, [(1.0, 1.0, 0.018), (2.3, 0.3, 0.01)], attack=0.001)
    out = [1.3 * body[i] * env[i] + 0.5 * crack[i] * crack_env[i] + 0.35 * thump[i]
           for i in range(n)]
    return finish_cue(lowpass(out, 6000.0))


def make_card_deal():
    rng = random.Random(1003)
    n = secs(0.08)
    src = noise(n, rng)
    sweep = [3000.0 + 3500.0 * (i / n) for i in range(n)]
    flick = svf(highpass(src, 1800.0), 3000.0, 1.1, "band", fc_env=sweep)
    a = secs(0.006)
    d = math.exp(-1.0 / (0.012 * SR))
    env = [0.0] * n
    lvl = 1.0
    for i in range(n):
        if i < a:
            env[i] = math.sin(0.5 * math.pi * i / a) ** 2
        else:
            env[i] = lvl
            lvl *= d
    tick = perc_env(n, 0.0002, 0.0015, 0.01)
    out = [flick[i] * env[i] + 0.25 * src[i] * tick[i] for i in range(n)]
    return finish_cue(out)


def make_turn_chime():
    n = secs(0.5)
    out = zeros(n)
    for t, m, g in ((0.0, 79, 0.8), (0.12, 84, 1.0)):   # G5 -> C6
        f = midi_hz(m)
        bell = fm_bell(n - secs(t), f, ratio=3.0, index=0.8, index_tau=0.08, tau=0.22,
                       attack=0.004)
        body = partial_tone(n - secs(t), f, [(1.0, 0.8, 0.28), (2.0, 0.15, 0.12)],
                            attack=0.004)
        mix(out, [bell[i] * 0.6 + body[i] for i in range(len(bell))], secs(t), g)
    return finish_cue(lowpass(out, 7000.0))


def make_krosh_sting():
    rng = random.Random(1005)
    n = secs(0.9)
    out = zeros(n)
    # low hit: pitched thump with a noise crack
    kick_f = [42.0 + 110.0 * math.exp(-i / (0.04 * SR)) for i in range(n)]
    kick = sine_sweep(kick_f)
    kenv = perc_env(n, 0.001, 0.22, 0.1)
    crack = lowpass(noise(n, rng), 2500.0)
    cenv = perc_env(n, 0.0005, 0.03, 0.1)
    for i in range(n):
        out[i] += 1.0 * kick[i] * kenv[i] + 0.6 * crack[i] * cenv[i]
    # descending brass: minor triad of detuned saws sliding down a fourth
    start = secs(0.015)
    m_len = n - start
    brass = zeros(m_len)
    for m, g in ((62, 1.0), (65, 0.7), (69, 0.8), (50, 0.9)):
        for det in (-0.004, 0.004):
            fs = [midi_hz(m) * (1.0 + det) * 2.0 ** (-5.0 / 12.0 * min(1.0, (i / m_len) ** 0.7))
                  for i in range(m_len)]
            s = saw_blep(fs)
            for i in range(m_len):
                brass[i] += s[i] * g * 0.5
    cut = [500.0 + 3500.0 * math.exp(-i / (0.25 * SR)) * min(1.0, i / secs(0.03))
           for i in range(m_len)]
    brass = svf(brass, 2000.0, 1.1, "low", fc_env=cut)
    benv = adsr_env(m_len - secs(0.12), 0.02, 0.35, 0.2, 0.12)
    for i in range(m_len):
        out[start + i] += 0.32 * brass[i] * benv[i]
    return finish_cue(out)


def brass_note(f, hold, rng_det=0.003, bright=2600.0, release=0.08, vib=0.0):
    note = secs(hold)
    env = adsr_env(note, 0.025, 0.25, 0.65, release)
    n = len(env)
    out = zeros(n)
    for det in (-rng_det, rng_det):
        fs = [f * (1.0 + det) * (1.0 + vib * math.sin(TWO_PI * 5.5 * i / SR) * min(1.0, i / (0.25 * SR)))
              for i in range(n)]
        s = saw_blep(fs)
        for i in range(n):
            out[i] += 0.5 * s[i]
    cut = [600.0 + bright * min(1.0, i / secs(0.04)) * (0.6 + 0.4 * math.exp(-i / (0.2 * SR)))
           for i in range(n)]
    out = svf(out, 1500.0, 0.9, "low", fc_env=cut)
    return [out[i] * env[i] for i in range(n)]


def make_win():
    n = secs(1.8)
    out = zeros(n)
    seq = [(0.00, 72, 0.10), (0.11, 76, 0.10), (0.22, 79, 0.10), (0.33, 84, 0.28),
           (0.70, 81, 0.09), (0.81, 83, 0.09)]
    for t, m, d in seq:
        mix(out, brass_note(midi_hz(m), d), secs(t), 0.85)
        mix(out, glock(midi_hz(m), 0.5), secs(t), 0.25)
    final = 0.92
    hold = 0.6
    for m, g in ((60, 0.35), (64, 0.35), (67, 0.35), (72, 0.45), (84, 0.4)):
        mix(out, brass_note(midi_hz(m), hold, release=0.25, vib=0.004), secs(final), g)
    for m in (84, 88, 91, 96):
        mix(out, glock(midi_hz(m), 1.8 - final), secs(final + (m - 84) * 0.004), 0.15)
    # bass hits
    for t, d in ((0.33, 0.3), (final, hold)):
        mix(out, soft_bass(midi_hz(48), d, release=0.2), secs(t), 0.6)
    # cymbal swell on the last chord
    rng = random.Random(1006)
    cn = n - secs(final)
    cym = svf(highpass(noise(cn, rng), 6000.0), 8500.0, 0.8, "band")
    cenv = perc_env(cn, 0.002, 0.35, 0.1)
    mix(out, [cym[i] * cenv[i] for i in range(cn)], secs(final), 0.25)
    return finish_cue(out)


def make_lose():
    n = secs(1.6)
    out = zeros(n)
    notes = [(0.00, 55, 0.30), (0.36, 54, 0.30), (0.72, 53, 0.30), (1.08, 52, 0.40)]
    for k, (t, m, d) in enumerate(notes):
        last = k == len(notes) - 1
        note = secs(d)
        rel = secs(0.11)
        ln = note + rel
        f0 = midi_hz(m)
        fs = []
        for i in range(ln):
            tt = i / SR
            bend = 1.0 - 0.02 * math.exp(-tt / 0.03)            # slides in from below
            if last:
                bend *= 1.0 + 0.012 * math.sin(TWO_PI * 5.0 * tt) * min(1.0, tt / 0.12)
                bend *= 2.0 ** (-0.8 / 12.0 * max(0.0, (tt - 0.15) / 0.35))
            fs.append(f0 * bend)
        s = saw_blep(fs)
        s2 = saw_blep([f * 1.005 for f in fs])
        # plunger "wah": the filter opens then closes within each note
        wah = [350.0 + 1500.0 * math.sin(math.pi * min(1.0, i / ln)) ** 1.5 for i in range(ln)]
        tone = svf([a + b for a, b in zip(s, s2)], 800.0, 2.2, "low", fc_env=wah)
        env = adsr_env(note, 0.03, 0.3, 0.75, 0.11)
        mix(out, [tone[i] * env[i] for i in range(ln)], secs(t), 0.5)
    return finish_cue(out)


def make_button_click():
    rng = random.Random(1008)
    n = secs(0.06)
    fs = [1300.0 + 900.0 * math.exp(-i / (0.006 * SR)) for i in range(n)]
    blip = sine_sweep(fs)
    benv = perc_env(n, 0.0005, 0.009, 0.01)
    tick = highpass(noise(n, rng), 3500.0)
    tenv = perc_env(n, 0.0002, 0.0012, 0.01)
    out = [0.8 * blip[i] * benv[i] + 0.6 * tick[i] * tenv[i] for i in range(n)]
    return finish_cue(out)


def make_error_buzz():
    n = secs(0.3)
    env = adsr_env(n - secs(0.05), 0.006, 0.15, 0.7, 0.05)
    m = len(env)
    out = zeros(m)
    for f, g in ((98.0, 1.0), (103.6, 0.8), (49.0, 0.5)):
        fs = [f * (1.0 - 0.05 * i / m) for i in range(m)]
        s = saw_blep(fs)
        for i in range(m):
            # fold the saw toward a harder square-ish buzz
            v = s[i]
            out[i] += g * (v + 0.6 * (1.0 if v > 0 else -1.0) * abs(v) ** 0.3)
    out = svf(out, 1100.0, 1.0, "low")
    out = [out[i] * env[i] for i in range(m)]
    return finish_cue(out)


def clink(f, gain=1.0, length=0.4):
    n = secs(length)
    return scale(partial_tone(n, f, [(1.0, 1.0, 0.13), (2.32, 0.7, 0.07),
                                     (3.9, 0.15, 0.02)], attack=0.0007), gain)


def make_coin():
    rng = random.Random(1010)
    n = secs(0.4)
    out = zeros(n)
    mix(out, clink(2480.0), 0, 1.0)
    mix(out, clink(2480.0 * 1.012), secs(0.075), 0.4)
    hit = highpass(noise(secs(0.01), rng), 4000.0)
    henv = perc_env(len(hit), 0.0002, 0.0015, 0.002)
    mix(out, [hit[i] * henv[i] for i in range(len(hit))], 0, 0.5)
    return finish_cue(out)


def make_coins_purchase():
    rng = random.Random(1011)
    n = secs(0.7)
    out = zeros(n)
    t = 0.0
    k = 0
    while t < 0.45:
        f = rng.uniform(2200.0, 3400.0)
        g = rng.uniform(0.55, 1.0) * (1.0 - 0.6 * t / 0.45)
        mix(out, clink(f, length=0.7 - t), secs(t), g)
        hit = highpass(noise(secs(0.008), rng), 4000.0)
        henv = perc_env(len(hit), 0.0002, 0.0012, 0.002)
        mix(out, [hit[i] * henv[i] for i in range(len(hit))], secs(t), 0.35 * g)
        t += rng.uniform(0.035, 0.07) * (1.0 - 0.3 * k / 12.0)
        k += 1
    return finish_cue(out)


def make_countdown_tick():
    rng = random.Random(1012)
    n = secs(0.1)
    body = partial_tone(n, 1150.0, [(1.0, 1.0, 0.018), (2.71, 0.45, 0.007),
                                    (4.3, 0.15, 0.003)], attack=0.0005)
    click = svf(noise(n, rng), 3000.0, 1.0, "band")
    cenv = perc_env(n, 0.0002, 0.0015, 0.01)
    out = [body[i] + 0.5 * click[i] * cenv[i] for i in range(n)]
    return finish_cue(out)


# ---------------------------------------------------------------------------
# music loops
# ---------------------------------------------------------------------------

def finish_loop(buf):
    """Remove DC (keeps the loop periodic) and set the level."""
    mean = sum(buf) / len(buf)
    buf = [v - mean for v in buf]
    return normalize(buf, LOOP_PEAK_DB)


def make_menu_loop():
    rng = random.Random(2001)
    beat = MENU_BEAT
    n = beat * BEATS_PER_BAR * MENU_BARS
    out = zeros(n)
    sec_per_beat = beat / SR

    # (start beat, length in beats, bass midi, voicing)
    chords = [
        (0.0, 3.5, 41, [57, 60, 64, 67]),     # Fmaj9
        (4.0, 1.5, 40, [55, 59, 62, 64]),     # Em7
        (6.0, 1.5, 45, [55, 61, 64, 66]),     # A13
        (8.0, 3.5, 38, [53, 57, 60, 64]),     # Dm9
        (12.0, 1.5, 43, [58, 62, 65, 69]),    # Gm9
        (14.0, 1.25, 36, [58, 62, 64, 67]),   # C9
    ]
    for k, (b, length, bass, voicing) in enumerate(chords):
        hold = length * sec_per_beat
        for j, m in enumerate(voicing):
            st = int(round(b * beat)) + secs(0.012 * j)           # gentle roll
            mix(out, electric_piano(midi_hz(m), hold, vel=0.8), st, 0.16, wrap=True)
        # soft re-strike of the long chords on the "and" of 3
        if length > 3.0:
            for j, m in enumerate(voicing[1:]):
                st = int(round((b + 2.5) * beat)) + secs(0.01 * j)
                mix(out, electric_piano(midi_hz(m), 0.8 * sec_per_beat, vel=0.45), st, 0.09,
                    wrap=True)

    # light bass
    bass_line = [
        (0.0, 41, 1.4), (1.5, 41, 0.4), (2.5, 48, 0.45), (3.0, 41, 0.85),
        (4.0, 40, 1.4), (6.0, 45, 1.4), (7.5, 44, 0.4),
        (8.0, 38, 1.4), (9.5, 38, 0.4), (10.5, 45, 0.45), (11.0, 38, 0.85),
        (12.0, 43, 1.4), (14.0, 36, 1.1), (15.25, 40, 0.5),
    ]
    for b, m, length in bass_line:
        mix(out, soft_bass(midi_hz(m), length * sec_per_beat), int(round(b * beat)), 0.28,
            wrap=True)

    # soft kick on 1 and the "and" of 2, very low
    for bar in range(MENU_BARS):
        for b, g in ((0.0, 1.0), (1.5, 0.55), (2.0, 0.7)):
            mix(out, soft_kick(), int(round((bar * 4 + b) * beat)), 0.22 * g, wrap=True)

    # gentle shaker on sixteenths
    accents = [0.35, 0.18, 0.6, 0.22]
    for s in range(MENU_BARS * 16):
        v = accents[s % 4] * rng.uniform(0.85, 1.0)
        mix(out, shaker(rng, v), s * beat // 4, 1.1, wrap=True)
    return finish_loop(out)


def make_table_loop():
    rng = random.Random(2002)
    beat = TABLE_BEAT
    n = beat * BEATS_PER_BAR * TABLE_BARS
    out = zeros(n)
    spb = beat / SR
    swing = 2.0 / 3.0   # swung eighth: off-beat at 2/3 of the beat

    # walking bass, one note per beat: Dm7 | G7 | Cmaj7 | A7
    walk = [38, 41, 45, 44,
            43, 47, 50, 49,
            48, 47, 43, 46,
            45, 40, 43, 39]
    for k, m in enumerate(walk):
        length = 0.8 if k == len(walk) - 1 else 0.9
        mix(out, upright_bass(midi_hz(m), length * spb, rng), k * beat, 0.4, wrap=True)
    # a ghosted swung pickup into bars 2 and 4
    for b, m in ((3 + swing, 43), (11 + swing, 45)):
        mix(out, upright_bass(midi_hz(m), 0.22 * spb, rng), int(round(b * beat)), 0.18,
            wrap=True)

    # muted comping chords (rootless voicings)
    voicings = [[53, 57, 60, 64],   # Dm9
                [53, 59, 64],       # G13
                [52, 55, 59, 62],   # Cmaj9
                [55, 61, 65]]       # A7(b13)
    comp = [[(0.0, 0.35, 0.9), (1.0 + swing, 0.3, 0.75)],
            [(0.0, 0.3, 0.8), (2.0 + swing, 0.35, 0.75)],
            [(0.0, 0.35, 0.9), (1.0 + swing, 0.3, 0.75)],
            [(swing, 0.3, 0.8), (2.0, 0.3, 0.7), (3.0 + swing, 0.18, 0.5)]]
    for bar in range(TABLE_BARS):
        for b, length, vel in comp[bar]:
            for j, m in enumerate(voicings[bar]):
                st = int(round((bar * 4 + b) * beat)) + secs(0.006 * j)
                mix(out, muted_chord_note(midi_hz(m), length * spb), st, 0.34 * vel, wrap=True)

    # brushed ride/hi-hat: "ding, ding-a ding, ding-a"
    for bar in range(TABLE_BARS):
        for b, v in ((0.0, 0.8), (1.0, 1.0), (1.0 + swing, 0.5), (2.0, 0.8), (3.0, 1.0),
                     (3.0 + swing, 0.5)):
            vv = v * rng.uniform(0.9, 1.0)
            mix(out, brush_hat(rng, vv), int(round((bar * 4 + b) * beat)), 0.5, wrap=True)
        for b in (1.0, 3.0):
            mix(out, hat_chick(rng, 0.7), int(round((bar * 4 + b) * beat)), 0.35, wrap=True)

    # snare brush sweep: a soft swish across every beat, a little pat on 2 and 4
    sweep = svf(noise(n, rng), 2600.0, 0.6, "band")
    sweep = lowpass(sweep, 6000.0)
    for i in range(n):
        ph = (i % beat) / beat
        acc = 1.0 if (i // beat) % 2 == 1 else 0.7
        out[i] += 0.035 * acc * sweep[i] * math.sin(math.pi * ph) ** 2
    for k in range(TABLE_BARS * 4):
        if k % 2 == 1:
            pn = secs(0.12)
            pat = svf(noise(pn, rng), 1900.0, 0.9, "band")
            penv = perc_env(pn, 0.004, 0.03, 0.03)
            mix(out, [pat[i] * penv[i] for i in range(pn)], k * beat, 0.09, wrap=True)
    return finish_loop(out)


# ---------------------------------------------------------------------------
# output
# ---------------------------------------------------------------------------

CLIPS = [
    ("splash_jingle", make_splash_jingle, "Bright rising glockenspiel arpeggio landing on a bell chord with sparkle."),
    ("card_slap", make_card_slap, "Short papery slap of a card played onto the table."),
    ("card_deal", make_card_deal, "Light flick for each card in the dealing animation."),
    ("turn_chime", make_turn_chime, "Soft two-note bell chime (G5 to C6): your turn."),
    ("krosh_sting", make_krosh_sting, "Dramatic cut sting: low hit with a descending brass chord."),
    ("win", make_win, "Happy brass-and-bell fanfare ending on a C major chord."),
    ("lose", make_lose, "Descending muted-trombone \"wah wah\" with a sagging last note."),
    ("button_click", make_button_click, "Crisp UI click."),
    ("error_buzz", make_error_buzz, "Low buzz for a rejected action."),
    ("coin", make_coin, "Coin clink (two inharmonic partials plus a small bounce)."),
    ("coins_purchase", make_coins_purchase, "Cascade of coin clinks for a purchase."),
    ("countdown_tick", make_countdown_tick, "Wood-block tick for countdowns."),
    ("menu_loop", make_menu_loop, "Menu music loop, 100 BPM, 4 bars: electric-piano chords, light bass, soft kick, shaker."),
    ("table_loop", make_table_loop, "Table music loop, 110.25 BPM, 4 bars, swung: walking bass, muted chords, brushes."),
]


def write_wav(path, buf):
    ints = []
    for v in buf:
        s = int(round(v * 32767.0))
        if s > 32767:
            s = 32767
        elif s < -32768:
            s = -32768
        ints.append(s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))


def write_doc(out_dir, rows):
    lines = [
        "# Sounds",
        "",
        "Every sound in this folder is synthesized by `tools/sound/make_sounds.py`",
        "(Python 3, standard library only, fixed random seeds: regeneration is",
        "byte-identical). Format: WAV, mono, 16-bit PCM, 22050 Hz. The file name",
        "without `.wav` is the clip key.",
        "",
        "Cues peak at %.0f dBFS, music loops at %.0f dBFS." % (CUE_PEAK_DB, LOOP_PEAK_DB),
        "",
        "| file | length | size | description |",
        "| --- | --- | --- | --- |",
    ]
    total = 0
    for name, dur, size, desc in rows:
        total += size
        lines.append("| `%s.wav` | %.3f s | %.1f KB | %s |" % (name, dur, size / 1024.0, desc))
    lines += [
        "",
        "Total: %.1f KB." % (total / 1024.0),
        "",
        "## Music loops",
        "",
        "Both loops are exactly four bars long (menu: 4 x 4 x 13230 samples = 100 BPM;",
        "table: 4 x 4 x 12000 samples = 110.25 BPM), so they can be played back to back",
        "forever. Notes are rendered onto a circular timeline: anything ringing past",
        "the end continues at the start, and the last notes die away before the wrap,",
        "so the seam sits at near-silence with matching slope and does not click.",
        "",
        "## Regenerate",
        "",
        "```sh",
        "python3 tools/sound/make_sounds.py      # writes assets/sounds/*.wav and this file",
        "python3 tools/sound/make_sounds.py win  # regenerates only the named clips",
        "python3 tools/sound/check_loops.py      # checks format, levels and loop seams",
        "```",
        "",
        "`python3 tools/sound/plot_wave.py FILE.wav OUT.png` draws a waveform and",
        "spectrogram picture for inspection.",
        "",
    ]
    with open(os.path.join(out_dir, "SOUNDS.md"), "w") as f:
        f.write("\n".join(lines))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.normpath(os.path.join(here, "..", "..", "assets", "sounds"))
    if "--out" in argv:
        out_dir = argv[argv.index("--out") + 1]
    os.makedirs(out_dir, exist_ok=True)
    only = [a for a in argv if not a.startswith("--") and a != out_dir]
    rows = []
    for name, fn, desc in CLIPS:
        path = os.path.join(out_dir, name + ".wav")
        if not only or name in only:
            buf = fn()
            write_wav(path, buf)
            print("%-16s %6.3f s  peak %6.2f dBFS" % (
                name, len(buf) / SR, 20 * math.log10(max(peak(buf), 1e-9))))
        with wave.open(path, "rb") as w:
            dur = w.getnframes() / w.getframerate()
        rows.append((name, dur, os.path.getsize(path), desc))
    write_doc(out_dir, rows)


if __name__ == "__main__":
    main(sys.argv[1:])
