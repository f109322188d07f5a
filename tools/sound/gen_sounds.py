#!/usr/bin/env python3
"""Generate every Fruitglass sound effect as 16-bit mono 44.1 kHz WAV.

Run from anywhere:  python3 tools/sound/gen_sounds.py
Writes assets/sounds/*.wav and assets/catalog/sounds.json.  Output is fully
deterministic (noise comes from a seeded generator), so re-running produces
byte-identical files.

Only the Python standard library is used: each sound is built from small
synthesis helpers (sine/additive tones, envelopes, filtered noise) that add
into a float buffer, which is then faded, normalised and written.
"""

import json
import math
import os
import random
import struct
import wave

RATE = 44100
PEAK_DBFS = -3.0
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SOUND_DIR = os.path.join(ROOT, "assets", "sounds")
CATALOG = os.path.join(ROOT, "assets", "catalog", "sounds.json")

# Channel order used by the game: index in this list == sound channel id.
ORDER = ["before_lost", "button", "countdown", "fruit_up",
         "glass_full", "lost", "win"]

TAU = 2.0 * math.pi


# --------------------------------------------------------------------------
# small synthesis helpers
# --------------------------------------------------------------------------

def buffer(seconds):
    return [0.0] * int(round(seconds * RATE))


def note_hz(name):
    """'A4' -> 440.0; supports sharps ('C#5') and flats ('Bb3')."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        semis += 1
        rest = rest[1:]
    elif rest[0] == "b":
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def adsr(t, length, attack, release, hold_level=1.0):
    """Linear attack, flat hold, exponential-ish release ending at zero."""
    if t < 0 or t >= length:
        return 0.0
    if t < attack:
        return t / attack
    if t > length - release:
        x = (length - t) / release
        return hold_level * x * x
    return hold_level


def perc(t, attack, decay):
    """Percussive envelope: fast linear attack then exponential decay."""
    if t < 0:
        return 0.0
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def add_tone(buf, start, length, freq, amp=1.0, partials=((1, 1.0),),
             env=None, vibrato=(0.0, 0.0), glide=None):
    """Additive tone.  `partials` is ((multiple, gain), ...).  `env(t)`
    returns amplitude for local time t.  `glide(t)` may return a frequency
    multiplier for pitch sweeps.  Phase is integrated so sweeps stay smooth."""
    s0 = int(start * RATE)
    n = int(length * RATE)
    phase = 0.0
    vib_rate, vib_depth = vibrato
    for i in range(n):
        idx = s0 + i
        if idx >= len(buf):
            break
        t = i / RATE
        f = freq
        if glide is not None:
            f *= glide(t)
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(TAU * vib_rate * t)
        phase += TAU * f / RATE
        e = env(t) if env else 1.0
        if e == 0.0:
            continue
        v = 0.0
        for mult, gain in partials:
            v += gain * math.sin(phase * mult)
        buf[idx] += amp * e * v


def add_noise_burst(buf, start, length, amp, decay, rng, lowpass=0.3):
    """Short filtered noise click (one-pole low-pass, exponential decay)."""
    s0 = int(start * RATE)
    n = int(length * RATE)
    y = 0.0
    for i in range(n):
        idx = s0 + i
        if idx >= len(buf):
            break
        t = i / RATE
        y += lowpass * (rng.uniform(-1.0, 1.0) - y)
        buf[idx] += amp * y * math.exp(-t / decay)


def bell(start, length, freq, amp):
    """Helper returning arguments for a bright bell-ish chime tone."""
    return dict(start=start, length=length, freq=freq, amp=amp,
                partials=((1, 1.0), (2.0, 0.35), (3.0, 0.18), (4.2, 0.08)),
                env=lambda t: perc(t, 0.004, 0.16) * adsr(t, length, 0.001, 0.05))


def brass_partials(n=8, rolloff=1.25):
    return tuple((k, 1.0 / (k ** rolloff)) for k in range(1, n + 1))


# --------------------------------------------------------------------------
# finishing: fades, normalisation, writing
# --------------------------------------------------------------------------

def fade(buf, fade_in=0.003, fade_out=0.01):
    n_in = int(fade_in * RATE)
    n_out = int(fade_out * RATE)
    for i in range(min(n_in, len(buf))):
        buf[i] *= i / n_in
    for i in range(min(n_out, len(buf))):
        buf[len(buf) - 1 - i] *= i / n_out
    return buf


def normalise(buf, peak_dbfs=PEAK_DBFS):
    peak = max(abs(v) for v in buf) or 1.0
    target = 10.0 ** (peak_dbfs / 20.0)
    g = target / peak
    return [v * g for v in buf]


def write_wav(name, buf):
    path = os.path.join(SOUND_DIR, name + ".wav")
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                      for v in buf)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return path


# --------------------------------------------------------------------------
# the sounds
# --------------------------------------------------------------------------

def snd_before_lost():
    """Tense warning pulse, exactly 1.0 s, loops seamlessly.

    Every component has a whole number of cycles in one second (integer Hz)
    and the pulse envelope has a 0.5 s period that is zero at the loop
    point, so sample 0 is 0.0 and the sample after the last one would be
    0.0 again: the loop joins on a zero crossing with matching slope."""
    n = RATE  # 1.0 s
    buf = [0.0] * n
    for i in range(n):
        t = i / RATE
        # two heart-beat like throbs per half second ("ba-dum"), period 0.5 s
        local = t % 0.5
        e1 = math.sin(math.pi * min(1.0, local / 0.16)) ** 2 if local < 0.16 else 0.0
        e2 = 0.0
        if 0.18 <= local < 0.34:
            e2 = 0.7 * math.sin(math.pi * (local - 0.18) / 0.16) ** 2
        env = e1 + e2
        low = (math.sin(TAU * 110 * t) + 0.5 * math.sin(TAU * 220 * t)
               + 0.25 * math.sin(TAU * 330 * t))
        # a thin, slightly dissonant high tone that swells with the throb
        high = 0.18 * (math.sin(TAU * 622 * t) + math.sin(TAU * 659 * t))
        buf[i] = env * (low + high)
    return normalise(buf)  # no fades: the envelope already starts/ends at 0


def snd_button():
    """Soft pop: quick downward sine sweep with a tiny noise transient."""
    buf = buffer(0.08)
    rng = random.Random(11)
    add_tone(buf, 0.0, 0.08, 620.0, amp=1.0,
             partials=((1, 1.0), (2, 0.15)),
             env=lambda t: perc(t, 0.002, 0.018),
             glide=lambda t: 1.0 + 0.9 * math.exp(-t / 0.01))
    add_noise_burst(buf, 0.0, 0.012, 0.25, 0.003, rng, lowpass=0.5)
    return normalise(fade(buf, 0.001, 0.01))


def snd_countdown():
    """The last ten seconds: a clock that ticks once a second for 10 s, so it
    runs until the save-me warning takes over.  Each second is a tick-tock
    (a wooden click on the second, a lower one half a second later) with a
    faint beep on the tick; the beep rises and the last three seconds tick
    twice as fast, so the player hears time running out."""
    length = 10.0
    buf = buffer(length)
    rng = random.Random(22)
    clicks = []
    for second in range(10):
        step = 0.25 if second >= 7 else 0.5
        k = 0
        while k * step < 1.0 - 1e-9:
            clicks.append((second + k * step, k % 2 == 0, second))
            k += 1
    for start, hi, second in clicks:
        f = 1850.0 if hi else 1400.0
        add_tone(buf, start, 0.06, f, amp=0.8,
                 partials=((1, 1.0), (2.7, 0.3)),
                 env=lambda t: perc(t, 0.0008, 0.012))
        add_noise_burst(buf, start, 0.02, 0.35, 0.004, rng, lowpass=0.6)
        if hi:
            beep = 880.0 * 2.0 ** (second / 24.0)
            add_tone(buf, start, 0.12, beep, amp=0.22 + 0.02 * second,
                     partials=((1, 1.0), (2, 0.2)),
                     env=lambda t: adsr(t, 0.12, 0.004, 0.06))
    return normalise(fade(buf, 0.001, 0.02))


def snd_fruit_up():
    """Short rising 'bloop' ~0.15 s."""
    length = 0.15
    buf = buffer(length)
    add_tone(buf, 0.0, length, 320.0, amp=1.0,
             partials=((1, 1.0), (2, 0.22), (3, 0.06)),
             env=lambda t: adsr(t, length, 0.006, 0.06) * (0.6 + 0.4 * math.sin(math.pi * t / length)),
             glide=lambda t: 1.0 + 1.7 * (t / length) ** 1.4)
    return normalise(fade(buf, 0.002, 0.01))


def snd_glass_full():
    """Bright rising chime arpeggio C6 E6 G6 C7, ~0.6 s."""
    length = 0.6
    buf = buffer(length)
    notes = ["C6", "E6", "G6", "C7"]
    for i, nm in enumerate(notes):
        start = i * 0.07
        dur = length - start
        args = bell(start, dur, note_hz(nm), 0.55 + 0.1 * i)
        add_tone(buf, **args)
    # sparkly shimmer on top
    add_tone(buf, 0.21, 0.39, note_hz("G7"), amp=0.12,
             env=lambda t: perc(t, 0.01, 0.12) * adsr(t, 0.39, 0.001, 0.05))
    return normalise(fade(buf, 0.002, 0.03))


def snd_lost():
    """Descending 'wah wah wah waaah' brass phrase ~1.2 s."""
    length = 1.2
    buf = buffer(length)
    phrase = [("G3", 0.00, 0.26), ("F#3", 0.26, 0.26), ("F3", 0.52, 0.26),
              ("E3", 0.78, 0.42)]
    for i, (nm, start, dur) in enumerate(phrase):
        last = i == len(phrase) - 1

        def env(t, dur=dur):
            # "wah": the note swells then sags, like a plunger mute opening
            return adsr(t, dur, 0.03, 0.08 if not dur > 0.3 else 0.2) * (
                0.55 + 0.45 * math.sin(math.pi * min(1.0, t / max(0.05, dur * 0.8))))

        add_tone(buf, start, dur, note_hz(nm), amp=0.9,
                 partials=brass_partials(9, 1.35), env=env,
                 vibrato=(5.5, 0.012 if last else 0.0),
                 glide=(lambda t: 1.0 - 0.03 * t) if last else None)
    return normalise(fade(buf, 0.003, 0.04))


def snd_win():
    """Cheerful fanfare ~1.5 s: quick triplet pickup into a held major chord
    with a bell sparkle on top."""
    length = 1.5
    buf = buffer(length)
    brass = brass_partials(7, 1.5)
    pickup = [("G4", 0.00, 0.12), ("G4", 0.13, 0.12), ("G4", 0.26, 0.12),
              ("C5", 0.40, 0.22), ("E5", 0.63, 0.16)]
    for nm, start, dur in pickup:
        add_tone(buf, start, dur, note_hz(nm), amp=0.7, partials=brass,
                 env=lambda t, d=dur: adsr(t, d, 0.01, 0.04))
    hold_start = 0.80
    hold = length - hold_start
    for nm, gain in (("C5", 0.5), ("E5", 0.45), ("G5", 0.55), ("C6", 0.35)):
        add_tone(buf, hold_start, hold, note_hz(nm), amp=gain, partials=brass,
                 env=lambda t: adsr(t, hold, 0.015, 0.35),
                 vibrato=(6.0, 0.004))
    for i, nm in enumerate(["C7", "E7", "G7"]):
        add_tone(buf, **bell(hold_start + 0.05 * i, 0.5, note_hz(nm), 0.12))
    return normalise(fade(buf, 0.003, 0.05))


SOUNDS = {
    "before_lost": snd_before_lost,
    "button": snd_button,
    "countdown": snd_countdown,
    "fruit_up": snd_fruit_up,
    "glass_full": snd_glass_full,
    "lost": snd_lost,
    "win": snd_win,
}


def main():
    os.makedirs(SOUND_DIR, exist_ok=True)
    os.makedirs(os.path.dirname(CATALOG), exist_ok=True)
    catalog = {"sounds": {}}
    for name in ORDER:
        buf = SOUNDS[name]()
        path = write_wav(name, buf)
        catalog["sounds"][name] = "sounds/" + name + ".wav"
        print("%-12s %6.3f s  %7d bytes" % (name, len(buf) / RATE, os.path.getsize(path)))
    with open(CATALOG, "w") as f:
        json.dump(catalog, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
