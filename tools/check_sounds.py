#!/usr/bin/python3
"""Decodes every MP3 under assets/sound/ with libmpg123 (the decoder SDL_mixer uses here, with
its gapless mode) and checks what the game relies on: the file decodes, effects last under a
second, effects are loudness-matched (sounding RMS within 1.5 dB of each other), nothing clips,
and each music loop joins seamlessly (the step from its last sample to its first is no larger
than the steps in the 50 ms around the join).

Usage: tools/check_sounds.py [-v]
"""
import ctypes
import ctypes.util
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue  # noqa: E402
from pebart import ASSETS  # noqa: E402

MPG123_ENC_SIGNED_16 = 0xD0


def decode(path):
    lib = ctypes.CDLL(ctypes.util.find_library("mpg123") or "libmpg123.so.0")
    lib.mpg123_new.restype = ctypes.c_void_p
    lib.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    for fn in ("mpg123_open", "mpg123_read", "mpg123_getformat", "mpg123_format_none", "mpg123_format",
               "mpg123_close", "mpg123_delete"):
        getattr(lib, fn).restype = ctypes.c_int
    lib.mpg123_init()
    err = ctypes.c_int(0)
    h = ctypes.c_void_p(lib.mpg123_new(None, ctypes.byref(err)))
    lib.mpg123_format_none(h)
    lib.mpg123_format(h, ctypes.c_long(44100), ctypes.c_int(1 | 2), ctypes.c_int(MPG123_ENC_SIGNED_16))
    if lib.mpg123_open(h, path.encode()) != 0:
        raise RuntimeError("cannot open %s" % path)
    rate, ch, enc = ctypes.c_long(), ctypes.c_int(), ctypes.c_int()
    lib.mpg123_getformat(h, ctypes.byref(rate), ctypes.byref(ch), ctypes.byref(enc))
    chunks = []
    buf = ctypes.create_string_buffer(65536)
    done = ctypes.c_size_t(0)
    while True:
        r = lib.mpg123_read(h, buf, ctypes.c_size_t(len(buf)), ctypes.byref(done))
        if done.value:
            chunks.append(buf.raw[:done.value])
        if r != 0 or done.value == 0:
            break
    lib.mpg123_close(h)
    lib.mpg123_delete(h)
    x = np.frombuffer(b"".join(chunks), dtype="<i2").astype(np.float64) / 32768.0
    if ch.value == 2:
        x = x.reshape(-1, 2).mean(axis=1)
    return x, rate.value


def sounding_rms_db(x, sr):
    blk = int(0.02 * sr)
    m = len(x) // blk
    e = np.sqrt(np.mean(x[:m * blk].reshape(m, blk) ** 2, axis=1))
    keep = e[e > e.max() * 0.01]
    return 20 * np.log10(np.sqrt(np.mean(keep ** 2)))


def main(argv):
    verbose = "-v" in argv
    problems = []
    levels = {}
    for asset in catalogue.SOUND_EFFECTS + catalogue.FEEL_SOUNDS + catalogue.MUSIC:
        path = os.path.join(ASSETS, asset)
        if not os.path.isfile(path):
            problems.append("%s: missing" % asset)
            continue
        try:
            x, sr = decode(path)
        except Exception as e:  # noqa: BLE001 - report any decoder failure
            problems.append("%s: does not decode (%s)" % (asset, e))
            continue
        dur = len(x) / float(sr)
        peak = 20 * np.log10(max(np.max(np.abs(x)), 1e-9))
        rms = sounding_rms_db(x, sr)
        line = "%-24s %6.3f s  peak %6.1f dBFS  rms %6.1f dB" % (asset, dur, peak, rms)
        if peak > -0.1:
            problems.append("%s: clips (peak %.2f dBFS)" % (asset, peak))
        if asset in catalogue.SOUND_EFFECTS or asset in catalogue.FEEL_SOUNDS:
            levels[asset] = rms
            if dur >= 1.0:
                problems.append("%s: %.3f s, an effect must be under a second" % (asset, dur))
        else:
            # the join, seen as 50 ms before and after it: its step must look like its neighbours'
            w = int(0.05 * sr)
            around = np.abs(np.diff(np.concatenate([x[-w:], x[:w]])))
            seam = around[w - 1]
            limit = max(np.max(around[:w - 1]), np.max(around[w:]))
            line += "  seam step %.4f (largest step near it %.4f)" % (seam, limit)
            if seam > limit:
                problems.append("%s: the loop jumps by %.4f where it joins" % (asset, seam))
        if verbose:
            print(line)
    if levels:
        spread = max(levels.values()) - min(levels.values())
        if verbose:
            print("effects loudness spread: %.2f dB" % spread)
        if spread > 1.5:
            problems.append("effects differ in loudness by %.2f dB" % spread)
    for p in problems:
        print(p)
    print("check_sounds: %d files, %d problems" % (len(catalogue.SOUND_EFFECTS) + len(catalogue.FEEL_SOUNDS) + len(catalogue.MUSIC), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
