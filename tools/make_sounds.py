#!/usr/bin/env python3
"""Synthesises every sound effect and music loop of Kagebana.

All audio in the game is generated here from scratch: oscillators, filtered
noise, plucked-string and breathy-flute models, drums and a small reverb.
Nothing is recorded or downloaded.

    python3 tools/make_sounds.py                 # write everything to content/sounds/
    python3 tools/make_sounds.py --only coin jump  # just a few (by file stem)
    python3 tools/make_sounds.py --list          # print the names and exit

Output: 16-bit PCM mono WAV at 22050 Hz. Every sound uses its own random
generator seeded from its name, so running the tool again gives byte-identical
files, and changing one sound never changes another.

Only the Python standard library is used.
"""

import argparse
import math
import os
import random
import struct
import sys
import time
import wave

SR = 22050
TAU = 2.0 * math.pi
PEAK = 10.0 ** (-3.0 / 20.0)  # -3 dBFS

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


# ---------------------------------------------------------------------------
# Basics
# ---------------------------------------------------------------------------

def seed_of(name):
    """Stable 32-bit FNV-1a hash (Python's own hash() is salted per run)."""
    h = 0x811C9DC5
    for b in name.encode("utf-8"):
        h ^= b
        h = (h * 0x01000193) & 0xFFFFFFFF
    return h


def rng_for(name):
    return random.Random(seed_of(name))


def ns(sec):
    return int(round(sec * SR))


def zeros(n):
    return [0.0] * n


def noise(rng, n):
    r = rng.random
    return [r() * 2.0 - 1.0 for _ in range(n)]


def mix(dst, src, at=0, gain=1.0):
    """Adds src into dst starting at sample `at`, growing dst if needed."""
    end = at + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[at + i] += v * gain
    return dst


def mix_wrap(dst, src, at, gain=1.0):
    """Adds src into a loop buffer, wrapping tails round to the start."""
    n = len(dst)
    at %= n
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            j %= n
        dst[j] += v * gain


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(a, g):
    return [x * g for x in a]


def add(*bufs):
    n = max(len(b) for b in bufs)
    out = zeros(n)
    for b in bufs:
        for i, v in enumerate(b):
            out[i] += v
    return out


def curve(n, v0, v1, kind="exp", power=1.0):
    """Per-sample ramp from v0 to v1 (exponential for pitches, linear otherwise)."""
    if n <= 1:
        return [v0] * max(n, 0)
    out = []
    inv = 1.0 / (n - 1)
    if kind == "exp" and v0 > 0 and v1 > 0:
        lr = math.log(v1 / v0)
        for i in range(n):
            out.append(v0 * math.exp(lr * (i * inv) ** power))
    else:
        d = v1 - v0
        for i in range(n):
            out.append(v0 + d * (i * inv) ** power)
    return out


def segs(points, n=None):
    """Piecewise-linear curve from [(time_s, value), ...]."""
    total = ns(points[-1][0]) if n is None else n
    out = zeros(total)
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        a, b = ns(t0), min(ns(t1), total)
        span = max(1, b - a)
        for i in range(a, b):
            out[i] = v0 + (v1 - v0) * (i - a) / span
    if points:
        last = ns(points[-1][0])
        for i in range(min(last, total), total):
            out[i] = points[-1][1]
    return out


# ---------------------------------------------------------------------------
# Envelopes
# ---------------------------------------------------------------------------

def perc(n, attack, tau, hold=0.0):
    """Fast attack, optional hold, exponential decay with time constant tau."""
    a = max(1, ns(attack))
    h = ns(hold)
    out = []
    k = 1.0 / (tau * SR)
    for i in range(n):
        if i < a:
            x = i / a
            out.append(x * x * (3 - 2 * x))
        elif i < a + h:
            out.append(1.0)
        else:
            out.append(math.exp(-(i - a - h) * k))
    return out


def adsr(n, a, d, s, r):
    na, nd, nr = max(1, ns(a)), max(1, ns(d)), max(1, ns(r))
    out = []
    rel_start = n - nr
    for i in range(n):
        if i < na:
            x = i / na
            v = x * x * (3 - 2 * x)
        elif i < na + nd:
            v = 1.0 - (1.0 - s) * (i - na) / nd
        else:
            v = s
        if i >= rel_start:
            v *= (n - i) / nr
        out.append(v)
    return out


def bell_env(n, peak_at=0.5, power=2.0):
    """Smooth rise and fall, for whooshes. peak_at is a fraction of n."""
    p = max(1, int(n * peak_at))
    out = []
    for i in range(n):
        if i < p:
            x = i / p
        else:
            x = 1.0 - (i - p) / max(1, n - p)
        x = max(0.0, x)
        out.append((math.sin(x * math.pi / 2)) ** power)
    return out


# ---------------------------------------------------------------------------
# Oscillators
# ---------------------------------------------------------------------------

def osc(shape, n, freq, phase=0.0):
    """freq: number or per-sample list. Shapes: sine, tri, saw, square, pulseN."""
    fl = freq if isinstance(freq, list) else None
    f = freq
    out = []
    ph = phase
    inc = 1.0 / SR
    sin = math.sin
    for i in range(n):
        if fl is not None:
            f = fl[i]
        if shape == "sine":
            out.append(sin(TAU * ph))
        elif shape == "tri":
            x = ph % 1.0
            out.append(4.0 * x - 1.0 if x < 0.5 else 3.0 - 4.0 * x)
        elif shape == "saw":
            out.append(2.0 * (ph % 1.0) - 1.0)
        elif shape == "square":
            out.append(1.0 if (ph % 1.0) < 0.5 else -1.0)
        else:  # soft square: a few odd harmonics, no harsh aliasing
            p = TAU * ph
            out.append(sin(p) + sin(3 * p) / 3.0 + sin(5 * p) / 5.0 * 0.7)
        ph += f * inc
    return out


def partials(n, parts, attack=0.001):
    """Sum of decaying sines: parts = [(freq, amp, tau), ...]. Bells and metal."""
    out = zeros(n)
    a = max(1, ns(attack))
    for freq, amp, tau in parts:
        if freq >= SR * 0.45:
            continue
        w = TAU * freq / SR
        k = math.exp(-1.0 / (tau * SR))
        g = amp
        for i in range(n):
            env = g if i >= a else g * i / a
            out[i] += env * math.sin(w * i)
            g *= k
            if g < 1e-5:
                break
    return fade_out(out, min(0.02, n / SR * 0.2))


# ---------------------------------------------------------------------------
# Filters
# ---------------------------------------------------------------------------

def _freq_at(freq, n):
    if isinstance(freq, (int, float)):
        return lambda i: freq
    if isinstance(freq, list):
        return lambda i: freq[min(i, len(freq) - 1)]
    if isinstance(freq, tuple):
        f0, f1 = freq[0], freq[1]
        lr = math.log(f1 / f0)
        return lambda i: f0 * math.exp(lr * i / max(1, n - 1))
    return lambda i: freq(i / SR)


def _coef(kind, f, q):
    f = min(max(f, 10.0), SR * 0.45)
    w = TAU * f / SR
    c, s = math.cos(w), math.sin(w)
    al = s / (2.0 * q)
    if kind == "lp":
        b0, b1, b2 = (1 - c) / 2, 1 - c, (1 - c) / 2
    elif kind == "hp":
        b0, b1, b2 = (1 + c) / 2, -(1 + c), (1 + c) / 2
    else:  # band-pass, 0 dB peak
        b0, b1, b2 = al, 0.0, -al
    a0 = 1 + al
    return b0 / a0, b1 / a0, b2 / a0, (-2 * c) / a0, (1 - al) / a0


def biquad(x, kind, freq, q=0.707, step=32):
    """RBJ biquad: kind lp/hp/bp. freq: number, (f0, f1) exp sweep, list, or f(t)."""
    n = len(x)
    y = zeros(n)
    fat = _freq_at(freq, n)
    if isinstance(freq, (int, float)):
        step = n if n else 1
    x1 = x2 = y1 = y2 = 0.0
    i = 0
    while i < n:
        b0, b1, b2, a1, a2 = _coef(kind, fat(i), q)
        end = min(n, i + step)
        for j in range(i, end):
            xi = x[j]
            yi = b0 * xi + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2 = x1
            x1 = xi
            y2 = y1
            y1 = yi
            y[j] = yi
        i = end
    return y


def lp1(x, fc):
    """One-pole low-pass."""
    a = math.exp(-TAU * fc / SR)
    y = []
    s = 0.0
    for v in x:
        s = v * (1 - a) + s * a
        y.append(s)
    return y


def hp1(x, fc):
    """One-pole high-pass (also our DC blocker)."""
    a = math.exp(-TAU * fc / SR)
    y = []
    s = 0.0
    prev = 0.0
    for v in x:
        s = a * (s + v - prev)
        prev = v
        y.append(s)
    return y


def circular(fn, x, *extra):
    """Runs a filter over the loop twice and keeps the second pass, so the
    filter's state at the loop seam matches and the loop stays seamless."""
    n = len(x)
    args = [e + e if isinstance(e, list) else e for e in extra]
    y = fn(x + x, *args)
    return y[n:2 * n]


def soft_clip(x, drive=1.0):
    t = math.tanh
    g = 1.0 / t(drive)
    return [t(v * drive) * g for v in x]


# ---------------------------------------------------------------------------
# Space: reverb and echo
# ---------------------------------------------------------------------------

_COMBS = (557, 593, 641, 677, 709, 743)
_ALLPASS = (277, 219, 169, 113)


def reverb(x, room=0.6, damp=0.35, wet=0.3, dry=1.0, tail=1.0, loop=False, size=1.0):
    """Small Schroeder/Freeverb-style mono reverb. loop=True wraps the tail
    round to the start (for music loops); otherwise the buffer grows by tail."""
    n = len(x)
    if loop:
        src = x + x
    else:
        src = x + zeros(ns(tail))
    m = len(src)
    fb = 0.70 + 0.28 * room
    w = zeros(m)
    for L in _COMBS:
        L = max(2, int(L * size))
        buf = [0.0] * L
        idx = 0
        store = 0.0
        for i in range(m):
            o = buf[idx]
            store = o * (1 - damp) + store * damp
            buf[idx] = src[i] + store * fb
            w[i] += o
            idx += 1
            if idx == L:
                idx = 0
    for L in _ALLPASS:
        L = max(2, int(L * size))
        buf = [0.0] * L
        idx = 0
        for i in range(m):
            b = buf[idx]
            v = w[i]
            w[i] = b - v
            buf[idx] = v + b * 0.5
            idx += 1
            if idx == L:
                idx = 0
    g = wet * 0.12
    if loop:
        return [dry * x[i] + g * w[n + i] for i in range(n)]
    return [dry * (src[i]) + g * w[i] for i in range(m)]


def echo(x, delay, fb=0.35, wet=0.4, tail=0.0, loop=False, tone=3000.0):
    """Feedback delay with a darkening filter in the loop."""
    d = max(1, ns(delay))
    n = len(x)
    src = (x + x) if loop else (x + zeros(ns(tail)))
    m = len(src)
    line = zeros(m)
    a = math.exp(-TAU * tone / SR)
    s = 0.0
    for i in range(m):
        back = line[i - d] if i >= d else 0.0
        s = back * (1 - a) + s * a
        line[i] = src[i] + s * fb
    if loop:
        return [x[i] + wet * (line[n + i - d] if n + i >= d else 0.0) for i in range(n)]
    out = []
    for i in range(m):
        out.append(src[i] + wet * (line[i - d] if i >= d else 0.0))
    return out


# ---------------------------------------------------------------------------
# Instruments
# ---------------------------------------------------------------------------

def mtof(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def pluck(freq, dur, rng, bright=0.6, t60=2.0, pick=0.14, click=0.25, stretch=0.2, body=0.35):
    """Karplus-Strong string with fractional tuning (koto, bass strings).
    stretch sets how fast the upper harmonics die (0.5 = classic dull
    averaging, ~0.1 = bright and twangy); body adds the wooden box."""
    n = ns(dur)
    period = SR / freq
    s_ = min(0.5, max(0.02, stretch))
    N = int(period - s_)
    frac = period - s_ - N
    if frac < 0.2:
        N -= 1
        frac += 1.0
    C = (1.0 - frac) / (1.0 + frac)
    g = 0.001 ** (1.0 / (freq * t60))
    # Excitation: coloured noise with a pluck-position comb.
    exc = noise(rng, N)
    a = 1.0 - bright
    s = 0.0
    for i in range(N):
        s = exc[i] * (1 - a) + s * a
        exc[i] = s
    p = max(1, int(pick * N))
    exc = [exc[i] - (exc[i - p] if i >= p else 0.0) for i in range(N)]
    mean = sum(exc) / N
    exc = [v - mean for v in exc]
    pk = max(1e-9, max(abs(v) for v in exc))
    line = [v / pk for v in exc]
    out = [0.0] * n
    idx = 0
    last = 0.0
    ax = ay = 0.0
    k0 = g * (1.0 - s_)
    k1 = g * s_
    for i in range(n):
        v = line[idx]
        out[i] = v
        lp = k0 * v + k1 * last
        last = v
        ap = C * lp + ax - C * ay
        ax = lp
        ay = ap
        line[idx] = ap
        idx += 1
        if idx == N:
            idx = 0
    if body > 0:
        b1 = biquad(out, "bp", 290.0, 2.0)
        b2 = biquad(out, "bp", 820.0, 2.5)
        out = [out[i] + body * (b1[i] + 0.6 * b2[i]) for i in range(n)]
    # The plectrum's tick.
    if click > 0:
        cn = ns(0.004)
        ck = hp1(noise(rng, cn), 2500)
        for i in range(min(cn, n)):
            out[i] += ck[i] * click * (1 - i / cn)
    fade_in(out, 0.0015)
    fade_out(out, 0.01)
    return out


def flute(freq, dur, rng, release=0.2, attack=0.09, vib=0.011, vib_rate=5.0,
          scoop=0.6, breath=0.28, bend=0.0, bend_at=0.65, chiff=0.6, tone=1.0):
    """Breathy end-blown bamboo flute: soft harmonics, delayed vibrato, pitch
    scoop into the note, optional bend (in semitones) near the end, breath
    noise that follows the pitch and a chiff on the attack."""
    n = ns(dur + release)
    nd = ns(dur)
    na = max(1, ns(attack))
    nr = max(1, ns(release))
    air = biquad(noise(rng, n), "bp", freq * 2.0, 1.6)
    hiss = biquad(noise(rng, n), "bp", 2600, 0.8)
    sin = math.sin
    exp = math.exp
    out = [0.0] * n
    ph = 0.0
    vph = rng.random()
    bend_start = bend_at * dur
    bend_len = max(0.05, (1 - bend_at) * dur * 0.6)
    for i in range(n):
        t = i / SR
        st = -scoop * exp(-t / 0.05)
        vd = vib * min(1.0, max(0.0, (t - 0.22) / 0.35))
        if bend and t > bend_start:
            x = min(1.0, (t - bend_start) / bend_len)
            st += bend * x * x * (3 - 2 * x)
        f = freq * 2.0 ** (st / 12.0) * (1.0 + vd * sin(TAU * vph))
        vph += vib_rate / SR
        ph += f / SR
        p = TAU * ph
        sig = sin(p) + 0.28 * tone * sin(2 * p) + 0.11 * tone * sin(3 * p) + 0.04 * sin(4 * p)
        if i < na:
            x = i / na
            env = x * x * (3 - 2 * x)
        else:
            env = 1.0 - 0.12 * min(1.0, (i - na) / max(1, nd))
        if i >= nd:
            env *= max(0.0, 1.0 - (i - nd) / nr) ** 1.5
        ch = chiff * exp(-t / 0.03)
        out[i] = env * (sig * (1 - breath) + air[i] * breath * 2.5 + hiss[i] * breath * 0.12) + ch * hiss[i] * 0.5
    out = lp1(out, 6000)
    fade_out(out, 0.01)
    return out


def taiko(rng, size=1.0, hard=1.0):
    """Big barrel drum: pitch-dropping body, skin noise, stick slap."""
    n = ns(1.1 * size)
    f0 = 52.0 / size
    body = zeros(n)
    ph = 0.0
    ph2 = 0.0
    for i in range(n):
        t = i / SR
        f = f0 * (1.0 + 1.6 * math.exp(-t / 0.025))
        ph += f / SR
        ph2 += f * 1.58 / SR
        body[i] = math.sin(TAU * ph) * math.exp(-t / (0.32 * size)) + \
            0.35 * math.sin(TAU * ph2) * math.exp(-t / 0.09)
    skin = mul(lp1(lp1(noise(rng, n), 500), 500), perc(n, 0.001, 0.06))
    slap = mul(biquad(noise(rng, n), "bp", 1400, 0.9), perc(n, 0.0005, 0.006))
    out = [body[i] + skin[i] * 2.0 + slap[i] * 0.5 * hard for i in range(n)]
    return out


def ka(rng):
    """Stick on the drum's rim."""
    n = ns(0.12)
    a = mul(biquad(noise(rng, n), "bp", 2300, 5.0), perc(n, 0.0005, 0.02))
    b = partials(n, [(1750, 0.4, 0.025), (2950, 0.2, 0.015)])
    return add(scale(a, 2.0), b)


def hand_drum(rng, pitch=170.0, soft=1.0):
    n = ns(0.35)
    f = [pitch * (1 + 0.5 * math.exp(-i / (0.015 * SR))) for i in range(n)]
    body = mul(osc("sine", n, f), perc(n, 0.001, 0.11))
    slap = mul(biquad(noise(rng, n), "bp", 900, 1.2), perc(n, 0.0008, 0.025))
    return add(body, scale(slap, 0.6 * soft))


def shaker(rng, length=0.06):
    n = ns(length + 0.02)
    return mul(biquad(noise(rng, n), "hp", 5500, 0.8), adsr(n, 0.012, 0.02, 0.4, length))


def clapper(rng):
    """Two hardwood sticks struck together."""
    n = ns(0.12)
    w = partials(n, [(1180, 0.8, 0.03), (2710, 0.4, 0.018), (4020, 0.2, 0.01)])
    c = mul(biquad(noise(rng, n), "bp", 3000, 2.0), perc(n, 0.0003, 0.004))
    return add(w, scale(c, 1.5))


# ---------------------------------------------------------------------------
# Voices: a pulse source through moving vowel formants
# ---------------------------------------------------------------------------

VOWELS = {
    "a": (780, 1200, 2600),
    "e": (480, 1750, 2500),
    "i": (310, 2150, 2900),
    "o": (480, 820, 2500),
    "u": (340, 750, 2400),
    "uh": (620, 1100, 2450),
    "ae": (680, 1550, 2500),
}


def voice(rng, sylls, pitch=150.0, jitter=0.015, breath=0.12, growl=0.0,
          formant_shift=1.0, gap=0.025):
    """sylls: list of (vowel, dur_s, pitch_start_mul, pitch_end_mul, amp).
    Formants glide from one vowel to the next; each syllable has its own
    little amplitude envelope and a breathy onset."""
    total = sum(s[1] + gap for s in sylls) + 0.05
    n = ns(total)
    fp = zeros(n)
    amp = zeros(n)
    asp = zeros(n)
    f1 = zeros(n)
    f2 = zeros(n)
    f3 = zeros(n)
    pos = 0
    prev = VOWELS[sylls[0][0]]
    for vow, dur, p0, p1, a in sylls:
        m = ns(dur)
        tgt = VOWELS[vow]
        glide = max(1, m // 3)
        att = max(1, ns(0.012))
        rel = max(1, ns(0.03))
        for i in range(m):
            j = pos + i
            if j >= n:
                break
            x = i / max(1, m - 1)
            fp[j] = pitch * (p0 + (p1 - p0) * x)
            g = min(1.0, i / glide)
            f1[j] = (prev[0] + (tgt[0] - prev[0]) * g) * formant_shift
            f2[j] = (prev[1] + (tgt[1] - prev[1]) * g) * formant_shift
            f3[j] = (prev[2] + (tgt[2] - prev[2]) * g) * formant_shift
            e = min(1.0, i / att) * min(1.0, (m - i) / rel)
            amp[j] = a * e
            asp[j] = a * math.exp(-i / (0.02 * SR))
        prev = tgt
        pos += m
        # hold the formants through the gap
        for i in range(ns(gap)):
            j = pos + i
            if j < n:
                fp[j] = fp[pos - 1]
                f1[j], f2[j], f3[j] = f1[pos - 1], f2[pos - 1], f3[pos - 1]
        pos += ns(gap)
    for j in range(pos, n):
        fp[j] = fp[pos - 1] if pos > 0 else pitch
        f1[j], f2[j], f3[j] = f1[pos - 1], f2[pos - 1], f3[pos - 1]
    # Glottal source: a saw with wandering pitch, softened, plus breath.
    src = zeros(n)
    ph = 0.0
    drift = 0.0
    gph = 0.0
    wn = noise(rng, n)
    for i in range(n):
        drift = drift * 0.995 + (rng.random() - 0.5) * jitter * 0.2
        f = fp[i] * (1.0 + drift)
        ph += f / SR
        s = 1.0 - 2.0 * (ph % 1.0)
        if growl:
            gph += 31.0 / SR
            s *= 1.0 - growl * (0.5 + 0.5 * math.sin(TAU * gph))
        src[i] = amp[i] * (s + wn[i] * breath) + asp[i] * wn[i] * 0.7
    src = lp1(src, 3500)
    o1 = biquad(src, "bp", f1, f1[0] / 90.0 if f1[0] else 6.0)
    o2 = biquad(src, "bp", f2, 12.0)
    o3 = biquad(src, "bp", f3, 16.0)
    out = [o1[i] * 1.0 + o2[i] * 0.55 + o3[i] * 0.25 for i in range(n)]
    return lp1(lp1(out, 5000), 5000)


# ---------------------------------------------------------------------------
# Finishing
# ---------------------------------------------------------------------------

def fade_in(x, sec):
    m = min(len(x), max(1, ns(sec)))
    for i in range(m):
        x[i] *= i / m
    return x


def fade_out(x, sec):
    n = len(x)
    m = min(n, max(1, ns(sec)))
    for i in range(m):
        x[n - 1 - i] *= (i / m) ** 1.5
    return x


def trim_tail(x, floor_db=-42.0, window=0.01):
    """Cuts the inaudible end of a reverb tail: everything after the last
    10 ms window whose peak is within floor_db of the sound's peak."""
    pk = max((abs(v) for v in x), default=0.0)
    if pk <= 0:
        return x
    thr = pk * 10 ** (floor_db / 20.0)
    w = max(1, ns(window))
    end = len(x)
    while end > w and max(abs(v) for v in x[end - w:end]) < thr:
        end -= w
    return x[:min(len(x), end + w)]


def normalise(x, peak=PEAK):
    pk = max((abs(v) for v in x), default=0.0)
    if pk <= 0:
        return x
    g = peak / pk
    return [v * g for v in x]


def finish_sfx(x, fade=0.02, fadein=0.0015):
    x = hp1(x, 25.0)  # no DC offset
    x = trim_tail(x)
    fade_in(x, fadein)
    # Long tails get a proportionally longer fade so they die away smoothly.
    fade_out(x, max(fade, len(x) / SR * 0.15))
    return normalise(x)


def write_wav(path, x):
    frames = bytearray()
    pack = struct.pack
    for v in x:
        s = int(round(v * 32767.0))
        if s > 32767:
            s = 32767
        elif s < -32768:
            s = -32768
        frames += pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(frames))


SOUNDS = {}


def sound(*names):
    """Registers a generator. It is called once per name, with the name's rng
    and the variant index (the trailing _N of the name, or 0)."""
    def deco(fn):
        for nm in names:
            SOUNDS[nm] = fn
        return fn
    return deco


def variant_of(name):
    tail = name.rsplit("_", 1)[-1]
    return int(tail) if tail.isdigit() else 0


# ---------------------------------------------------------------------------
# Footsteps
# ---------------------------------------------------------------------------

@sound("step_grass_0", "step_grass_1", "step_grass_2", "step_grass_3")
def step_grass(rng, v):
    # Soft crunch: dense little grains of bright noise plus a muffled heel.
    dur = (0.095, 0.085, 0.11, 0.1)[v]
    n = ns(dur)
    grains = zeros(n)
    nz = noise(rng, n)
    count = 14 + v * 3
    for _ in range(count):
        at = int((rng.random() ** 1.6) * n * 0.8)
        ln = ns(0.004 + rng.random() * 0.008)
        a = 0.3 + rng.random() * 0.7
        for i in range(ln):
            if at + i < n:
                grains[at + i] += nz[at + i] * a * (1 - i / ln)
    crunch = biquad(grains, "bp", 2200 + 500 * v, 0.9)
    crunch = lp1(crunch, 5000)
    body = mul(lp1(lp1(noise(rng, n), 300), 300), perc(n, 0.004, 0.025))
    heel = mul(osc("sine", n, curve(n, 110 - 6 * v, 70, "exp")), perc(n, 0.003, 0.02))
    out = add(scale(crunch, 1.0), scale(body, 3.0), scale(heel, 0.25))
    out = mul(out, perc(n, 0.006, dur * 0.45))
    return finish_sfx(out, 0.015)


@sound("step_wood_0", "step_wood_1")
def step_wood(rng, v):
    dur = 0.13
    n = ns(dur)
    f = (185.0, 158.0)[v]
    tone = partials(n, [(f, 0.6, 0.035), (f * 2.43, 0.3, 0.02), (f * 3.9, 0.12, 0.012)], 0.002)
    knock = mul(biquad(noise(rng, n), "bp", 700 + 200 * v, 1.4), perc(n, 0.001, 0.018))
    scuff = mul(biquad(noise(rng, n), "bp", 3000, 1.0), perc(n, 0.01, 0.02))
    out = add(tone, scale(knock, 2.2), scale(scuff, 0.3))
    return finish_sfx(out, 0.02)


# ---------------------------------------------------------------------------
# Player
# ---------------------------------------------------------------------------

@sound("jump")
def jump(rng, v):
    n = ns(0.24)
    # Cloth flick as the ninja springs up, with a short rising "hup" tone.
    whoosh = mul(biquad(noise(rng, n), "bp", (500, 2600), 1.6), bell_env(n, 0.3, 1.5))
    f = curve(n, 260, 620, "exp", 0.6)
    tone = mul(osc("tri", n, f), perc(n, 0.004, 0.06))
    tone = lp1(tone, 2500)
    out = add(scale(whoosh, 1.0), scale(tone, 0.35))
    return finish_sfx(out, 0.04)


@sound("double_jump")
def double_jump(rng, v):
    n = ns(0.36)
    # A spin in the air: two quick fwips and a brighter rising shimmer.
    nz = noise(rng, n)
    bp = biquad(nz, "bp", (900, 3800), 2.0)
    am = [0.5 - 0.5 * math.cos(TAU * 2.0 * i / n) for i in range(n)]
    whoosh = mul(mul(bp, am), bell_env(n, 0.45, 1.0))
    f = curve(n, 420, 1100, "exp", 0.5)
    tone = mul(osc("soft", n, f), perc(n, 0.005, 0.08))
    sparkle = partials(n, [(2637, 0.15, 0.08), (3520, 0.1, 0.06)])
    sp = zeros(ns(0.06)) + sparkle
    out = add(whoosh, scale(lp1(tone, 3000), 0.25), scale(sp[:n], 0.5))
    out = reverb(out, room=0.3, wet=0.15, tail=0.25)
    return finish_sfx(out, 0.05)


@sound("land")
def land(rng, v):
    n = ns(0.26)
    thud = mul(osc("sine", n, curve(n, 95, 42, "exp", 0.5)), perc(n, 0.002, 0.06))
    dirt = mul(lp1(lp1(noise(rng, n), 900), 900), perc(n, 0.001, 0.04))
    grit = mul(biquad(noise(rng, n), "bp", 2600, 1.0), perc(n, 0.002, 0.025))
    out = add(thud, scale(dirt, 3.0), scale(grit, 0.35))
    return finish_sfx(out, 0.04)


@sound("hurt_0", "hurt_1", "hurt_2")
def hurt(rng, v):
    # Short pained grunt: breathy onset, falling pitch.
    vowel, p, d = (("uh", 1.0, 0.2), ("a", 1.1, 0.17), ("e", 0.95, 0.22))[v]
    g = voice(rng, [(vowel, d, 1.35 * p, 0.85 * p, 1.0)], pitch=205, breath=0.25, jitter=0.03)
    n = len(g)
    hit = mul(lp1(noise(rng, n), 1500), perc(n, 0.001, 0.03))
    out = add(g, scale(hit, 0.4))
    return finish_sfx(out, 0.05)


@sound("death")
def death(rng, v):
    groan = voice(rng, [("a", 0.25, 1.3, 1.15, 1.0), ("uh", 0.7, 1.1, 0.55, 0.9)],
                  pitch=190, breath=0.3, jitter=0.04, gap=0.0)
    n = ns(1.6)
    out = zeros(n)
    mix(out, groan, 0)
    # Collapse onto the ground.
    m = ns(0.4)
    fall = add(mul(osc("sine", m, curve(m, 85, 38, "exp", 0.5)), perc(m, 0.002, 0.09)),
               scale(mul(lp1(lp1(noise(rng, m), 700), 700), perc(m, 0.001, 0.05)), 3.0))
    mix(out, fall, ns(0.95), 1.1)
    # A low, sad tone underneath.
    s = ns(1.5)
    sting = mul(osc("tri", s, curve(s, 220, 110, "exp")), adsr(s, 0.05, 0.4, 0.5, 0.9))
    mix(out, lp1(sting, 900), 0, 0.15)
    out = reverb(out, room=0.55, wet=0.25, tail=0.8)
    return finish_sfx(out, 0.2)


@sound("climb_0", "climb_1")
def climb(rng, v):
    n = ns(0.15)
    f = (420.0, 380.0)[v]
    knock = partials(n, [(f, 0.5, 0.02), (f * 2.6, 0.25, 0.012)], 0.001)
    grip = mul(biquad(noise(rng, n), "bp", 1800 - 300 * v, 1.5), bell_env(n, 0.25, 1.5))
    tap = mul(biquad(noise(rng, n), "bp", 900, 2.0), perc(n, 0.0008, 0.012))
    out = add(knock, scale(grip, 0.5), scale(tap, 1.2))
    return finish_sfx(out, 0.03)


# ---------------------------------------------------------------------------
# Katana
# ---------------------------------------------------------------------------

@sound("sword_swing_0", "sword_swing_1", "sword_swing_2")
def sword_swing(rng, v):
    # The three steps of the combo: quick, quicker and bright, then heavy.
    dur, f0, fpk, f1, q, pk = ((0.22, 700, 3200, 1100, 2.2, 0.4),
                               (0.19, 900, 3800, 1400, 2.6, 0.35),
                               (0.33, 450, 2400, 700, 1.8, 0.45))[v]
    n = ns(dur)
    p = int(n * pk)
    fcurve = curve(p, f0, fpk, "exp", 0.7) + curve(n - p, fpk, f1, "exp", 0.8)
    nz = noise(rng, n)
    bp = biquad(nz, "bp", fcurve, q, step=16)
    bp2 = biquad(bp, "bp", fcurve, q * 0.7, step=16)
    env = bell_env(n, pk, 2.0)
    out = mul(add(bp, scale(bp2, 0.6)), env)
    # A thin blade whistle riding the sweep.
    wh = mul(osc("sine", n, [f * 0.9 for f in fcurve]), bell_env(n, pk, 4.0))
    out = add(out, scale(wh, 0.05))
    if v == 2:
        low = mul(biquad(noise(rng, n), "lp", 500, 0.9), env)
        out = add(out, scale(low, 0.8))
    return finish_sfx(out, 0.04)


@sound("sword_hit_0", "sword_hit_1")
def sword_hit(rng, v):
    n = ns(0.35)
    thump = mul(osc("sine", n, curve(n, 160, 60, "exp", 0.4)), perc(n, 0.001, 0.05))
    slice_ = mul(biquad(noise(rng, n), "bp", (4000, 1200), 1.0), perc(n, 0.0008, 0.045))
    crunch = mul(lp1(noise(rng, n), 1800), perc(n, 0.001, 0.03))
    if v == 0:
        # Flesh: soft chop, wet crunch.
        out = add(scale(thump, 0.9), scale(slice_, 1.2), scale(crunch, 1.4))
    else:
        # Armour: a dull metal clank on top.
        metal = partials(n, [(930, 0.4, 0.09), (2480, 0.3, 0.06), (3810, 0.2, 0.04), (5230, 0.12, 0.03)])
        out = add(scale(thump, 0.7), scale(slice_, 0.8), scale(crunch, 0.7), scale(metal, 0.8))
    return finish_sfx(out, 0.05)


@sound("sword_clash")
def sword_clash(rng, v):
    n = ns(0.9)
    base = 1470.0
    ring = partials(n, [(base, 0.5, 0.35), (base * 1.51, 0.4, 0.28), (base * 2.27, 0.35, 0.2),
                        (base * 2.98, 0.25, 0.16), (base * 3.71, 0.18, 0.1), (base * 1.02, 0.3, 0.3)])
    spark = mul(biquad(noise(rng, n), "hp", 4000, 0.8), perc(n, 0.0005, 0.02))
    scrape = mul(biquad(noise(rng, n), "bp", (6000, 2500), 3.0), perc(n, 0.002, 0.06))
    out = add(ring, scale(spark, 1.5), scale(scrape, 0.8))
    out = reverb(out, room=0.4, wet=0.2, tail=0.4)
    return finish_sfx(out, 0.1)


# ---------------------------------------------------------------------------
# Shuriken
# ---------------------------------------------------------------------------

@sound("shuriken_throw")
def shuriken_throw(rng, v):
    n = ns(0.34)
    nz = noise(rng, n)
    f = curve(n, 3600, 1900, "exp")
    bp = biquad(nz, "bp", f, 3.0, step=16)
    # The star spins: a fast flutter that slows as it flies away.
    ph = 0.0
    am = []
    for i in range(n):
        ph += (34.0 - 12.0 * i / n) / SR
        am.append(0.35 + 0.65 * (0.5 + 0.5 * math.sin(TAU * ph)) ** 2)
    whistle = mul(osc("sine", n, [x * 1.2 for x in f]), bell_env(n, 0.15, 2.0))
    out = add(mul(mul(bp, am), perc(n, 0.01, 0.14)), scale(mul(whistle, am), 0.12))
    return finish_sfx(out, 0.05)


@sound("shuriken_hit")
def shuriken_hit(rng, v):
    n = ns(0.32)
    thunk = partials(n, [(320, 0.6, 0.03), (780, 0.3, 0.02)], 0.0005)
    ting = partials(n, [(3150, 0.3, 0.12), (4420, 0.22, 0.09), (5960, 0.15, 0.06), (7310, 0.1, 0.04)])
    click = mul(biquad(noise(rng, n), "hp", 3000, 0.8), perc(n, 0.0003, 0.004))
    # A little wobble as the blade quivers in the wood.
    wob = [1.0 + 0.35 * math.sin(TAU * 28 * i / SR) * math.exp(-i / (0.1 * SR)) for i in range(n)]
    out = add(thunk, mul(ting, wob), scale(click, 1.5))
    return finish_sfx(out, 0.05)


@sound("shuriken_empty")
def shuriken_empty(rng, v):
    # An empty pouch: two dry fumbling clicks and a cloth pat.
    n = ns(0.2)
    out = zeros(n)
    for at, f in ((0.0, 1400), (0.075, 1150)):
        m = ns(0.05)
        c = add(partials(m, [(f, 0.4, 0.01), (f * 2.1, 0.2, 0.006)]),
                scale(mul(biquad(noise(rng, m), "bp", 2500, 2.0), perc(m, 0.0005, 0.005)), 1.0))
        mix(out, c, ns(at))
    pat = mul(lp1(noise(rng, n), 700), perc(n, 0.004, 0.03))
    mix(out, pat, 0, 0.5)
    return finish_sfx(out, 0.03)


# ---------------------------------------------------------------------------
# Enemies
# ---------------------------------------------------------------------------

@sound("enemy_hurt_0", "enemy_hurt_1")
def enemy_hurt(rng, v):
    vowel = ("uh", "o")[v]
    g = voice(rng, [(vowel, 0.2 + 0.04 * v, 1.3, 0.8, 1.0)], pitch=118 - 10 * v, breath=0.3,
              jitter=0.04, growl=0.3, formant_shift=0.9)
    n = len(g)
    hit = mul(lp1(noise(rng, n), 1200), perc(n, 0.001, 0.03))
    return finish_sfx(add(g, scale(hit, 0.5)), 0.05)


@sound("enemy_death")
def enemy_death(rng, v):
    groan = voice(rng, [("a", 0.2, 1.4, 1.2, 1.0), ("o", 0.6, 1.15, 0.6, 0.9)], pitch=115,
                  breath=0.32, jitter=0.05, growl=0.35, formant_shift=0.88, gap=0.0)
    n = ns(1.4)
    out = zeros(n)
    mix(out, groan, 0)
    m = ns(0.45)
    fall = add(mul(osc("sine", m, curve(m, 75, 34, "exp", 0.5)), perc(m, 0.002, 0.1)),
               scale(mul(lp1(lp1(noise(rng, m), 600), 600), perc(m, 0.001, 0.06)), 3.5))
    mix(out, fall, ns(0.75), 1.2)
    # Armour and sword clatter on the ground.
    clat = partials(ns(0.3), [(1210, 0.2, 0.05), (2730, 0.15, 0.04), (3990, 0.1, 0.03)])
    mix(out, clat, ns(0.82), 0.6)
    out = reverb(out, room=0.5, wet=0.2, tail=0.6)
    return finish_sfx(out, 0.15)


@sound("enemy_alert")
def enemy_alert(rng, v):
    # A sharp two-note sting: "there he is!"
    n = ns(0.7)
    out = zeros(n)
    for at, m, g in ((0.0, 76, 0.8), (0.09, 83, 1.0)):
        f = mtof(m)
        k = ns(0.5)
        s = add(osc("saw", k, curve(k, f * 1.03, f, "exp", 0.3)), scale(osc("sine", k, f * 2), 0.3))
        s = biquad(s, "lp", (5000, 1400), 0.9)
        s = mul(s, perc(k, 0.002, 0.12))
        mix(out, s, ns(at), g)
    hit = mul(biquad(noise(rng, n), "bp", 1600, 1.5), perc(n, 0.0005, 0.02))
    out = add(out, scale(hit, 0.4))
    out = reverb(out, room=0.35, wet=0.25, tail=0.3)
    return finish_sfx(out, 0.1)


@sound("enemy_attack")
def enemy_attack(rng, v):
    # A shout and a heavy cut.
    shout = voice(rng, [("a", 0.2, 1.1, 1.35, 1.0)], pitch=125, breath=0.25, growl=0.25,
                  formant_shift=0.92, jitter=0.03)
    n = ns(0.5)
    out = zeros(n)
    mix(out, shout, 0, 0.8)
    m = ns(0.3)
    f = curve(m // 2, 400, 2000, "exp") + curve(m - m // 2, 2000, 600, "exp")
    sw = mul(biquad(noise(rng, m), "bp", f, 1.8, step=16), bell_env(m, 0.5, 2.0))
    mix(out, sw, ns(0.12), 1.1)
    return finish_sfx(out, 0.05)


@sound("gun_shot")
def gun_shot(rng, v):
    # An old matchlock: a crack, a boom and an echo off the hills.
    n = ns(0.6)
    crack = mul(biquad(noise(rng, n), "hp", 1800, 0.7), perc(n, 0.0002, 0.012))
    boom = mul(lp1(lp1(noise(rng, n), 600), 600), perc(n, 0.001, 0.12))
    thump = mul(osc("sine", n, curve(n, 110, 40, "exp", 0.4)), perc(n, 0.001, 0.09))
    out = add(scale(crack, 1.2), scale(boom, 5.0), scale(thump, 0.9))
    out = soft_clip(normalise(out, 1.0), 1.6)
    out = echo(out, 0.21, fb=0.35, wet=0.3, tail=0.8, tone=1500)
    out = reverb(out, room=0.6, wet=0.2, tail=0.6)
    return finish_sfx(out, 0.2)


@sound("boss_roar")
def boss_roar(rng, v):
    g = voice(rng, [("a", 0.5, 0.9, 1.15, 1.0), ("o", 0.9, 1.1, 0.7, 1.0), ("u", 0.4, 0.7, 0.55, 0.7)],
              pitch=78, breath=0.45, jitter=0.07, growl=0.6, formant_shift=0.78, gap=0.0)
    g = soft_clip(normalise(g, 1.0), 2.5)
    n = len(g)
    # A deep sub layer so it shakes the screen.
    sub = mul(osc("sine", n, curve(n, 48, 36, "exp")), adsr(n, 0.15, 0.6, 0.7, 0.6))
    rumble = mul(lp1(lp1(noise(rng, n), 180), 180), adsr(n, 0.2, 0.5, 0.8, 0.6))
    out = add(g, scale(sub, 0.45), scale(rumble, 3.0))
    out = reverb(out, room=0.75, wet=0.35, tail=1.2, size=1.3)
    return finish_sfx(out, 0.3)


@sound("enemy_voice_0", "enemy_voice_1", "enemy_voice_2", "enemy_voice_3")
def enemy_voice(rng, v):
    # Guards muttering to each other: low, gruff, made-up words.
    lines = (
        [("o", 0.09), ("a", 0.12), ("e", 0.07), ("uh", 0.16)],
        [("a", 0.1), ("i", 0.06), ("o", 0.14), ("a", 0.08), ("u", 0.18)],
        [("e", 0.08), ("uh", 0.1), ("a", 0.18)],
        [("u", 0.07), ("o", 0.09), ("ae", 0.11), ("o", 0.07), ("uh", 0.2)],
    )[v]
    sylls = []
    k = len(lines)
    for i, (vow, d) in enumerate(lines):
        contour = 1.08 - 0.2 * i / k + (rng.random() - 0.5) * 0.12
        end = contour * (0.92 if i == k - 1 else 0.98)
        sylls.append((vow, d, contour, end, 0.7 + 0.3 * rng.random()))
    g = voice(rng, sylls, pitch=(105, 118, 96, 110)[v], breath=0.22, jitter=0.03, growl=0.2,
              formant_shift=0.9, gap=0.02 + 0.01 * v)
    return finish_sfx(g, 0.05)


# ---------------------------------------------------------------------------
# Objects and pickups
# ---------------------------------------------------------------------------

def wood_knock(rng, n, f, tau=0.04, noise_amt=2.0):
    tone = partials(n, [(f, 0.6, tau), (f * 2.31, 0.35, tau * 0.6), (f * 3.73, 0.15, tau * 0.4)], 0.0008)
    nz = mul(biquad(noise(rng, n), "bp", f * 3.0, 1.2), perc(n, 0.0005, tau * 0.5))
    return add(tone, scale(nz, noise_amt))


@sound("crate_hit")
def crate_hit(rng, v):
    n = ns(0.28)
    out = wood_knock(rng, n, 240, 0.05, 2.5)
    rattle = mul(biquad(noise(rng, n), "bp", 1300, 2.0), perc(n, 0.01, 0.05))
    return finish_sfx(add(out, scale(rattle, 0.3)), 0.04)


@sound("crate_break")
def crate_break(rng, v):
    n = ns(0.8)
    out = zeros(n)
    # The first splintering crack.
    m = ns(0.15)
    crack = mul(biquad(noise(rng, m), "bp", 1700, 0.8), perc(m, 0.0005, 0.03))
    mix(out, crack, 0, 2.0)
    mix(out, wood_knock(rng, ns(0.3), 190, 0.06, 2.0), 0, 1.0)
    # Planks and splinters tumbling.
    for _ in range(11):
        at = ns(0.03 + rng.random() ** 1.4 * 0.55)
        f = 300 + rng.random() * 900
        k = wood_knock(rng, ns(0.12), f, 0.02 + rng.random() * 0.02, 1.5)
        mix(out, k, at, 0.25 + rng.random() * 0.35)
    dust = mul(lp1(noise(rng, n), 2500), perc(n, 0.01, 0.15))
    out = add(out, scale(dust, 0.25))
    out = reverb(out, room=0.3, wet=0.12, tail=0.3)
    return finish_sfx(out, 0.08)


def chime(freq, dur, bright=1.0):
    """A small bell-like note: a few near-harmonic partials."""
    n = ns(dur)
    return partials(n, [(freq, 0.6, dur * 0.35), (freq * 2.0, 0.3 * bright, dur * 0.2),
                        (freq * 3.0, 0.12 * bright, dur * 0.12), (freq * 4.2, 0.06 * bright, dur * 0.08)], 0.001)


@sound("coin")
def coin(rng, v):
    n = ns(0.55)
    out = zeros(n)
    mix(out, chime(mtof(83), 0.12), 0, 0.8)       # B5
    mix(out, chime(mtof(88), 0.45), ns(0.07), 1.0)  # E6
    out = reverb(out, room=0.3, wet=0.12, tail=0.2)
    return finish_sfx(out, 0.05)


@sound("coin_alt")
def coin_alt(rng, v):
    # Higher-value coin: a quick three-note pentatonic run.
    n = ns(0.6)
    out = zeros(n)
    for i, m in enumerate((81, 86, 90)):
        mix(out, chime(mtof(m), 0.16 if i < 2 else 0.45, 0.8), ns(0.055 * i), 0.8 + 0.1 * i)
    out = reverb(out, room=0.35, wet=0.15, tail=0.25)
    return finish_sfx(out, 0.05)


@sound("pickup_shuriken")
def pickup_shuriken(rng, v):
    n = ns(0.45)
    out = zeros(n)
    clink = partials(ns(0.3), [(2800, 0.3, 0.08), (4150, 0.25, 0.06), (5620, 0.2, 0.05)])
    mix(out, clink, 0, 1.0)
    mix(out, partials(ns(0.35), [(3300, 0.3, 0.1), (4880, 0.22, 0.07), (6400, 0.1, 0.05)]), ns(0.06), 0.9)
    shing = mul(biquad(noise(rng, n), "bp", (2500, 7000), 4.0), bell_env(n, 0.3, 2.0))
    out = add(out, scale(shing, 0.5))
    out = reverb(out, room=0.3, wet=0.15, tail=0.2)
    return finish_sfx(out, 0.05)


def bubble(n, f0, f1, tau):
    return mul(osc("sine", n, curve(n, f0, f1, "exp")), perc(n, 0.002, tau))


@sound("potion")
def potion(rng, v):
    # Uncork, three gulps, a little shimmer of magic.
    n = ns(0.9)
    out = zeros(n)
    pop = add(bubble(ns(0.05), 500, 1500, 0.012),
              scale(mul(biquad(noise(rng, ns(0.05)), "bp", 1200, 1.5), perc(ns(0.05), 0.0005, 0.006)), 0.6))
    mix(out, pop, 0)
    for i in range(3):
        at = ns(0.14 + 0.14 * i)
        for j in range(4):
            f = 280 + 120 * j + rng.random() * 60 + 40 * i
            mix(out, bubble(ns(0.06), f, f * 2.2, 0.02), at + ns(0.018 * j + rng.random() * 0.01), 0.5)
        gulp = mul(lp1(noise(rng, ns(0.08)), 500), perc(ns(0.08), 0.01, 0.03))
        mix(out, gulp, at, 1.5)
    for i, m in enumerate((84, 88, 91)):
        mix(out, chime(mtof(m), 0.3, 0.5), ns(0.58 + 0.05 * i), 0.25)
    out = reverb(out, room=0.35, wet=0.15, tail=0.3)
    return finish_sfx(out, 0.06)


@sound("heal")
def heal(rng, v):
    # Warm rising shimmer: a pentatonic climb on chorused sines.
    n = ns(1.3)
    out = zeros(n)
    notes = (62, 64, 67, 69, 71, 74, 76)
    for i, m in enumerate(notes):
        f = mtof(m)
        k = ns(0.7)
        s = add(osc("sine", k, f), osc("sine", k, f * 1.004), scale(osc("sine", k, f * 2.001), 0.25))
        s = mul(s, adsr(k, 0.02, 0.2, 0.4, 0.45))
        mix(out, s, ns(0.07 * i), 0.4)
    sp = mul(biquad(noise(rng, n), "bp", (3000, 8000), 6.0), bell_env(n, 0.5, 2.0))
    out = add(out, scale(sp, 0.3))
    out = reverb(out, room=0.55, wet=0.35, tail=0.7)
    return finish_sfx(out, 0.25)


@sound("checkpoint")
def checkpoint(rng, v):
    # The shrine lantern catches fire, and a small temple bell answers.
    n = ns(2.2)
    out = zeros(n)
    m = ns(0.6)
    whoomp = mul(biquad(noise(rng, m), "lp", (300, 1800), 0.8), bell_env(m, 0.35, 1.5))
    mix(out, whoomp, 0, 2.0)
    for _ in range(9):
        at = ns(0.1 + rng.random() * 0.7)
        k = ns(0.02)
        c = mul(biquad(noise(rng, k), "bp", 2000 + rng.random() * 2500, 2.0), perc(k, 0.0003, 0.003))
        mix(out, c, at, 0.5 + rng.random() * 0.5)
    f = 587.0
    bell = partials(ns(1.9), [(f, 0.5, 0.9), (f * 2.0, 0.35, 0.6), (f * 2.76, 0.2, 0.4),
                             (f * 4.07, 0.12, 0.25), (f * 5.43, 0.06, 0.15), (f * 1.003, 0.3, 1.0)], 0.002)
    mix(out, bell, ns(0.2), 0.8)
    out = reverb(out, room=0.6, wet=0.3, tail=0.8)
    return finish_sfx(out, 0.3)


def creak(rng, n, f0, f1, roughness=0.5):
    """Wooden hinge friction: stick-slip clicks at a wandering rate, each one
    ringing the resonances of the beam."""
    pulses = zeros(n)
    ph = 0.0
    drift = 0.0
    fc = curve(n, f0, f1, "exp")
    for i in range(n):
        drift = drift * 0.9995 + (rng.random() - 0.5) * 0.03 * roughness
        wob = 1.0 + 0.25 * roughness * math.sin(TAU * 3.1 * i / SR) + drift
        ph += fc[i] * max(0.3, wob) / SR
        if ph >= 1.0:
            ph -= 1.0
            pulses[i] = 0.6 + 0.4 * rng.random()
    out = zeros(n)
    for f, q, g in ((620, 7.0, 1.0), (1350, 8.0, 0.7), (2300, 9.0, 0.4), (3400, 10.0, 0.2)):
        b = biquad(pulses, "bp", f, q)
        for i in range(n):
            out[i] += b[i] * g
    return normalise(out, 1.0)


@sound("gate_open")
def gate_open(rng, v):
    n = ns(1.7)
    out = zeros(n)
    unlock = wood_knock(rng, ns(0.2), 160, 0.05, 2.0)
    mix(out, unlock, 0, 1.0)
    m = ns(1.1)
    cr = mul(creak(rng, m, 110, 190, 0.8), adsr(m, 0.15, 0.3, 0.8, 0.35))
    mix(out, cr, ns(0.15), 0.55)
    rumble = mul(normalise(lp1(lp1(noise(rng, m), 160), 160), 1.0), adsr(m, 0.2, 0.3, 0.8, 0.4))
    mix(out, rumble, ns(0.15), 0.6)
    stop = add(wood_knock(rng, ns(0.3), 120, 0.08, 2.0),
               mul(osc("sine", ns(0.3), curve(ns(0.3), 80, 45)), perc(ns(0.3), 0.002, 0.07)))
    mix(out, stop, ns(1.25), 1.0)
    out = reverb(out, room=0.55, wet=0.25, tail=0.6)
    return finish_sfx(out, 0.2)


@sound("gate_close")
def gate_close(rng, v):
    n = ns(1.5)
    out = zeros(n)
    m = ns(0.55)
    cr = mul(creak(rng, m, 170, 120, 1.0), adsr(m, 0.08, 0.2, 0.8, 0.15))
    mix(out, cr, 0, 0.45)
    slam_n = ns(0.6)
    slam = add(scale(wood_knock(rng, slam_n, 105, 0.1, 3.0), 1.0),
               mul(osc("sine", slam_n, curve(slam_n, 95, 38, "exp", 0.5)), perc(slam_n, 0.001, 0.12)),
               scale(mul(lp1(lp1(noise(rng, slam_n), 500), 500), perc(slam_n, 0.001, 0.06)), 4.0))
    mix(out, slam, ns(0.5), 1.3)
    out = reverb(out, room=0.65, wet=0.3, tail=0.8)
    return finish_sfx(out, 0.25)


@sound("key")
def key(rng, v):
    # A ring of keys jingling as it's picked up.
    n = ns(0.55)
    out = zeros(n)
    for i in range(6):
        at = ns(0.02 + 0.05 * i + rng.random() * 0.025)
        f = 2400 + rng.random() * 2400
        t = partials(ns(0.25), [(f, 0.3, 0.06), (f * 1.47, 0.2, 0.045), (f * 2.09, 0.12, 0.03)])
        mix(out, t, at, 0.5 + 0.5 * rng.random())
    mix(out, chime(mtof(86), 0.4, 0.6), ns(0.22), 0.35)
    out = reverb(out, room=0.3, wet=0.15, tail=0.2)
    return finish_sfx(out, 0.05)


@sound("secret")
def secret(rng, v):
    # A hidden place found: a rising koto run, then a bright bell chord.
    n = ns(2.2)
    out = zeros(n)
    run = (62, 64, 67, 69, 71, 74, 76, 79)
    for i, m in enumerate(run):
        p = pluck(mtof(m), 1.0, rng, bright=0.7, t60=1.2)
        mix(out, p, ns(0.075 * i), 0.55)
    at = ns(0.075 * len(run))
    for m in (74, 78, 81, 86):
        mix(out, chime(mtof(m), 1.2, 0.7), at, 0.3)
    sp = mul(biquad(noise(rng, ns(1.0)), "bp", (4000, 9000), 8.0), bell_env(ns(1.0), 0.2, 2.0))
    mix(out, sp, at, 0.3)
    out = reverb(out, room=0.6, wet=0.35, tail=0.8)
    return finish_sfx(out, 0.3)


@sound("hay_rustle")
def hay_rustle(rng, v):
    # Diving into a hay stack: a swell of dry crackly straw.
    n = ns(0.6)
    nz = noise(rng, n)
    crackle = zeros(n)
    for _ in range(90):
        at = int(rng.random() * n)
        ln = ns(0.002 + rng.random() * 0.006)
        a = rng.random() ** 2
        for i in range(ln):
            if at + i < n:
                crackle[at + i] += nz[at + i] * a * (1 - i / ln)
    bed = biquad(noise(rng, n), "bp", 2800, 0.7)
    out = add(biquad(crackle, "bp", 3200, 0.8), scale(bed, 0.3))
    body = mul(lp1(lp1(noise(rng, n), 400), 400), bell_env(n, 0.2, 1.5))
    out = mul(add(out, scale(body, 1.5)), bell_env(n, 0.22, 1.2))
    return finish_sfx(out, 0.06)


def loop_cycles(cycles_per_loop, n):
    """An LFO phase step that completes a whole number of cycles per loop."""
    return cycles_per_loop / n


@sound("wind_loop")
def wind_loop(rng, v):
    # Five seconds of wind over the ridge. Every modulator completes whole
    # cycles over the loop and the filters run circularly, so it loops cleanly.
    n = ns(5.0)
    nz = noise(rng, n)
    lfo = []
    for i in range(n):
        x = i / n
        g = 0.55 + 0.25 * math.sin(TAU * (2 * x + 0.1)) + 0.15 * math.sin(TAU * (5 * x + 0.6)) \
            + 0.08 * math.sin(TAU * (11 * x + 0.3))
        lfo.append(max(0.08, g))
    fc = [350 + 900 * g * g for g in lfo]
    body = circular(lambda a, b: biquad(a, "bp", b, 0.8, 32), nz, fc)
    low = circular(lambda a: lp1(lp1(a, 250), 250), nz)
    wfc = [700 + 600 * (0.5 + 0.5 * math.sin(TAU * (3 * i / n + 0.2))) for i in range(n)]
    whistle = circular(lambda a, b: biquad(a, "bp", b, 18.0, 32), nz, wfc)
    out = [lfo[i] * (body[i] + low[i] * 3.0 + whistle[i] * 0.5 * lfo[i]) for i in range(n)]
    return normalise(out)


@sound("npc_talk_0", "npc_talk_1", "npc_talk_2")
def npc_talk(rng, v):
    # Villagers chatting: brighter, friendlier babble than the guards.
    lines = (
        [("a", 0.07), ("i", 0.06), ("o", 0.09), ("e", 0.12)],
        [("o", 0.06), ("a", 0.08), ("e", 0.06), ("a", 0.07), ("i", 0.13)],
        [("e", 0.08), ("o", 0.07), ("u", 0.1), ("a", 0.14)],
    )[v]
    sylls = []
    k = len(lines)
    for i, (vow, d) in enumerate(lines):
        p = 1.0 + 0.15 * math.sin(i * 1.7 + v) + (rng.random() - 0.5) * 0.1
        last = i == k - 1
        sylls.append((vow, d, p, p * (1.12 if (last and v == 1) else 0.96), 0.8 + 0.2 * rng.random()))
    g = voice(rng, sylls, pitch=(215, 245, 190)[v], breath=0.12, jitter=0.02,
              formant_shift=1.08, gap=0.03)
    return finish_sfx(g, 0.04)


# ---------------------------------------------------------------------------
# Interface
# ---------------------------------------------------------------------------

@sound("ui_click")
def ui_click(rng, v):
    n = ns(0.08)
    t = partials(n, [(1320, 0.5, 0.018), (2640, 0.2, 0.01), (3960, 0.08, 0.006)])
    c = mul(biquad(noise(rng, n), "bp", 3500, 1.5), perc(n, 0.0003, 0.003))
    return finish_sfx(add(t, scale(c, 0.8)), 0.015, 0.0005)


@sound("ui_hover")
def ui_hover(rng, v):
    n = ns(0.06)
    t = mul(osc("sine", n, curve(n, 880, 990, "exp")), perc(n, 0.004, 0.014))
    return finish_sfx(t, 0.015)


@sound("ui_back")
def ui_back(rng, v):
    n = ns(0.22)
    out = zeros(n)
    mix(out, chime(mtof(79), 0.1, 0.5), 0, 0.8)
    mix(out, chime(mtof(74), 0.14, 0.5), ns(0.06), 1.0)
    return finish_sfx(out, 0.03)


@sound("ui_buy")
def ui_buy(rng, v):
    # Coins change hands: jingle and a bright confirmation.
    n = ns(0.8)
    out = zeros(n)
    for i in range(4):
        f = 3000 + rng.random() * 2200
        mix(out, partials(ns(0.2), [(f, 0.3, 0.04), (f * 1.52, 0.2, 0.03)]), ns(0.03 * i + rng.random() * 0.015), 0.6)
    mix(out, chime(mtof(81), 0.18), ns(0.12), 0.8)
    mix(out, chime(mtof(86), 0.2), ns(0.2), 0.8)
    mix(out, chime(mtof(93), 0.5), ns(0.28), 0.9)
    out = reverb(out, room=0.35, wet=0.15, tail=0.3)
    return finish_sfx(out, 0.06)


@sound("ui_denied")
def ui_denied(rng, v):
    n = ns(0.32)
    out = zeros(n)
    for i, f in enumerate((196.0, 165.0)):
        k = ns(0.12)
        s = mul(lp1(osc("square", k, f), 1800), adsr(k, 0.004, 0.04, 0.6, 0.03))
        mix(out, s, ns(0.14 * i), 1.0)
    return finish_sfx(out, 0.03)


@sound("level_complete")
def level_complete(rng, v):
    # Short festival fanfare: koto flourish, flute call, drum, bright chord.
    n = ns(3.2)
    out = zeros(n)
    spb = 60.0 / 132.0
    run = ((0.0, 67), (0.25, 69), (0.5, 72), (0.75, 74), (1.0, 76), (1.5, 79))
    for b, m in run:
        mix(out, pluck(mtof(m), 1.2, rng, bright=0.7, t60=1.4), ns(b * spb), 0.5)
    fl = flute(mtof(79), 0.5, rng, release=0.12, vib=0.006, breath=0.2, scoop=0.3)
    mix(out, fl, ns(1.0 * spb), 0.3)
    fl2 = flute(mtof(86), 1.1, rng, release=0.5, vib=0.012, breath=0.2, scoop=0.4)
    mix(out, fl2, ns(2.0 * spb), 0.35)
    for m in (55, 62, 67, 71, 74, 79):
        mix(out, pluck(mtof(m), 2.2, rng, bright=0.6, t60=2.2), ns(2.0 * spb) + ns(0.015 * (m % 7)), 0.4)
    mix(out, taiko(rng, 1.0), 0, 0.5)
    mix(out, taiko(rng, 1.0), ns(1.5 * spb), 0.4)
    mix(out, taiko(rng, 1.1), ns(2.0 * spb), 0.8)
    for m in (91, 95, 98):
        mix(out, chime(mtof(m), 1.0, 0.5), ns(2.0 * spb), 0.15)
    out = reverb(out, room=0.6, wet=0.3, tail=0.8)
    return finish_sfx(out, 0.4)


@sound("game_over")
def game_over(rng, v):
    # A lonely falling flute line over a single deep drum.
    n = ns(4.2)
    out = zeros(n)
    mix(out, taiko(rng, 1.3, 0.5), 0, 0.9)
    mix(out, pluck(mtof(38), 3.0, rng, bright=0.4, t60=3.0), 0, 0.6)
    phrase = ((0.25, 69, 0.45, 0.0), (0.8, 67, 0.45, 0.0), (1.35, 63, 0.5, 0.0), (1.95, 62, 1.4, -1.0))
    for at, m, d, b in phrase:
        fl = flute(mtof(m), d, rng, release=0.35, vib=0.014, breath=0.35, bend=b, bend_at=0.5)
        mix(out, fl, ns(at), 0.5)
    mix(out, pluck(mtof(50), 2.0, rng, bright=0.4, t60=2.0), ns(1.95), 0.35)
    out = reverb(out, room=0.7, wet=0.4, tail=1.2)
    return finish_sfx(out, 0.5)


# ---------------------------------------------------------------------------
# Music
# ---------------------------------------------------------------------------

IN_SCALE = (0, 1, 5, 7, 8)     # the classic "in" mode: D Eb G A Bb
YO_SCALE = (0, 2, 5, 7, 9)
MINOR_PENT = (0, 3, 5, 7, 10)
IWATO = (0, 1, 5, 6, 10)


def deg(root, sc, d):
    o, i = divmod(d, len(sc))
    return root + 12 * o + sc[i]


def parse(line):
    """'3:1.5 4:.5 r:2' -> [(degree or None, beats), ...]"""
    out = []
    for tok in line.split():
        if tok == "|":
            continue
        d, b = tok.split(":")
        bend = 0.0
        if "~" in b:
            b, bend = b.split("~")
            bend = float(bend)
        out.append((None if d == "r" else int(d), float(b), bend))
    return out


class Loop:
    """A music loop of whole bars. Notes that ring past the end wrap round to
    the start, so the file plays seamlessly when repeated."""

    def __init__(self, bpm, beats, name):
        self.spb = 60.0 / bpm
        self.n = ns(beats * self.spb)
        self.beats = beats
        self.buses = {}
        self.rng = rng_for(name)
        self.cache = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = zeros(self.n)
        return self.buses[name]

    def at(self, beat):
        return int(round(beat * self.spb * SR))

    def put(self, bus, beat, buf, gain=1.0):
        mix_wrap(self.bus(bus), buf, self.at(beat), gain)

    def koto(self, bus, beat, midi, gain=1.0, ring=1.8, bright=0.62, variants=3):
        key = ("koto", midi, ring, bright, int(self.rng.random() * variants))
        if key not in self.cache:
            f = mtof(midi)
            self.cache[key] = pluck(f, ring, self.rng, bright=bright, t60=ring * (1.3 if f < 300 else 1.0), pick=0.13)
        human = (self.rng.random() - 0.5) * 0.012 / self.spb
        self.put(bus, beat + human, self.cache[key], gain * (0.9 + 0.2 * self.rng.random()))

    def drum(self, bus, beat, kind, gain=1.0, variants=4, **kw):
        key = (kind, tuple(sorted(kw.items())), int(self.rng.random() * variants))
        if key not in self.cache:
            fn = {"taiko": taiko, "ka": ka, "hand": hand_drum, "shaker": shaker, "clapper": clapper,
                  "bell_big": temple_bell, "bell_small": lambda r, **k: temple_bell(r, size=0.6, ring=2.5)}[kind]
            self.cache[key] = fn(self.rng, **kw)
        self.put(bus, beat, self.cache[key], gain * (0.92 + 0.16 * self.rng.random()))

    def melody(self, bus, start, line, root, sc, gain=1.0, **kw):
        b = start
        for d, beats, bend in parse(line):
            if d is not None:
                dur = beats * self.spb * 0.92
                fl = flute(mtof(deg(root, sc, d)), dur, self.rng, bend=bend, **kw)
                self.put(bus, b, fl, gain)
            b += beats

    def render(self, levels, sends, room=0.6, damp=0.4, size=1.0):
        dry = zeros(self.n)
        send = zeros(self.n)
        for name, buf in self.buses.items():
            g = levels.get(name, 1.0)
            s = sends.get(name, 0.0)
            for i, v in enumerate(buf):
                dry[i] += v * g
                send[i] += v * g * s
        wet = reverb(send, room=room, damp=damp, wet=1.0, dry=0.0, loop=True, size=size)
        out = [dry[i] + wet[i] * 2.5 for i in range(self.n)]
        out = circular(lambda a: hp1(a, 20.0), out)  # no DC offset
        out = normalise(out, 1.0)
        out = soft_clip(out, 1.2)
        return normalise(out)


def loop_sine_freq(f, n):
    """Nudges a frequency so it completes whole cycles over the loop."""
    cycles = max(1, round(f * n / SR))
    return cycles * SR / n


def drone(n, freqs, amps, swell_cycles=2, depth=0.4, harmonics=(1.0, 0.45, 0.25, 0.12)):
    """A steady, loop-exact organ-like drone built from sines."""
    out = zeros(n)
    parts = []
    for f, a in zip(freqs, amps):
        for h, ha in enumerate(harmonics, 1):
            ff = loop_sine_freq(f * h, n)
            if ff < SR * 0.4:
                parts.append((TAU * ff / SR, a * ha, h))
    sin = math.sin
    for i in range(n):
        x = i / n
        sw = 1.0 - depth * (0.5 + 0.5 * math.cos(TAU * swell_cycles * x))
        s = 0.0
        for w, a, h in parts:
            # Upper harmonics breathe with the swell, so the colour changes.
            s += a * (sw if h == 1 else sw * sw) * sin(w * i)
        out[i] = s
    return out


@sound("music_menu")
def music_menu(rng, v):
    # Calm title theme in the "in" mode on D: rolling koto, a breathy flute
    # melody, a soft hand drum.  76 bpm, 8 bars.
    L = Loop(76, 32, "music_menu")
    root, sc = 62, IN_SCALE
    roots = (0, 0, -1, -2, 0, 2, -1, -2)
    roll = (0, 2, 3, 5, 6, 5, 3, 2)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        L.koto("bass", b0, deg(root - 12, sc, r), 1.0, ring=2.6, bright=0.45)
        L.koto("bass", b0 + 2.5, deg(root - 12, sc, r + 2), 0.6, ring=2.0, bright=0.45)
        for k, d in enumerate(roll):
            if bar % 4 == 3 and k >= 6:
                continue
            L.koto("koto", b0 + 0.5 * k, deg(root, sc, r + d), 0.55 if k % 2 else 0.75, ring=1.6)
        L.drum("drum", b0, "hand", 0.8, pitch=150.0, soft=0.6)
        if bar % 2:
            L.drum("drum", b0 + 2.5, "hand", 0.45, pitch=190.0, soft=0.6)
            L.drum("drum", b0 + 3.0, "hand", 0.5, pitch=170.0, soft=0.6)
        for k in range(4):
            L.drum("drum", b0 + k + 0.5, "shaker", 0.12, length=0.05)
    L.drum("drum", 15.0, "ka", 0.3)
    L.drum("drum", 31.0, "ka", 0.3)
    mel = ("r:2 3:1 4:1 | 5:3 6:1 | 7:2 6:1 5:1 | 3:3 r:1 | "
           "5:1.5 6:.5 7:1 8:1 | 9:2 8:1 7:1 | 6:1 7:1 6:1 5:1 | 3:3~-1 r:1")
    L.melody("flute", 0, mel, root, sc, 1.0, vib=0.012, breath=0.3)
    return L.render({"koto": 1.0, "bass": 0.8, "drum": 0.8, "flute": 0.42},
                    {"koto": 0.35, "bass": 0.2, "drum": 0.15, "flute": 0.45}, room=0.7)


@sound("music_level")
def music_level(rng, v):
    # Running theme: A minor pentatonic, driving koto and bass, festival drums.
    # 120 bpm, 16 bars.
    L = Loop(120, 64, "music_level")
    root, sc = 57, MINOR_PENT
    roots = (0, 0, 2, 0, 0, 2, 1, 3, 0, -1, 1, 0, 2, 2, 3, 3)
    ost_a = (0, 2, 3, 5, 3, 2, 3, 2)
    ost_b = (5, 3, 4, 2, 3, 1, 2, 0)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        ost = ost_a if bar < 8 else ost_b
        if bar % 4 == 3:
            # End of a phrase: the koto tumbles down into the next one.
            ost = ost[:4] + (7, 5, 4, 2)
        for k, d in enumerate(ost):
            L.koto("koto", b0 + 0.5 * k, deg(root, sc, r + d), 0.8 if k % 2 == 0 else 0.55, ring=1.0, bright=0.66)
        # Bass: root, octave, root with a push before the next bar.
        br = deg(root - 12, sc, r)
        for b, m, g in ((0, br, 1.0), (1.5, br, 0.6), (2, br + 12, 0.5), (3, br, 0.75), (3.5, deg(root - 12, sc, r + 2), 0.55)):
            L.koto("bass", b0 + b, m, g, ring=0.7, bright=0.4)
        # Drums: don ... don-don, hand drum on 2 and 4, shaker in eighths.
        L.drum("taiko", b0, "taiko", 1.0)
        L.drum("taiko", b0 + 2.5, "taiko", 0.55)
        if bar % 2 == 1:
            L.drum("taiko", b0 + 3.0, "taiko", 0.6)
        L.drum("drum", b0 + 1, "hand", 0.7, pitch=210.0)
        L.drum("drum", b0 + 3, "hand", 0.7, pitch=210.0)
        for k in range(8):
            L.drum("drum", b0 + 0.5 * k, "shaker", 0.28 if k % 2 else 0.16, length=0.045)
        if bar % 4 == 3:
            L.drum("drum", b0 + 3.5, "clapper", 0.5)
            L.drum("drum", b0 + 3.75, "clapper", 0.4)
        if bar in (7, 15):
            for k in range(4):
                L.drum("drum", b0 + 2 + 0.25 * k, "hand", 0.35 + 0.1 * k, pitch=230.0)
    mel = ("3:1.5 4:.5 5:2 | 4:1 3:1 2:1 3:1 | 1:1.5 2:.5 3:1 2:1 | 0:3 r:1 | "
           "3:1.5 4:.5 5:1 6:1 | 7:2 6:1 5:1 | 4:1 5:.5 4:.5 3:1 2:1 | 3:3 r:1 | "
           "5:1 6:1 7:2 | 8:1.5 7:.5 6:1 5:1 | 4:2 5:1 6:1 | 5:3 r:1 | "
           "3:1 4:1 5:1 3:1 | 2:1.5 1:.5 2:2 | 1:1 2:1 3:2 | 3:2~-1 r:2")
    L.melody("flute", 0, mel, root + 12, sc, 1.0, vib=0.01, breath=0.24, attack=0.05, release=0.12)
    return L.render({"koto": 0.8, "bass": 0.8, "taiko": 0.35, "drum": 0.6, "flute": 0.4},
                    {"koto": 0.25, "bass": 0.05, "taiko": 0.15, "drum": 0.1, "flute": 0.35}, room=0.55)


@sound("music_boss")
def music_boss(rng, v):
    # The fight with the warlord: "in" mode on E, pounding taiko, a low
    # koto ostinato, a dark drone and a fierce flute.  150 bpm, 16 bars.
    L = Loop(150, 64, "music_boss")
    root, sc = 52, IN_SCALE
    roots = (0, 0, 0, 1, 0, 0, -1, -2, 0, 0, 0, 1, 2, 1, -1, -2)
    ost = (0, 0, 1, 0, 0, 3, 2, 1)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        for k, d in enumerate(ost):
            L.koto("koto", b0 + 0.5 * k, deg(root, sc, r + d), 0.85 if k in (0, 3, 5) else 0.55, ring=0.8, bright=0.7)
        L.koto("bass", b0, deg(root - 12, sc, r), 1.0, ring=1.4, bright=0.4)
        L.koto("bass", b0 + 1.5, deg(root - 12, sc, r), 0.7, ring=1.0, bright=0.4)
        L.drum("taiko", b0, "taiko", 1.0, size=1.25)
        L.drum("taiko", b0 + 1.5, "taiko", 0.7)
        L.drum("taiko", b0 + 2, "taiko", 0.85)
        L.drum("taiko", b0 + 3, "taiko", 0.75)
        for b in (1, 2.5, 3.5):
            L.drum("ka", b0 + b, "ka", 0.55)
        if bar % 4 == 3:
            for k in range(8):
                L.drum("taiko", b0 + 2 + 0.25 * k, "taiko", 0.4 + 0.07 * k, size=0.85)
        if bar % 4 == 0:
            L.drum("taiko", b0, "taiko", 0.9, size=1.6)
    mel = ("5:3 6:1 | 5:2 3:1 2:1 | 3:4 | r:2 7:1 8:1 | "
           "10:3~-1 9:1 | 8:2 7:1 6:1 | 7:3 8:1 | 5:4 | "
           "5:1 6:1 7:1 8:1 | 10:2 9:1 8:1 | 9:2 8:1 7:1 | 6:4~-1 | "
           "8:1.5 7:.5 6:1 5:1 | 6:1.5 5:.5 3:2 | 2:1 3:1 5:1 6:1 | 5:3 r:1")
    L.melody("flute", 0, mel, root + 12, sc, 1.0, vib=0.018, vib_rate=6.0, breath=0.33,
             attack=0.04, release=0.1, chiff=1.0)
    n = L.n
    dr = drone(n, (mtof(28), mtof(35)), (0.6, 0.35), swell_cycles=8, depth=0.5)
    mix_wrap(L.bus("drone"), dr, 0)
    return L.render({"koto": 0.8, "bass": 0.8, "taiko": 0.6, "ka": 1.2, "flute": 0.45, "drone": 0.25},
                    {"koto": 0.2, "bass": 0.05, "taiko": 0.2, "ka": 0.2, "flute": 0.35, "drone": 0.1}, room=0.6)


@sound("music_cave")
def music_cave(rng, v):
    # Deep in the caves: a low drone, lonely koto notes with long echoes,
    # dripping water and a distant flute.  80 bpm, 8 bars.
    L = Loop(80, 32, "music_cave")
    root, sc = 62, IWATO
    r = L.rng
    notes = ((0, 0, 0.7), (2.5, 3, 0.5), (4, 2, 0.6), (7, 5, 0.45), (8, -1, 0.6), (10.5, 1, 0.45),
             (12, 0, 0.65), (14, 4, 0.4), (16, 2, 0.6), (18.5, 3, 0.45), (20, 5, 0.5), (21, 6, 0.35),
             (24, -2, 0.6), (26.5, 1, 0.45), (28, 0, 0.6), (30, -1, 0.4))
    for b, d, g in notes:
        L.koto("koto", b, deg(root, sc, d), g, ring=2.8, bright=0.55)
    for bar in range(8):
        L.koto("bass", bar * 4, deg(root - 24, sc, (0, 0, -1, 0, 0, 0, -2, 0)[bar]), 0.9, ring=3.0, bright=0.35)
        L.drum("drum", bar * 4, "hand", 0.5, pitch=95.0, soft=0.3)
        if bar % 2:
            L.drum("drum", bar * 4 + 0.75, "hand", 0.3, pitch=95.0, soft=0.3)
    # Water drops at fixed (seeded) moments.
    for _ in range(14):
        b = r.random() * 32
        f0 = 900 + r.random() * 900
        m = ns(0.09)
        drop = mul(osc("sine", m, curve(m, f0, f0 * 2.4, "exp", 1.5)), perc(m, 0.001, 0.025))
        L.put("drops", b, drop, 0.3 + 0.4 * r.random())
    L.melody("flute", 16, "r:1 5:3 | 6:2~-1 5:2 | 3:4 | r:4", root, sc, 1.0, vib=0.012, breath=0.45,
             attack=0.2, release=0.5, chiff=0.3)
    n = L.n
    dr = drone(n, (mtof(38), mtof(50), mtof(57)), (0.6, 0.25, 0.12), swell_cycles=4, depth=0.6)
    mix_wrap(L.bus("drone"), dr, 0)
    # Long echoes on the koto and the drops, a beat and a half apart.
    for b in ("koto", "drops"):
        L.buses[b] = echo(L.buses[b], 1.5 * L.spb, fb=0.45, wet=0.5, loop=True, tone=2200)
    return L.render({"koto": 0.9, "bass": 0.6, "drum": 0.4, "drops": 0.6, "flute": 0.35, "drone": 0.25},
                    {"koto": 0.5, "bass": 0.2, "drum": 0.3, "drops": 0.6, "flute": 0.6, "drone": 0.2},
                    room=0.85, damp=0.3, size=1.4)


# ---------------------------------------------------------------------------
# Music of the chapter's places: one loop each for the bamboo forest, the
# village, the fights, sneaking past sentries, the mountain winds, the
# temple, the hard climb and the castle.
# ---------------------------------------------------------------------------

def temple_bell(rng, size=1.0, ring=4.0):
    """A big temple bell struck with a log: a low hum, inharmonic partials that
    beat slowly against each other, and the dull thud of the strike."""
    f = 110.0 / size
    n = ns(ring + 0.5)
    parts = [(f * 0.5, 0.35, ring * 1.2), (f, 1.0, ring), (f * 1.006, 0.5, ring * 0.9),
             (f * 2.09, 0.45, ring * 0.6), (f * 2.76, 0.3, ring * 0.45), (f * 5.4, 0.12, ring * 0.2),
             (f * 8.9, 0.05, ring * 0.1)]
    body = partials(n, parts, attack=0.004)
    thud = mul(lp1(lp1(noise(rng, n), 300), 300), perc(n, 0.001, 0.05))
    return add(body, scale(thud, 3.0))


def wind_bed(n, rng, gusts=4, bright=1.0):
    """Loop-exact wind for a music bed: filtered noise whose swells complete
    whole cycles over the loop; the filters run circularly."""
    nz = noise(rng, n)
    lfo = []
    for i in range(n):
        x = i / n
        g = 0.5 + 0.3 * math.sin(TAU * (gusts * x + 0.2)) + 0.15 * math.sin(TAU * (gusts * 3 * x + 0.7))
        lfo.append(max(0.05, g))
    fc = [300 + 1100 * bright * g * g for g in lfo]
    body = circular(lambda a, b: biquad(a, "bp", b, 0.9, 32), nz, fc)
    wfc = [900 + 500 * (0.5 + 0.5 * math.sin(TAU * (gusts * 2 * i / n + 0.4))) for i in range(n)]
    whistle = circular(lambda a, b: biquad(a, "bp", b, 20.0, 32), nz, wfc)
    return [lfo[i] * (body[i] + whistle[i] * 0.6 * lfo[i]) for i in range(n)]


@sound("music_bamboo")
def music_bamboo(rng, v):
    # The bamboo forest: light and airy in the yo mode on G, the koto picking
    # quick broken chords, bamboo clappers knocking like stalks in the wind,
    # a free flute line over it.  100 bpm, 12 bars.
    L = Loop(100, 48, "music_bamboo")
    root, sc = 55, YO_SCALE
    roots = (0, 0, 3, 2, 0, 0, 4, 3, 2, 3, 1, 0)
    pick = (0, 2, 4, 2, 5, 4, 2, 4)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        for k, d in enumerate(pick):
            L.koto("koto", b0 + 0.5 * k, deg(root, sc, r + d), 0.7 if k in (0, 4) else 0.45, ring=1.3, bright=0.7)
        L.koto("bass", b0, deg(root - 12, sc, r), 0.9, ring=2.2, bright=0.45)
        L.koto("bass", b0 + 2.5, deg(root - 12, sc, r + 3), 0.5, ring=1.4, bright=0.45)
        # clappers: tok . tok-tok . like stalks knocking
        for b, g in ((0, 0.5), (1.5, 0.3), (1.75, 0.25), (3, 0.4)):
            L.drum("knock", b0 + b, "clapper", g)
        for k in range(4):
            L.drum("knock", b0 + k + 0.5, "shaker", 0.1, length=0.04)
        if bar % 4 == 3:
            L.drum("drum", b0 + 3, "hand", 0.5, pitch=240.0, soft=0.5)
            L.drum("drum", b0 + 3.5, "hand", 0.4, pitch=200.0, soft=0.5)
    mel = ("r:1 4:1 5:1 7:1 | 6:3 5:1 | 4:1.5 5:.5 4:1 2:1 | 4:4 | "
           "7:1.5 8:.5 9:2 | 8:1 7:1 6:1 7:1 | 5:3~-1 r:1 | 4:1 5:1 6:1 7:1 | "
           "9:3 8:1 | 7:2 6:1 5:1 | 4:1 5:1 2:2 | 4:3 r:1")
    L.melody("flute", 0, mel, root, sc, 1.0, vib=0.013, breath=0.34, attack=0.07, release=0.25)
    L.buses["wind"] = scale(wind_bed(L.n, L.rng, gusts=3, bright=0.7), 0.25)
    return L.render({"koto": 0.8, "bass": 0.7, "knock": 0.55, "drum": 0.5, "flute": 0.45, "wind": 0.5},
                    {"koto": 0.35, "bass": 0.15, "knock": 0.25, "drum": 0.15, "flute": 0.5, "wind": 0.2}, room=0.7)


@sound("music_village")
def music_village(rng, v):
    # The village: a warm, swinging tune in the yo mode on F, the koto playing
    # the melody's answers, hand drums and clappers like a small festival.
    # 104 bpm, 12 bars.
    L = Loop(104, 48, "music_village")
    root, sc = 53, YO_SCALE
    roots = (0, 2, 3, 0, 0, 2, 4, 0, 3, 2, 1, 0)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        # a bouncing bass: root, fifth, root, a walk up
        br = deg(root - 12, sc, r)
        for b, m, g in ((0, br, 1.0), (1, deg(root - 12, sc, r + 3), 0.6), (2, br, 0.8), (3, deg(root - 12, sc, r + 1), 0.55),
                        (3.5, deg(root - 12, sc, r + 2), 0.5)):
            L.koto("bass", b0 + b, m, g, ring=0.9, bright=0.42)
        # offbeat chords on the koto
        for b in (0.5, 1.5, 2.5, 3.5):
            for d in (2, 4):
                L.koto("koto", b0 + b, deg(root, sc, r + d), 0.32, ring=0.5, bright=0.6)
        L.drum("drum", b0, "hand", 0.8, pitch=160.0)
        L.drum("drum", b0 + 1.5, "hand", 0.45, pitch=220.0)
        L.drum("drum", b0 + 2, "hand", 0.7, pitch=180.0)
        L.drum("drum", b0 + 3, "clapper", 0.45)
        if bar % 2:
            L.drum("drum", b0 + 3.5, "hand", 0.4, pitch=240.0)
    mel = ("4:1 5:.5 4:.5 2:1 4:1 | 5:2 7:1 5:1 | 4:1 2:1 1:1 2:1 | 0:3 r:1 | "
           "4:1 5:1 7:1.5 8:.5 | 7:1 5:1 4:2 | 5:1 4:.5 2:.5 1:1 2:1 | 4:3 r:1 | "
           "7:1 8:1 9:2 | 8:1 7:.5 5:.5 4:2 | 2:1 4:1 5:1 4:1 | 2:1 1:1 0:2")
    L.melody("flute", 0, mel, root + 12, sc, 1.0, vib=0.01, breath=0.22, attack=0.04, release=0.12)
    # the koto answers the flute at the end of every other phrase
    for b0 in (6.5, 14.5, 22.5, 30.5, 38.5):
        for k, d in enumerate((7, 5, 4, 2)):
            L.koto("koto", b0 + 0.25 * k, deg(root + 12, sc, d), 0.4, ring=0.8, bright=0.72)
    return L.render({"koto": 0.85, "bass": 0.8, "drum": 0.6, "flute": 0.4},
                    {"koto": 0.25, "bass": 0.08, "drum": 0.12, "flute": 0.35}, room=0.5)


@sound("music_battle")
def music_battle(rng, v):
    # The swordsmen: a driving fight in D minor pentatonic, a hammering koto
    # ostinato, taiko on every beat with rim shots between, a sharp flute.
    # 140 bpm, 16 bars.
    L = Loop(140, 64, "music_battle")
    root, sc = 50, MINOR_PENT
    roots = (0, 0, 1, 0, 0, 0, 2, 1, 3, 3, 2, 1, 0, 0, -1, 1)
    ost = (0, 0, 2, 0, 3, 0, 2, 1)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        for k, d in enumerate(ost):
            L.koto("koto", b0 + 0.5 * k, deg(root, sc, r + d), 0.85 if k % 2 == 0 else 0.5, ring=0.6, bright=0.72)
        L.koto("bass", b0, deg(root - 12, sc, r), 1.0, ring=1.0, bright=0.4)
        L.koto("bass", b0 + 1.5, deg(root - 12, sc, r), 0.7, ring=0.7, bright=0.4)
        L.koto("bass", b0 + 3, deg(root - 12, sc, r + 1), 0.6, ring=0.7, bright=0.4)
        for b in range(4):
            L.drum("taiko", b0 + b, "taiko", 0.9 if b in (0, 2) else 0.6)
        for b in (0.5, 1.5, 2.75, 3.5):
            L.drum("ka", b0 + b, "ka", 0.5)
        if bar % 4 == 3:
            for k in range(6):
                L.drum("taiko", b0 + 2.5 + 0.25 * k, "taiko", 0.45 + 0.08 * k, size=0.8)
    mel = ("5:2 4:1 3:1 | 5:1.5 6:.5 5:2 | 3:1 2:1 3:1 5:1 | 4:4 | "
           "7:2 6:1 5:1 | 6:1 7:1 8:2 | 7:1 6:1 5:1 4:1 | 5:4 | "
           "8:1.5 7:.5 8:2 | 9:1 8:1 7:2 | 8:1 7:1 6:1 5:1 | 6:3~-1 r:1 | "
           "5:1 5:1 6:1 7:1 | 8:2 7:1 5:1 | 4:1 3:1 2:1 3:1 | 0:3 r:1")
    L.melody("flute", 0, mel, root + 12, sc, 1.0, vib=0.016, vib_rate=6.0, breath=0.3, attack=0.035, release=0.1,
             chiff=1.0)
    return L.render({"koto": 0.8, "bass": 0.85, "taiko": 0.55, "ka": 1.0, "flute": 0.45},
                    {"koto": 0.2, "bass": 0.05, "taiko": 0.2, "ka": 0.15, "flute": 0.3}, room=0.55)


@sound("music_stealth")
def music_stealth(rng, v):
    # Sneaking past the sentries: the iwato mode on E, soft plucked steps in
    # the bass like tiptoes, a ticking rim, a held low drone, now and then a
    # high koto note that hangs in the air.  88 bpm, 10 bars.
    L = Loop(88, 40, "music_stealth")
    root, sc = 52, IWATO
    steps = (0, 0, 1, 0, -1, 0, 2, 1, 0, -1)
    for bar, r in enumerate(steps):
        b0 = bar * 4
        for k, b in enumerate((0, 1, 1.5, 2.5, 3)):
            d = (0, 2, 1, 0, -1)[k]
            L.koto("bass", b0 + b, deg(root - 12, sc, r + d), 0.8 if k == 0 else 0.5, ring=0.35, bright=0.38)
        for k in range(8):
            L.drum("tick", b0 + 0.5 * k, "ka", 0.22 if k % 2 else 0.12)
        # a heartbeat on the low hand drum
        L.drum("drum", b0, "hand", 0.55, pitch=80.0, soft=0.2)
        L.drum("drum", b0 + 0.4, "hand", 0.35, pitch=78.0, soft=0.2)
    for b, d, g in ((2.5, 7, 0.4), (9, 6, 0.35), (14.5, 8, 0.4), (21, 7, 0.3), (26.5, 9, 0.35), (33, 6, 0.4),
                    (37.5, 5, 0.3)):
        L.koto("koto", b, deg(root, sc, d), g, ring=2.4, bright=0.5)
    L.melody("flute", 16, "r:1 4:3~-1 | r:2 3:1 2:1 | 1:4 | r:4", root + 12, sc, 1.0, vib=0.008, breath=0.5,
             attack=0.25, release=0.5, chiff=0.2)
    mix_wrap(L.bus("drone"), drone(L.n, (mtof(28), mtof(40)), (0.5, 0.25), swell_cycles=5, depth=0.6), 0)
    L.buses["koto"] = echo(L.buses["koto"], 0.75 * L.spb, fb=0.4, wet=0.45, loop=True, tone=2000)
    return L.render({"koto": 0.8, "bass": 0.8, "tick": 0.7, "drum": 0.45, "flute": 0.3, "drone": 0.22},
                    {"koto": 0.5, "bass": 0.1, "tick": 0.15, "drum": 0.2, "flute": 0.55, "drone": 0.15},
                    room=0.7, damp=0.45)


@sound("music_mountain")
def music_mountain(rng, v):
    # The mountain winds: wide and high in the yo mode on D, open fifths held
    # underneath, long flute calls answered by echoes, the wind gusting
    # through it all, a slow taiko far below.  84 bpm, 10 bars.
    L = Loop(84, 40, "music_mountain")
    root, sc = 62, YO_SCALE
    roots = (0, 0, 3, 3, 4, 4, 3, 2, 0, 0)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        L.koto("bass", b0, deg(root - 24, sc, r), 0.9, ring=3.0, bright=0.4)
        L.koto("bass", b0, deg(root - 24, sc, r + 3), 0.5, ring=3.0, bright=0.4)
        for k, d in enumerate((0, 3, 5, 3)):
            L.koto("koto", b0 + 1 + 0.75 * k, deg(root - 12, sc, r + d), 0.35, ring=1.8, bright=0.55)
        L.drum("taiko", b0, "taiko", 0.5 if bar % 2 == 0 else 0.3, size=1.4)
        if bar % 2 == 1:
            L.drum("taiko", b0 + 2.5, "taiko", 0.25, size=1.4)
    mel = ("5:3 7:1 | 8:4~-1 | 7:2 5:1 4:1 | 5:4 | 7:2 8:1 9:1 | 10:4 | 9:2 8:1 7:1 | 8:2 7:2 | "
           "5:2 4:1 2:1 | 4:3 r:1")
    L.melody("flute", 0, mel, root, sc, 1.0, vib=0.014, breath=0.42, attack=0.12, release=0.4, chiff=0.5)
    L.buses["flute"] = echo(L.buses["flute"], 1.0 * L.spb, fb=0.35, wet=0.4, loop=True, tone=2600)
    fifths = drone(L.n, (mtof(38), mtof(45), mtof(50)), (0.5, 0.3, 0.2), swell_cycles=5, depth=0.5)
    mix_wrap(L.bus("drone"), fifths, 0)
    L.buses["wind"] = wind_bed(L.n, L.rng, gusts=5, bright=1.0)
    return L.render({"koto": 0.8, "bass": 0.75, "taiko": 0.45, "flute": 0.45, "drone": 0.22, "wind": 0.16},
                    {"koto": 0.4, "bass": 0.2, "taiko": 0.3, "flute": 0.5, "drone": 0.2, "wind": 0.1},
                    room=0.85, damp=0.3, size=1.3)


@sound("music_temple")
def music_temple(rng, v):
    # The mountain temple: a great bell every two bars, a deep drone, a slow
    # flute in the "in" mode on A, a few koto notes and the soft knock of a
    # wooden fish.  66 bpm, 8 bars.
    L = Loop(66, 32, "music_temple")
    root, sc = 57, IN_SCALE
    for bar in range(8):
        b0 = bar * 4
        if bar % 2 == 0:
            L.drum("bell", b0, "bell_big" if bar % 4 == 0 else "bell_small", 0.9 if bar % 4 == 0 else 0.6)
        for k in range(4):
            L.drum("knock", b0 + k, "hand", 0.35 if k == 0 else 0.2, pitch=320.0, soft=0.1)
        L.koto("bass", b0, deg(root - 24, sc, (0, 0, -1, 0, 1, 0, -1, 0)[bar]), 0.7, ring=3.5, bright=0.35)
    for b, d, g in ((2, 2, 0.45), (6.5, 4, 0.4), (11, 3, 0.4), (18, 2, 0.45), (22.5, 5, 0.35), (27, 1, 0.4)):
        L.koto("koto", b, deg(root, sc, d), g, ring=3.0, bright=0.5)
    mel = "r:2 4:2 | 5:4 | 6:3~-1 5:1 | 4:4 | r:2 5:2 | 7:3 6:1 | 5:2 4:1 3:1 | 4:4"
    L.melody("flute", 0, mel, root, sc, 1.0, vib=0.012, breath=0.45, attack=0.25, release=0.6, chiff=0.4)
    mix_wrap(L.bus("drone"), drone(L.n, (mtof(33), mtof(45), mtof(52)), (0.55, 0.3, 0.12), swell_cycles=4,
                                   depth=0.5), 0)
    return L.render({"bell": 0.7, "knock": 0.5, "bass": 0.55, "koto": 0.8, "flute": 0.38, "drone": 0.25},
                    {"bell": 0.5, "knock": 0.3, "bass": 0.2, "koto": 0.5, "flute": 0.55, "drone": 0.2},
                    room=0.88, damp=0.3, size=1.5)


@sound("music_climb")
def music_climb(rng, v):
    # The hard climb: urgent and always rising, E minor pentatonic whose
    # phrases step up a degree every two bars before falling back, quick koto
    # runs, taiko pushing on the offbeats.  128 bpm, 16 bars.
    L = Loop(128, 64, "music_climb")
    root, sc = 52, MINOR_PENT
    roots = (0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 3, 4, 3)
    run = (0, 1, 2, 3, 4, 3, 2, 1)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        for k, d in enumerate(run):
            L.koto("koto", b0 + 0.5 * k, deg(root, sc, r + d), 0.75 if k % 4 == 0 else 0.5, ring=0.7, bright=0.7)
        L.koto("bass", b0, deg(root - 12, sc, r), 1.0, ring=1.0, bright=0.4)
        L.koto("bass", b0 + 2, deg(root - 12, sc, r + 2), 0.7, ring=0.9, bright=0.4)
        L.koto("bass", b0 + 3.5, deg(root - 12, sc, r + 1), 0.55, ring=0.6, bright=0.4)
        L.drum("taiko", b0, "taiko", 0.9)
        L.drum("taiko", b0 + 1.5, "taiko", 0.55)
        L.drum("taiko", b0 + 2.5, "taiko", 0.6)
        L.drum("drum", b0 + 1, "hand", 0.6, pitch=220.0)
        L.drum("drum", b0 + 3, "hand", 0.6, pitch=220.0)
        for k in range(8):
            L.drum("drum", b0 + 0.5 * k, "shaker", 0.25 if k % 2 else 0.14, length=0.04)
        if bar in (7, 15):
            for k in range(8):
                L.drum("taiko", b0 + 2 + 0.25 * k, "taiko", 0.35 + 0.08 * k, size=0.8)
    mel = ("5:1.5 6:.5 7:2 | 6:1 5:1 4:2 | 6:1.5 7:.5 8:2 | 7:1 6:1 5:2 | "
           "7:1.5 8:.5 9:2 | 8:1 7:1 6:2 | 8:1.5 9:.5 10:2 | 9:2 8:1 7:1 | "
           "5:1 6:1 7:1 8:1 | 7:2 5:2 | 6:1 7:1 8:1 9:1 | 8:2 6:2 | "
           "7:1 8:1 9:1 10:1 | 11:2 10:1 9:1 | 12:3~-1 11:1 | 10:2 r:2")
    L.melody("flute", 0, mel, root + 12, sc, 1.0, vib=0.012, breath=0.26, attack=0.04, release=0.1)
    return L.render({"koto": 0.75, "bass": 0.85, "taiko": 0.45, "drum": 0.6, "flute": 0.42},
                    {"koto": 0.25, "bass": 0.05, "taiko": 0.15, "drum": 0.1, "flute": 0.35}, room=0.55)


@sound("music_castle")
def music_castle(rng, v):
    # The castle courtyard: dark and martial, the "in" mode on C#, a slow
    # marching taiko, a low koto tolling the roots, a brooding drone and a
    # bell from the keep, the flute high and grim over it.  96 bpm, 12 bars.
    L = Loop(96, 48, "music_castle")
    root, sc = 49, IN_SCALE
    roots = (0, 0, 1, 0, -1, 0, 1, 2, 0, 1, -1, 0)
    for bar, r in enumerate(roots):
        b0 = bar * 4
        L.koto("bass", b0, deg(root - 12, sc, r), 1.0, ring=2.0, bright=0.38)
        L.koto("bass", b0 + 2, deg(root - 12, sc, r), 0.7, ring=1.6, bright=0.38)
        for k, d in enumerate((0, 1, 0, 3)):
            L.koto("koto", b0 + k, deg(root, sc, r + d), 0.5 if k == 0 else 0.35, ring=1.0, bright=0.55)
        # march: DON . don-don DON . (ka)
        L.drum("taiko", b0, "taiko", 1.0, size=1.3)
        L.drum("taiko", b0 + 1.5, "taiko", 0.5)
        L.drum("taiko", b0 + 1.75, "taiko", 0.55)
        L.drum("taiko", b0 + 2, "taiko", 0.85, size=1.2)
        L.drum("ka", b0 + 3, "ka", 0.45)
        L.drum("ka", b0 + 3.5, "ka", 0.3)
        if bar % 4 == 0:
            L.drum("bell", b0, "bell_small", 0.5)
    mel = ("r:2 5:2 | 6:3 5:1 | 4:2 3:2 | 2:4 | 5:2 6:1 7:1 | 8:3~-1 7:1 | 6:2 5:2 | 6:4 | "
           "8:2 7:2 | 6:1 5:1 4:2 | 3:2 2:1 1:1 | 2:4")
    L.melody("flute", 0, mel, root + 12, sc, 1.0, vib=0.016, vib_rate=5.5, breath=0.32, attack=0.06,
             release=0.2, chiff=0.8)
    mix_wrap(L.bus("drone"), drone(L.n, (mtof(25), mtof(32), mtof(37)), (0.6, 0.3, 0.2), swell_cycles=6,
                                   depth=0.5), 0)
    return L.render({"koto": 0.8, "bass": 0.85, "taiko": 0.6, "ka": 1.0, "bell": 0.5, "flute": 0.42, "drone": 0.28},
                    {"koto": 0.3, "bass": 0.1, "taiko": 0.25, "ka": 0.2, "bell": 0.5, "flute": 0.4, "drone": 0.15},
                    room=0.7, damp=0.35, size=1.2)


# ---------------------------------------------------------------------------
# The grappling hook and the fetch quest
# ---------------------------------------------------------------------------

@sound("hook_bite")
def hook_bite(rng, v):
    # The rope whips out, the iron hook bites into old wood with a clink.
    n = ns(0.42)
    out = zeros(n)
    wn = ns(0.16)
    whip = biquad(noise(rng, wn), "bp", [900.0 + 2600.0 * i / wn for i in range(wn)], 1.4)
    mix(out, mul(whip, bell_env(wn, 0.7, 1.5)), 0, 0.55)
    mix(out, partials(ns(0.26), [(210, 0.7, 0.03), (520, 0.3, 0.02)], 0.0004), ns(0.15), 0.6)
    mix(out, partials(ns(0.26), [(2480, 0.35, 0.09), (3710, 0.25, 0.06), (5230, 0.12, 0.04)]), ns(0.15), 0.5)
    return finish_sfx(out, 0.06)


@sound("quest_item")
def quest_item(rng, v):
    # A lost thing found: three rising plucks and a soft bell.
    n = ns(1.3)
    out = zeros(n)
    for k, m in enumerate((76, 79, 83)):
        mix(out, pluck(mtof(m), 0.7, rng, bright=0.7, t60=1.2), ns(0.09 * k), 0.45)
    mix(out, partials(ns(1.0), [(mtof(88), 0.4, 0.5), (mtof(88) * 2.76, 0.12, 0.2)]), ns(0.27), 0.35)
    out = reverb(out, room=0.45, wet=0.25, tail=0.5)
    return finish_sfx(out, 0.25)


# ---------------------------------------------------------------------------
# In-level screens and the hidden joke
# ---------------------------------------------------------------------------

@sound("pause_open")
def pause_open(rng, v):
    # The pause screen opens: a soft wooden knock and a small bell that hangs in the air.
    n = ns(1.2)
    out = zeros(n)
    mix(out, clapper(rng), 0, 0.5)
    mix(out, partials(ns(1.1), [(mtof(81), 0.6, 0.45), (mtof(81) * 2.76, 0.2, 0.18), (mtof(88), 0.25, 0.3)]), ns(0.04), 0.5)
    out = reverb(out, room=0.5, wet=0.3, tail=0.6)
    return finish_sfx(out, 0.25)


@sound("easter_egg")
def easter_egg(rng, v):
    # A hidden joke: a springy "boing", then a sad trombone-like wah-wah of the voice.
    n = ns(1.6)
    out = zeros(n)
    bn = ns(0.45)
    f = [220.0 * (1.0 + 0.6 * math.exp(-i / ns(0.08)) * math.sin(2 * math.pi * 18.0 * i / SR)) for i in range(bn)]
    mix(out, mul(osc("tri", bn, f), perc(bn, 0.002, 0.18)), 0, 0.7)
    wah = voice(rng, [("u", 0.25, 1.0, 0.97, 0.8), ("a", 0.25, 0.94, 0.9, 0.8),
                      ("u", 0.5, 0.86, 0.7, 0.9)], pitch=190.0, breath=0.08)
    mix(out, wah, ns(0.45), 0.7)
    return finish_sfx(out, 0.2)


# ---------------------------------------------------------------------------

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=OUT_DIR, help="output folder (default: content/sounds)")
    ap.add_argument("--only", nargs="*", help="file stems to build, e.g. coin music_menu")
    ap.add_argument("--list", action="store_true", help="print the sound names and exit")
    args = ap.parse_args(argv)
    if args.list:
        print("\n".join(sorted(SOUNDS)))
        return 0
    names = sorted(SOUNDS)
    if args.only:
        unknown = [nm for nm in args.only if nm not in SOUNDS]
        if unknown:
            print("unknown sound(s): " + ", ".join(unknown), file=sys.stderr)
            return 2
        names = args.only
    os.makedirs(args.out, exist_ok=True)
    for nm in names:
        t0 = time.time()
        x = SOUNDS[nm](rng_for(nm), variant_of(nm))
        path = os.path.join(args.out, nm + ".wav")
        write_wav(path, x)
        pk = max(abs(s) for s in x)
        print("%-18s %6.2f s  peak %5.1f dBFS  (%.1f s)" % (nm, len(x) / SR, 20 * math.log10(pk), time.time() - t0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
