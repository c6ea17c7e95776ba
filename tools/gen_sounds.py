#!/usr/bin/python3
"""Synthesizes the game's music and sound effects (numpy) and encodes them as MP3 with lame.

- Two music loops, sound/MenuMusic.mp3 and sound/GamePlay.mp3: whole bars rendered on a circular
  buffer (every note's tail that runs past the end is added at the start), so the loop joins
  without a seam. The encoder's info tag lets the decoder drop its delay and padding, so the
  decoded loop has exactly the rendered length.
- Thirteen effects and the feel sounds (a button click, a goal chime, six rising cascade notes),
  each under a second, with 2 ms fade-in and 10 ms fade-out, brought to the same
  loudness (RMS over the sounding part) and kept below -1 dBFS.

Everything is mono 44.1 kHz; noise comes from fixed seeds; lame runs with fixed settings and
writes no ID3 tag, so a second run gives the same bytes.

Usage: tools/gen_sounds.py [--wav DIR]   (--wav also keeps the uncompressed renders)
"""
import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pebart import ASSETS  # noqa: E402

SR = 44100
EFFECT_RMS_DB = -17.0
MUSIC_RMS_DB = -19.0
PEAK = 10 ** (-1.2 / 20)
LAME = ["lame", "--quiet", "--noreplaygain", "-m", "m", "--cbr", "-q", "2"]


def ns(dur):
    return int(round(dur * SR))


def t_axis(dur):
    return np.arange(ns(dur)) / SR


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def env_adsr(n, a, d, s, r, sustain_len=None):
    """Attack, decay, sustain level, release (seconds) over n samples."""
    A, D, R = int(a * SR), ns(d), int(r * SR)
    S = n - A - D - R if sustain_len is None else int(sustain_len * SR)
    S = max(0, S)
    e = np.concatenate([np.linspace(0, 1, max(A, 1), endpoint=False), np.linspace(1, s, max(D, 1), endpoint=False),
                        np.full(S, s), np.linspace(s, 0, max(R, 1))])
    if len(e) < n:
        e = np.concatenate([e, np.zeros(n - len(e))])
    return e[:n]


def env_exp(n, decay):
    return np.exp(-np.arange(n) / (decay * SR))


def tone(freq, dur, harmonics=(1.0,), vibrato=0.0, vib_rate=5.5, phase=0.0):
    if np.ndim(freq) == 0:
        t = t_axis(dur)
        f = np.full(len(t), float(freq))
    else:
        f = np.asarray(freq, dtype=float)
        t = np.arange(len(f)) / SR
    if vibrato:
        f = f * (1 + vibrato * np.sin(2 * np.pi * vib_rate * t))
    ph = 2 * np.pi * np.cumsum(f) / SR + phase
    out = np.zeros(len(t))
    for k, amp in enumerate(harmonics, start=1):
        out += amp * np.sin(k * ph)
    return out


def sweep(f0, f1, dur, curve="exp"):
    n = int(round(dur * SR))
    u = np.linspace(0, 1, n)
    if curve == "exp":
        return f0 * (f1 / f0) ** u
    return f0 + (f1 - f0) * u


def noise(dur, seed):
    return np.random.RandomState(seed).uniform(-1, 1, int(round(dur * SR)))


def lowpass(x, alpha):
    """A cheap smoothing filter (moving average of width alpha samples)."""
    k = max(1, int(alpha))
    c = np.cumsum(np.concatenate([np.zeros(k), x]))
    return (c[k:] - c[:-k]) / k


def mix_at(buf, x, start):
    s = int(round(start * SR))
    e = min(len(buf), s + len(x))
    if e > s:
        buf[s:e] += x[:e - s]
    return buf


# ---------------------------------------------------------------------------------------------
# Instruments

def bell(note, dur=0.6, amp=1.0):
    f = midi(note)
    n = ns(dur)
    x = tone(f, dur, (1.0, 0.0, 0.35, 0.0, 0.15)) * env_exp(n, dur * 0.35)
    x += 0.25 * tone(f * 2.76, dur) * env_exp(n, dur * 0.12)
    return amp * x


def pluck(note, dur=0.4, amp=1.0, bright=0.5):
    f = midi(note)
    n = ns(dur)
    harm = (1.0, 0.5 * bright, 0.33 * bright, 0.2 * bright * bright, 0.12 * bright * bright)
    return amp * tone(f, dur, harm) * env_exp(n, dur * 0.28) * env_adsr(n, 0.004, 0.0, 1.0, 0.02)


def marimba(note, dur=0.35, amp=1.0):
    f = midi(note)
    n = ns(dur)
    x = tone(f, dur, (1.0, 0.0, 0.0, 0.22)) * env_exp(n, 0.16)
    x += 0.3 * tone(f * 4.0, dur) * env_exp(n, 0.03)
    return amp * x * env_adsr(n, 0.002, 0.0, 1.0, 0.01)


def pad(notes, dur, amp=1.0):
    n = ns(dur)
    x = np.zeros(n)
    for k, note in enumerate(notes):
        f = midi(note)
        for det in (-0.004, 0.004):
            x += tone(f * (1 + det), dur, (1.0, 0.3, 0.12, 0.05), phase=k + det * 100)
    return amp * x / (2 * len(notes)) * env_adsr(n, dur * 0.25, 0.1, 0.8, dur * 0.3)


def bass(note, dur, amp=1.0):
    f = midi(note)
    n = ns(dur)
    return amp * tone(f, dur, (1.0, 0.35, 0.1)) * env_adsr(n, 0.005, 0.08, 0.7, 0.05)


def kick(amp=1.0):
    dur = 0.32
    n = ns(dur)
    return amp * np.sin(2 * np.pi * np.cumsum(sweep(140, 42, dur)) / SR) * env_exp(n, 0.09)


def snare(seed, amp=1.0):
    dur = 0.2
    n = ns(dur)
    body = tone(190, dur) * env_exp(n, 0.04)
    return amp * (0.6 * lowpass(noise(dur, seed), 2) * env_exp(n, 0.05) + 0.4 * body)


def hat(seed, amp=1.0, open_=False):
    dur = 0.12 if open_ else 0.05
    n = ns(dur)
    x = noise(dur, seed)
    x = x - lowpass(x, 3)
    return amp * x * env_exp(n, 0.03 if open_ else 0.012)


# ---------------------------------------------------------------------------------------------
# Music

def render_loop(events, length):
    """events: (start seconds, samples). Tails past the end wrap to the start."""
    total = length + int(3 * SR)
    buf = np.zeros(total)
    for start, x in events:
        mix_at(buf, x, start)
    loop = buf[:length].copy()
    tail = buf[length:]
    loop[:len(tail)] += tail[:length]
    return loop


CHORDS = {"C": [48, 52, 55], "Am": [45, 48, 52], "F": [41, 45, 48], "G": [43, 47, 50], "Em": [40, 43, 47],
          "Dm": [50, 53, 57], "E": [40, 44, 47]}


def menu_music():
    bpm = 96.0
    beat = 60.0 / bpm
    bars = ["C", "Am", "F", "G", "C", "Am", "Dm", "G", "F", "G", "Em", "Am", "F", "G", "C", "C"]
    # melody per bar: (beat offset, midi note, length in beats); a gentle tune over the chords
    tune = [
        [(0, 72, 1), (1, 74, 0.5), (1.5, 76, 1.5), (3, 79, 1)],
        [(0, 76, 1.5), (1.5, 74, 0.5), (2, 72, 2)],
        [(0, 69, 1), (1, 72, 1), (2, 77, 1.5), (3.5, 76, 0.5)],
        [(0, 74, 3), (3, 71, 1)],
        [(0, 72, 1), (1, 74, 0.5), (1.5, 76, 1.5), (3, 79, 1)],
        [(0, 81, 1.5), (1.5, 79, 0.5), (2, 76, 2)],
        [(0, 77, 1), (1, 76, 1), (2, 74, 1), (3, 72, 1)],
        [(0, 74, 4)],
        [(0, 72, 0.5), (0.5, 74, 0.5), (1, 77, 2), (3, 76, 1)],
        [(0, 74, 0.5), (0.5, 76, 0.5), (1, 79, 2), (3, 77, 1)],
        [(0, 76, 1), (1, 79, 1), (2, 83, 1), (3, 81, 1)],
        [(0, 79, 2), (2, 76, 2)],
        [(0, 77, 1), (1, 76, 1), (2, 74, 1), (3, 77, 1)],
        [(0, 76, 1), (1, 74, 1), (2, 71, 2)],
        [(0, 72, 4)],
        [(0, 67, 1), (1, 69, 1), (2, 71, 1), (3, 74, 1)],
    ]
    events = []
    for i, ch in enumerate(bars):
        t0 = i * 4 * beat
        notes = CHORDS[ch]
        events.append((t0, pad([n + 12 for n in notes], 4 * beat + 0.6, 0.5)))
        for b in range(4):
            events.append((t0 + b * beat, bass(notes[0] - 12 if b % 2 == 0 else notes[2] - 12, beat * 0.9, 0.55)))
            for k, n in enumerate(notes):  # soft arpeggio
                events.append((t0 + b * beat + k * beat / 3.0, marimba(n + 24, 0.3, 0.16)))
        for (off, note, ln) in tune[i]:
            events.append((t0 + off * beat, bell(note, max(0.5, ln * beat + 0.3), 0.42)))
    length = int(round(len(bars) * 4 * beat * SR))
    return render_loop(events, length)


def game_music():
    bpm = 120.0
    beat = 60.0 / bpm
    bars = ["F", "G", "Em", "Am", "F", "G", "C", "C", "Dm", "G", "Em", "Am", "F", "G", "C", "G"]
    riff = [(0, 0), (0.5, 2), (1, 4), (1.5, 2), (2, 0), (2.5, 4), (3, 7), (3.5, 4)]  # scale steps over the chord
    scale = [60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84]
    hook = [
        [(0, 72, 0.5), (0.5, 74, 0.5), (1, 77, 1), (2, 76, 0.5), (2.5, 74, 0.5), (3, 72, 1)],
        [(0, 74, 0.5), (0.5, 76, 0.5), (1, 79, 1), (2, 77, 0.5), (2.5, 76, 0.5), (3, 74, 1)],
        [(0, 76, 1), (1, 79, 1), (2, 83, 1.5), (3.5, 81, 0.5)],
        [(0, 81, 1), (1, 79, 0.5), (1.5, 76, 0.5), (2, 72, 2)],
    ]
    events = []
    seed = 10
    for i, ch in enumerate(bars):
        t0 = i * 4 * beat
        notes = CHORDS[ch]
        events.append((t0, pad([n + 12 for n in notes], 4 * beat + 0.3, 0.32)))
        for b in range(8):  # bouncy eighth-note bass
            n = notes[0] - 12 if b % 4 != 3 else notes[2] - 12
            events.append((t0 + b * beat / 2, bass(n, beat * 0.42, 0.5 if b % 2 == 0 else 0.35)))
        root = notes[0] + 24
        base = min(range(len(scale)), key=lambda k: abs(scale[k] - root))
        if i % 4 != 3:
            for (off, step) in riff:
                note = scale[min(len(scale) - 1, base + step)]
                events.append((t0 + off * beat, pluck(note, 0.28, 0.2, 0.7)))
        for (off, note, ln) in hook[i % 4] if i >= 4 else []:
            events.append((t0 + off * beat, marimba(note, max(0.3, ln * beat), 0.38)))
        for b in range(4):
            events.append((t0 + b * beat, kick(0.75 if b % 2 == 0 else 0.45)))
            if b % 2 == 1:
                seed += 1
                events.append((t0 + b * beat, snare(seed, 0.42)))
            for h in range(2):
                seed += 1
                events.append((t0 + b * beat + h * beat / 2, hat(seed, 0.16 if h else 0.1, open_=(h == 1 and b == 3))))
    length = int(round(len(bars) * 4 * beat * SR))
    return render_loop(events, length)


# ---------------------------------------------------------------------------------------------
# Effects

def fx_level_ok():
    buf = np.zeros(int(0.95 * SR))
    for k, n in enumerate((72, 76, 79, 84)):
        mix_at(buf, bell(n, 0.6, 0.7), k * 0.09)
    mix_at(buf, bell(88, 0.55, 0.35), 0.36)
    mix_at(buf, pluck(60, 0.5, 0.4), 0.0)
    return buf


def fx_level_end():
    buf = np.zeros(int(0.95 * SR))
    for k, n in enumerate((67, 66, 65)):
        d = 0.28 if k < 2 else 0.5
        f = midi(n) * np.ones(ns(d))
        if k == 2:
            f = f * (1 + 0.012 * np.sin(2 * np.pi * 6 * t_axis(d)))
        x = tone(f, d, (1.0, 0.6, 0.3, 0.15)) * env_adsr(ns(d), 0.02, 0.05, 0.7, 0.12)
        mix_at(buf, 0.6 * x, k * 0.26)
    return buf


def fx_bomb_bomb():
    dur = 0.85
    n = ns(dur)
    boom = np.sin(2 * np.pi * np.cumsum(sweep(110, 30, dur)) / SR) * env_exp(n, 0.25)
    crack = lowpass(noise(dur, 21), 6) * env_exp(n, 0.12)
    rumble = lowpass(noise(dur, 22), 40) * env_exp(n, 0.3) * 3
    return 0.9 * boom + 0.6 * crack + 0.5 * rumble


def fx_zap(f0, f1, dur, seed, second=None):
    n = ns(dur)
    f = sweep(f0, f1, dur)
    x = tone(f, dur, (1.0, 0.0, 0.3, 0.0, 0.1)) * env_adsr(n, 0.005, 0.05, 0.6, dur * 0.5)
    if second:
        x += 0.6 * tone(f * second, dur, (1.0, 0.2)) * env_adsr(n, 0.06, 0.05, 0.5, dur * 0.5)
    x += 0.15 * (noise(dur, seed) - lowpass(noise(dur, seed), 4)) * env_exp(n, 0.05)
    return x


def fx_match_but():
    buf = np.zeros(int(0.55 * SR))
    for k in range(8):
        note = (84, 88)[k % 2] + (k // 2)
        mix_at(buf, bell(note, 0.18, 0.45 - k * 0.03), k * 0.045)
    return buf


def fx_match_bomb():
    dur = 0.55
    n = ns(dur)
    thump = np.sin(2 * np.pi * np.cumsum(sweep(180, 60, dur)) / SR) * env_exp(n, 0.08)
    buf = 0.9 * thump
    for k, note in enumerate((79, 83, 86)):
        mix_at(buf, bell(note, 0.35, 0.25), 0.08 + k * 0.05)
    return buf


def fx_match_cir():
    dur = 0.8
    buf = np.zeros(ns(dur))
    for k, note in enumerate(range(72, 96, 2)):
        mix_at(buf, bell(note, 0.3, 0.3), k * 0.04)
    n = len(buf)
    shimmer = tone(sweep(600, 2400, dur), dur, (1.0,), vibrato=0.02, vib_rate=18) * env_adsr(n, 0.1, 0.1, 0.5, 0.4)
    return buf + 0.15 * shimmer


def fx_bonus_fly():
    dur = 0.85
    n = ns(dur)
    w = noise(dur, 31)
    whoosh = (lowpass(w, 3) - lowpass(w, 30)) * env_adsr(n, 0.25, 0.1, 0.6, 0.4)
    buf = 0.9 * whoosh
    for k, note in enumerate((84, 88, 91, 96)):
        mix_at(buf, bell(note, 0.3, 0.3), 0.3 + k * 0.08)
    return buf


def fx_collision():
    dur = 0.26
    n = ns(dur)
    f = sweep(620, 380, dur)
    pop = tone(f, dur, (1.0, 0.25)) * env_exp(n, 0.05) * env_adsr(n, 0.002, 0.0, 1.0, 0.03)
    click = (noise(dur, 41) - lowpass(noise(dur, 41), 3)) * env_exp(n, 0.006)
    return pop + 0.3 * click + 0.4 * marimba(84, dur, 1.0)


def fx_al_go():
    dur = 0.22
    n = ns(dur)
    w = noise(dur, 51)
    swish = (lowpass(w, 2) - lowpass(w, 14)) * env_adsr(n, 0.05, 0.03, 0.5, 0.12)
    return 0.9 * swish + 0.5 * marimba(79, dur, 1.0) * env_adsr(n, 0.06, 0.0, 1.0, 0.05)


def fx_mismatch():
    buf = np.zeros(int(0.34 * SR))
    for k, note in enumerate((55, 52)):
        d = 0.14
        x = tone(midi(note), d, (1.0, 0.5, 0.25)) * env_adsr(ns(d), 0.005, 0.03, 0.7, 0.06)
        mix_at(buf, 0.7 * x, k * 0.15)
    return buf


def fx_bomb_1():
    dur = 0.6
    n = ns(dur)
    boom = np.sin(2 * np.pi * np.cumsum(sweep(150, 45, dur)) / SR) * env_exp(n, 0.14)
    crack = lowpass(noise(dur, 61), 4) * env_exp(n, 0.07)
    return 0.9 * boom + 0.6 * crack


EFFECTS = {
    "level_ok": fx_level_ok,
    "level_end": fx_level_end,
    "bomb_bomb": fx_bomb_bomb,
    "bomb_arr": lambda: fx_zap(400, 1700, 0.38, 11),
    "match_but": fx_match_but,
    "match_arr": lambda: fx_zap(500, 1500, 0.36, 12, second=1.5),
    "match_bomb": fx_match_bomb,
    "match_cir": fx_match_cir,
    "bonus_fly": fx_bonus_fly,
    "collision": fx_collision,
    "al_go": fx_al_go,
    "mismatch": fx_mismatch,
    "bomb_1": fx_bomb_1,
}


# Sounds of the game's own feel, beyond the thirteen effects: a button click, the chime of a goal
# piece reaching its counter, and one note per cascade step, each a step higher (a major
# pentatonic run from C5), so a long cascade climbs.
CASCADE_NOTES = (72, 74, 76, 79, 81, 84)


def fx_click():
    dur = 0.12
    n = ns(dur)
    tock = tone(midi(79), dur, (1.0, 0.0, 0.18)) * env_exp(n, 0.018) * env_adsr(n, 0.001, 0.0, 1.0, 0.02)
    w = noise(dur, 71)
    tick = (lowpass(w, 2) - lowpass(w, 8)) * env_exp(n, 0.004)
    return tock + 0.35 * tick


def fx_goal_chime():
    buf = np.zeros(int(0.5 * SR))
    mix_at(buf, bell(91, 0.45, 0.6), 0.0)
    mix_at(buf, bell(96, 0.4, 0.45), 0.07)
    mix_at(buf, marimba(84, 0.3, 0.35), 0.0)
    return buf


def fx_cascade(step):
    note = CASCADE_NOTES[step - 1]
    buf = np.zeros(int(0.42 * SR))
    mix_at(buf, marimba(note, 0.35, 0.9), 0.0)
    mix_at(buf, bell(note + 12, 0.38, 0.35), 0.02)
    mix_at(buf, pluck(note + 7, 0.3, 0.25, 0.3), 0.05)
    return buf


FEEL_EFFECTS = {"click": fx_click, "goal_chime": fx_goal_chime}
for _step in range(1, len(CASCADE_NOTES) + 1):
    FEEL_EFFECTS["cascade_%d" % _step] = (lambda k: lambda: fx_cascade(k))(_step)


# ---------------------------------------------------------------------------------------------
# Levels and files

def sounding_rms(x):
    """RMS over the 20 ms blocks that are within 40 dB of the loudest one."""
    blk = int(0.02 * SR)
    m = len(x) // blk
    if m == 0:
        return float(np.sqrt(np.mean(x * x)))
    e = np.sqrt(np.mean(x[:m * blk].reshape(m, blk) ** 2, axis=1))
    keep = e[e > e.max() * 0.01]
    return float(np.sqrt(np.mean(keep ** 2)))


def level(x, rms_db, fade=True):
    x = x - np.mean(x)
    if fade:
        a, r = int(0.002 * SR), int(0.01 * SR)
        x[:a] *= np.linspace(0, 1, a)
        x[-r:] *= np.linspace(1, 0, r)
    target = 10 ** (rms_db / 20.0)
    for _ in range(3):
        x = x * (target / max(sounding_rms(x), 1e-9))
        x = PEAK * np.tanh(x / PEAK)  # a soft limiter for the peaks
    return x


def write_wav(path, x):
    data = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2").tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data)


def encode(x, out_asset, bitrate, wav_dir=None):
    out = os.path.join(ASSETS, out_asset)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(wav_dir or tmp, os.path.basename(out_asset)[:-4] + ".wav")
        write_wav(wav, x)
        subprocess.run(LAME + ["-b", str(bitrate), wav, out], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--wav", default=None, help="also keep the WAV renders in this folder")
    a = ap.parse_args()
    if a.wav:
        os.makedirs(a.wav, exist_ok=True)
    for name, fn in list(EFFECTS.items()) + list(FEEL_EFFECTS.items()):
        x = level(fn(), EFFECT_RMS_DB)
        assert len(x) < SR, name
        encode(x, "sound/%s.mp3" % name, 96, a.wav)
    for name, fn in (("MenuMusic", menu_music), ("GamePlay", game_music)):
        x = level(fn(), MUSIC_RMS_DB, fade=False)
        encode(x, "sound/%s.mp3" % name, 112, a.wav)
    print("gen_sounds: %d effects and 2 music loops in assets/sound" % (len(EFFECTS) + len(FEEL_EFFECTS)))


if __name__ == "__main__":
    main()
