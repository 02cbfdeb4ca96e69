#!/usr/bin/env python3
"""Synthesises every sound effect of the game from the recipes in tools/soundgen/sounds.json.

Run from the project root:  python3 tools/soundgen/soundgen.py [--only KEY ...] [--check]
Writes assets/Pomelix/Sounds/<key>.wav (mono, 16-bit). Each sound is mixed from layers
(oscillators, noise, note sequences) with envelopes and filters, then DC-blocked,
normalised to a common loudness, peak-limited below the ceiling and faded at its edges.
A looping sound is rendered in steady state so its end runs into its start without a
click. Every written file is read back and checked; any fault stops the run (exit 1).
"""

import argparse
import json
import math
import os
import random
import struct
import sys
import tempfile
import wave
from concurrent.futures import ProcessPoolExecutor
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT_DIR = os.path.join(ROOT, "assets", "Pomelix", "Sounds")
sys.path.insert(0, os.path.join(ROOT, "tools", "shared"))
import staleness  # noqa: E402
DATA = os.path.join(HERE, "sounds.json")
TAU = 2.0 * math.pi

# Every key the game plays; a recipe missing for one of them is an error.
GAME_KEYS = ("button", "slice", "pick_diamonds", "get_key", "magnet", "chest_box", "die", "firework",
             "level_win", "level_failed", "add_diamonds", "scroll", "scatter_1", "get_items", "open_box",
             "open_chest", "warning", "wheel_pin", "wheel_stop", "wheel_bg")
EFFECT_MIN, EFFECT_MAX = 0.05, 1.5      # seconds
LOOP_MIN, LOOP_MAX = 4.0, 8.0           # seconds
LOUDNESS_TOLERANCE = 1.0                # LU either side of the target
MAX_LIMITING = 6.0                      # dB; more means the recipe is too peaky


class SoundError(Exception):
    pass


# [SECTION] pitch ------------------------------------------------------------------------

_NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_hz(value):
    """Hz from a number (Hz), a MIDI number given as {"midi": n} or a name like "C#5", "Eb4"."""
    if isinstance(value, (int, float)):
        return float(value)
    if isinstance(value, dict) and "midi" in value:
        return 440.0 * 2.0 ** ((value["midi"] - 69) / 12.0)
    if isinstance(value, str) and len(value) >= 2 and value[0].upper() in _NOTE:
        name = value[0].upper()
        rest = value[1:]
        semis = _NOTE[name]
        while rest and rest[0] in "#b":
            semis += 1 if rest[0] == "#" else -1
            rest = rest[1:]
        try:
            octave = int(rest)
        except ValueError:
            raise SoundError("bad note name %r" % value)
        midi = 12 * (octave + 1) + semis
        return 440.0 * 2.0 ** ((midi - 69) / 12.0)
    raise SoundError("bad pitch %r" % (value,))


# [SECTION] building blocks --------------------------------------------------------------

def envelope(env, n, sr, gate):
    """Amplitude per sample. attack: linear rise; hold; decay: exponential fall to sustain
    (reaching it to within 1 % after `decay` seconds); release after the gate closes."""
    a = max(env.get("attack", 0.002), 1.0 / sr)
    hold = env.get("hold", 0.0)
    d = max(env.get("decay", 0.2), 1e-4)
    s = env.get("sustain", 0.0)
    r = max(env.get("release", 0.05), 1e-4)
    kd = 4.6 / d
    kr = 4.6 / r
    out = [0.0] * n
    level_at_gate = None
    for i in range(n):
        t = i / sr
        if t < a:
            v = t / a
        elif t < a + hold:
            v = 1.0
        else:
            v = s + (1.0 - s) * math.exp(-(t - a - hold) * kd)
        if t >= gate:
            if level_at_gate is None:
                level_at_gate = v
            v = level_at_gate * math.exp(-(t - gate) * kr)
        out[i] = v
    # Reach exactly zero over the last 2 ms so a cut-off note never clicks.
    tail = min(n, int(0.002 * sr))
    for k in range(tail):
        out[n - 1 - k] *= k / tail
    return out


def event_length(env, gate):
    """Seconds until a voice has died away: a percussive envelope (sustain 0) is done once
    it has decayed; otherwise it lasts until the gate closes plus its release."""
    full = env.get("attack", 0.002) + env.get("hold", 0.0) + env.get("decay", 0.2)
    if env.get("sustain", 0.0) <= 0.0 and gate >= full:
        return full
    if gate > 5.0:
        raise SoundError("a sustained voice needs a length")
    return gate + env.get("release", 0.05)


class Biquad:
    """RBJ cookbook filter: lowpass, highpass, bandpass (0 dB peak); cutoff may sweep."""

    def __init__(self, kind, q, sr):
        if kind not in ("lowpass", "highpass", "bandpass"):
            raise SoundError("unknown filter type %r" % kind)
        self.kind, self.q, self.sr = kind, q, sr

    def coefficients(self, f):
        f = min(max(f, 10.0), 0.45 * self.sr)
        w = TAU * f / self.sr
        cw, sw = math.cos(w), math.sin(w)
        alpha = sw / (2.0 * self.q)
        if self.kind == "lowpass":
            b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
        elif self.kind == "highpass":
            b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
        else:
            b0, b1, b2 = alpha, 0.0, -alpha
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
        return b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0

    def run(self, x, freqs):
        """Filter x; freqs(i) gives the cutoff at sample i (re-evaluated every 32 samples)."""
        y = [0.0] * len(x)
        x1 = x2 = y1 = y2 = 0.0
        b0 = b1 = b2 = a1 = a2 = 0.0
        for i, v in enumerate(x):
            if i % 32 == 0:
                b0, b1, b2, a1, a2 = self.coefficients(freqs(i))
            o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1 = x1, v
            y2, y1 = y1, o
            y[i] = o
        return y


def sweep(spec, n, sr, default_time=None):
    """Per-sample value function for a constant or a [from, to] (or [a, b, c...]) sweep."""
    if not isinstance(spec, list):
        v = spec
        return lambda i: v
    pts = [float(p) for p in spec]
    total = default_time if default_time else n / sr
    seg = total / (len(pts) - 1)

    def at(i):
        t = i / sr
        k = min(int(t / seg), len(pts) - 2) if seg > 0 else len(pts) - 2
        u = min(max((t - k * seg) / seg, 0.0), 1.0) if seg > 0 else 1.0
        a, b = pts[k], pts[k + 1]
        if a > 0 and b > 0:
            return a * (b / a) ** u       # exponential: even in pitch
        return a + (b - a) * u
    return at


def _polyblep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


# [SECTION] one voice --------------------------------------------------------------------

def render_voice(v, sr, rng):
    """Render one event (tone or noise) to a list of samples; v holds the merged fields."""
    gate = v.get("length", 10.0)
    env = v.get("env", {})
    dur = v.get("duration") or event_length(env, gate)
    n = max(1, int(dur * sr))
    amp = envelope(env, n, sr, gate)
    g = 10.0 ** (v.get("gain", 0.0) / 20.0) * v.get("_gain", 1.0)
    out = [0.0] * n
    if "noise" in v:
        colour = v["noise"]
        b0 = b1 = b2 = 0.0
        brown = 0.0
        for i in range(n):
            w = rng.random() * 2.0 - 1.0
            if colour == "pink":
                # Paul Kellet's economy pink filter.
                b0 = 0.99765 * b0 + w * 0.0990460
                b1 = 0.96300 * b1 + w * 0.2965164
                b2 = 0.57000 * b2 + w * 1.0526913
                w = (b0 + b1 + b2 + w * 0.1848) * 0.25
            elif colour == "brown":
                brown = (brown + 0.02 * w) * 0.995
                w = brown * 3.5
            elif colour != "white":
                raise SoundError("unknown noise colour %r" % colour)
            out[i] = w
    else:
        wave_kind = v.get("wave", "sine")
        pitch = v.get("_pitch", 1.0)
        fspec = v.get("freq", 440.0)
        if isinstance(fspec, list):
            fspec = [note_hz(f) * pitch for f in fspec]
        else:
            fspec = note_hz(fspec) * pitch
        freq = sweep(fspec, n, sr, v.get("sweep_time"))
        vib = v.get("vibrato")
        fm = v.get("fm")
        partials = v.get("partials")
        duty = v.get("duty", 0.5)
        phase = 0.0
        mod_phase = 0.0
        pphases = [0.0] * len(partials) if partials else None
        pdecay = None
        if partials:
            pdecay = [4.6 / p[2] if len(p) > 2 and p[2] else 0.0 for p in partials]
            norm = 1.0 / sum(abs(p[1]) for p in partials)
        for i in range(n):
            t = i / sr
            f = freq(i)
            if vib and t >= vib.get("delay", 0.0):
                ramp = min(1.0, (t - vib.get("delay", 0.0)) / max(vib.get("ramp", 0.05), 1e-3))
                f *= 2.0 ** (vib["depth"] * ramp * math.sin(TAU * vib["rate"] * t) / 12.0)
            dt = f / sr
            if partials:
                s = 0.0
                for k, p in enumerate(partials):
                    fk = f * p[0]
                    if fk < 0.45 * sr:
                        pphases[k] = (pphases[k] + fk / sr) % 1.0
                        w = p[1] * math.sin(TAU * pphases[k])
                        if pdecay[k]:
                            w *= math.exp(-t * pdecay[k])
                        s += w
                out[i] = s * norm
            else:
                ph = phase
                if fm:
                    idx = fm["index"] * (math.exp(-t * 4.6 / fm["decay"]) if fm.get("decay") else 1.0)
                    ph = (phase + idx * math.sin(TAU * mod_phase) / TAU) % 1.0
                    mod_phase = (mod_phase + f * fm["ratio"] / sr) % 1.0
                if wave_kind == "sine":
                    s = math.sin(TAU * ph)
                elif wave_kind == "triangle":
                    s = 4.0 * abs(ph - 0.5) - 1.0
                elif wave_kind == "saw":
                    s = 2.0 * ph - 1.0 - _polyblep(ph, dt)
                elif wave_kind in ("square", "pulse"):
                    s = (1.0 if ph < duty else -1.0) + _polyblep(ph, dt) - _polyblep((ph - duty) % 1.0, dt)
                else:
                    raise SoundError("unknown wave %r" % wave_kind)
                out[i] = s
            phase = (phase + dt) % 1.0
    trem = v.get("tremolo")
    if trem:
        for i in range(n):
            out[i] *= 1.0 - trem["depth"] * 0.5 * (1.0 - math.cos(TAU * trem["rate"] * i / sr))
    filt = v.get("filter")
    if filt:
        bq = Biquad(filt["type"], filt.get("q", 0.707), sr)
        out = bq.run(out, sweep(filt["freq"], n, sr, filt.get("time")))
    for i in range(n):
        out[i] *= amp[i] * g
    return out


# [SECTION] layers, repeats and note sequences -------------------------------------------

def expand(layer, instruments, key, index, period=None, periods=1):
    """Turn one layer into concrete events: (start seconds, voice fields, rng seed)."""
    base = {}
    if "instrument" in layer:
        if layer["instrument"] not in instruments:
            raise SoundError("%s: unknown instrument %r" % (key, layer["instrument"]))
        base.update(instruments[layer["instrument"]])
    base.update({k: v for k, v in layer.items() if k != "instrument"})
    events = []
    if "notes" in base:
        bpm = base.get("bpm")
        unit = 60.0 / bpm if bpm else 1.0
        for j, note in enumerate(base["notes"]):
            v = dict(base)
            del v["notes"]
            at, pitch, length = note[0], note[1], note[2]
            if pitch is not None:
                v["freq"] = pitch
            v["length"] = length * unit
            if len(note) > 3:
                v["gain"] = base.get("gain", 0.0) + note[3]
            events.append((base.get("start", 0.0) + at * unit, v, j))
    else:
        events.append((base.get("start", 0.0), base, 0))
    rep = base.get("repeat")
    if rep:
        rng = random.Random(zlib.crc32(("%s/%d/repeat" % (key, index)).encode()))
        out = []
        for start, v, j in events:
            t = start
            step = rep.get("interval", 0.1)
            for r in range(rep["count"]):
                w = dict(v)
                semis = rep.get("pitch_step", 0.0) * r + rep.get("pitch_jitter", 0.0) * (rng.random() * 2 - 1)
                w["_pitch"] = 2.0 ** (semis / 12.0)
                db = rep.get("gain_step", 0.0) * r - rep.get("gain_jitter", 0.0) * rng.random()
                w["_gain"] = 10.0 ** (db / 20.0)
                if rep.get("random"):
                    lo, hi = rep["span"]
                    at = start + lo + (hi - lo) * rng.random()
                else:
                    at = t + rep.get("jitter", 0.0) * (rng.random() * 2 - 1)
                    t += step
                    step *= rep.get("accel", 1.0)
                out.append((max(0.0, at), w, j * 1000 + r))
        events = out
    if period:
        events = [(s + k * period, v, j + 100000 * k) for k in range(periods) for s, v, j in events]
    # Note j of a loop sounds the same in every period: seed by j within the pattern.
    return [(s, v, zlib.crc32(("%s/%d/%d" % (key, index, j % 100000)).encode())) for s, v, j in events]


def mix_events(events, n, sr):
    buf = [0.0] * n
    for start, v, seed in events:
        voice = render_voice(v, sr, random.Random(seed))
        o = int(round(start * sr))
        for i, s in enumerate(voice):
            k = o + i
            if k >= n:
                break
            if k >= 0:
                buf[k] += s
    return buf


# [SECTION] mastering --------------------------------------------------------------------

def dc_block(x, sr, circular=False):
    """Second-order highpass at 25 Hz; circular runs it twice so a loop's state wraps."""
    bq = Biquad("highpass", 0.707, sr)
    if circular:
        y = bq.run(x + x, lambda i: 25.0)
        y = y[len(x):]
    else:
        y = bq.run(x, lambda i: 25.0)
    mean = sum(y) / len(y)
    return [v - mean for v in y]


def _k_weighting(sr):
    # Pre-filter of ITU-R BS.1770 (high shelf, then highpass), derived for any rate.
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / sr)
    vh = 10.0 ** (gain / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / sr)
    a0 = 1.0 + k / q + k * k
    hp = (1.0 / a0, -2.0 / a0, 1.0 / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    return shelf, hp


def loudness(x, sr, block=0.1):
    """Gated loudness in LUFS over 100 ms blocks (shorter than BS.1770's 400 ms, to suit
    short effects); a sound shorter than a block is one block."""
    y = x
    for b0, b1, b2, a1, a2 in _k_weighting(sr):
        out = [0.0] * len(y)
        x1 = x2 = y1 = y2 = 0.0
        for i, v in enumerate(y):
            o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, o
            out[i] = o
        y = out
    sq = [v * v for v in y]
    bl = min(len(sq), int(block * sr))
    hop = max(1, bl // 4)
    prefix = [0.0]
    for v in sq:
        prefix.append(prefix[-1] + v)
    powers = [(prefix[s + bl] - prefix[s]) / bl for s in range(0, len(sq) - bl + 1, hop)]
    lufs = lambda p: -0.691 + 10.0 * math.log10(p) if p > 0 else -200.0
    gated = [p for p in powers if lufs(p) > -70.0]
    if not gated:
        return -200.0
    rel = lufs(sum(gated) / len(gated)) - 10.0
    gated = [p for p in gated if lufs(p) > rel]
    return lufs(sum(gated) / len(gated))


def limit(x, ceiling, sr, lookahead=0.0015, release=0.06):
    """Look-ahead peak limiter: the gain never lets a sample pass the ceiling and moves
    smoothly (ramped over the look-ahead, released over `release`)."""
    n = len(x)
    la = max(1, int(lookahead * sr))
    need = [min(1.0, ceiling / abs(v)) if v != 0.0 else 1.0 for v in x]
    win = [min(need[i:i + la + 1]) for i in range(n)]
    avg = [0.0] * n
    acc = 0.0
    for i in range(n):
        acc += win[i]
        if i >= la:
            acc -= win[i - la]
        avg[i] = acc / min(i + 1, la)
    rel = 1.0 - math.exp(-1.0 / (release * sr))
    g = 1.0
    out = [0.0] * n
    least = 1.0
    for i in range(n):
        g = min(avg[i], win[i], g + (1.0 - g) * rel)
        least = min(least, g)
        out[i] = x[i] * g
    return out, max(0.0, -20.0 * math.log10(least))


def fade(x, sr, fade_in=0.0015, fade_out=0.01):
    n = len(x)
    a = min(n // 2, max(1, int(fade_in * sr)))
    b = min(n // 2, max(1, int(fade_out * sr)))
    for i in range(a):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(b):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    return x


def remove_dc(x):
    """Zero the mean with a Hann-shaped correction: the edges stay where the fades put them,
    and the correction lies far below hearing (a single bump over the whole sound)."""
    n = len(x)
    if n < 3:
        return x
    w = [0.5 - 0.5 * math.cos(TAU * i / (n - 1)) for i in range(n)]
    c = sum(x) / sum(w)
    return [v - c * wi for v, wi in zip(x, w)]


def trim_tail(x, sr, floor_db=-60.0, keep=0.06):
    """Drop a silent tail (below floor_db of the peak), keeping 10 ms past the last sound."""
    peak = max(abs(v) for v in x) or 1.0
    thr = peak * 10.0 ** (floor_db / 20.0)
    last = len(x) - 1
    while last > 0 and abs(x[last]) < thr:
        last -= 1
    end = min(len(x), max(int(keep * sr), last + int(0.01 * sr)))
    return x[:end]


# [SECTION] one sound --------------------------------------------------------------------

def render_sound(key, recipe, cfg, instruments):
    sr = recipe.get("rate", cfg["rate"])
    target = cfg["loudness"]
    ceiling = 10.0 ** (cfg["ceiling_db"] / 20.0)
    loop = recipe.get("loop")
    if loop:
        period = loop["bars"] * loop["beats_per_bar"] * 60.0 / loop["bpm"]
        n = int(round(period * sr))
        if abs(n - period * sr) > 1e-6:
            raise SoundError("%s: loop of %.6f s is not a whole number of samples at %d Hz" % (key, period, sr))
        events = []
        for i, layer in enumerate(recipe["layers"]):
            events.extend(expand(dict(layer, bpm=loop["bpm"]) if "notes" in layer else layer,
                                 instruments, key, i, period, 2))
        two = mix_events(events, 2 * n, sr)
        # Second period: it already carries the tails of the first, exactly as when looping.
        x = dc_block(two[n:], sr, circular=True)
    else:
        n = int(round(recipe["duration"] * sr))
        events = []
        for i, layer in enumerate(recipe["layers"]):
            events.extend(expand(layer, instruments, key, i))
        x = dc_block(mix_events(events, n, sr), sr)
    if max(abs(v) for v in x) == 0.0:
        raise SoundError("%s: recipe renders silence" % key)
    reduction = 0.0
    if loop:
        # A limiter's moving gain would not match across the loop point: use one static gain.
        gain = 10.0 ** ((target - loudness(x, sr)) / 20.0)
        gain = min(gain, ceiling / max(abs(v) for v in x))
        x = [v * gain for v in x]
    else:
        base = trim_tail(x, sr)
        gain_db = 0.0
        for _ in range(6):
            limited, reduction = limit([v * 10.0 ** (gain_db / 20.0) for v in base], ceiling, sr)
            x = remove_dc(fade(limited, sr))
            gap = target - loudness(x, sr)
            if abs(gap) < 0.1:
                break
            gain_db += gap
    return sr, x, reduction


def write_wav(path, sr, x):
    frames = struct.pack("<%dh" % len(x), *[max(-32767, min(32767, int(round(v * 32767.0)))) for v in x])
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(frames)


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise SoundError("%s: expected mono 16-bit" % path)
        sr = w.getframerate()
        raw = w.readframes(w.getnframes())
    x = [v / 32767.0 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)]
    return sr, x


def check_sound(key, recipe, path, cfg):
    """Validate a written file; return its figures."""
    sr, x = read_wav(path)
    if sr not in (22050, 44100):
        raise SoundError("%s: sample rate %d (want 22050 or 44100)" % (key, sr))
    dur = len(x) / sr
    loop = bool(recipe.get("loop"))
    lo, hi = (LOOP_MIN, LOOP_MAX) if loop else (EFFECT_MIN, EFFECT_MAX)
    if not lo <= dur <= hi:
        raise SoundError("%s: %.3f s, outside %.2f..%.2f s" % (key, dur, lo, hi))
    peak = max(abs(v) for v in x)
    peak_db = 20.0 * math.log10(peak) if peak > 0 else -200.0
    if peak_db > -1.0:
        raise SoundError("%s: peak %.2f dBFS above -1 dBFS" % (key, peak_db))
    dc = sum(x) / len(x)
    if abs(dc) > 1e-3:
        raise SoundError("%s: DC offset %.5f" % (key, dc))
    lufs = loudness(x, sr)
    if abs(lufs - cfg["loudness"]) > LOUDNESS_TOLERANCE:
        raise SoundError("%s: loudness %.1f LUFS, target %.1f" % (key, lufs, cfg["loudness"]))
    if loop:
        # The seam must look like any other step of the waveform.
        steps = [abs(x[i] - x[i - 1]) for i in range(1, len(x))]
        local = max(steps[:64] + steps[-64:])
        seam = abs(x[0] - x[-1])
        if seam > 1.5 * local + 2.0 / 32767.0:
            raise SoundError("%s: loop seam jumps %.4f (local steps up to %.4f)" % (key, seam, local))
        tail = x[-int(0.2 * sr):]
        rms_tail = math.sqrt(sum(v * v for v in tail) / len(tail))
        rms_all = math.sqrt(sum(v * v for v in x) / len(x))
        if rms_tail < 0.1 * rms_all:
            raise SoundError("%s: loop end is faded out (last 200 ms at %.0f%% of the mean level)"
                             % (key, 100 * rms_tail / rms_all))
    else:
        edge = max(abs(x[0]), abs(x[-1]))
        if edge > 0.01:
            raise SoundError("%s: starts or ends at %.3f, not faded" % (key, edge))
    return {"duration": dur, "rate": sr, "peak_db": peak_db, "lufs": lufs, "dc": dc, "bytes": os.path.getsize(path)}


# [SECTION] entry point ------------------------------------------------------------------

def _render_job(job):
    # Renders one key into a folder; faults come back as text (a worker's exceptions do not travel well).
    key, recipe, cfg, instruments, folder = job
    try:
        sr, x, reduction = render_sound(key, recipe, cfg, instruments)
        if reduction > MAX_LIMITING:
            raise SoundError("%s: limiter took %.1f dB off peaks; make the recipe less peaky" % (key, reduction))
        write_wav(os.path.join(folder, key + ".wav"), sr, x)
        return key, reduction, None
    except (SoundError, OSError, ValueError, KeyError, wave.Error) as e:
        return key, 0.0, str(e)


def render_into(folder, keys, sounds, cfg, instruments):
    """Renders the keys into folder in parallel: {key: (limiter reduction dB, fault or None)}."""
    jobs = int(os.environ.get("POMELIX_JOBS") or 0) or os.cpu_count() or 1
    with ProcessPoolExecutor(max_workers=max(1, min(jobs, len(keys)))) as pool:
        done = pool.map(_render_job, [(k, sounds[k], cfg, instruments, folder) for k in keys])
        return {key: (reduction, fault) for key, reduction, fault in done}


def stale_sounds(fresh):
    """Committed files that differ from a fresh render, are missing, or that no recipe makes."""
    return staleness.stale_files(fresh, OUT_DIR, os.path.relpath(OUT_DIR, ROOT), lambda n: n.endswith(".wav"),
                                 "a fresh render")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", nargs="*", help="render only these keys")
    ap.add_argument("--check", action="store_true",
                    help="render in a temporary folder, write nothing, fail when a committed file differs or is bad")
    args = ap.parse_args(argv)
    try:
        with open(DATA, "r", encoding="utf-8") as fh:
            data = json.load(fh)
        cfg = data["master"]
        sounds = data["sounds"]
        instruments = data.get("instruments", {})
    except (OSError, ValueError, KeyError) as e:
        print("soundgen: cannot read %s: %s" % (DATA, e), file=sys.stderr)
        return 2
    missing = [k for k in GAME_KEYS if k not in sounds]
    if missing:
        print("soundgen: no recipe for %s" % ", ".join(missing), file=sys.stderr)
        return 1
    keys = [k for k in sounds if not args.only or k in args.only]
    stale = []
    if args.check:
        with tempfile.TemporaryDirectory(prefix="soundgen-") as tmp:
            rendered = render_into(tmp, keys, sounds, cfg, instruments)
            if not any(fault for _, fault in rendered.values()):
                stale = stale_sounds(tmp) if not args.only else []
    else:
        os.makedirs(OUT_DIR, exist_ok=True)
        rendered = render_into(OUT_DIR, keys, sounds, cfg, instruments)
    failed = 0
    for key in keys:
        reduction, fault = rendered[key]
        try:
            if fault:
                raise SoundError(fault)
            fig = check_sound(key, sounds[key], os.path.join(OUT_DIR, key + ".wav"), cfg)
        except (SoundError, OSError, ValueError, KeyError, wave.Error) as e:
            print("FAIL %-14s %s" % (key, e), file=sys.stderr)
            failed += 1
            continue
        print("ok   %-14s %5.3f s  %5d Hz  %6.1f LUFS  peak %5.1f dBFS  limited %4.1f dB  %6d bytes%s"
              % (key, fig["duration"], fig["rate"], fig["lufs"], fig["peak_db"], reduction, fig["bytes"],
                 "  loop" if sounds[key].get("loop") else ""))
    for line in stale:
        print("STALE " + line, file=sys.stderr)
    if failed:
        print("soundgen: %d sound(s) failed" % failed, file=sys.stderr)
    if stale:
        print("soundgen: %d committed file(s) are not what the recipes make; run tools/soundgen and commit" % len(stale),
              file=sys.stderr)
    return 1 if failed or stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
