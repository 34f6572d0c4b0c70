#!/usr/bin/env python3
"""Synthesises the game's sound effects and background music into content/Sounds/ (mono, 16-bit,
22050 Hz). Run from the repository root; the WAV files are committed and the output is the same on
every run (fixed seed); --check lists the files that differ and fails. File names: Sounds/<SoundType>_<n>.wav, Sounds/Music/BGM_<n>.wav.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
OUT = "content/Sounds"


def envelope(n, attack, decay_rate):
    """Linear attack over `attack` seconds, then exponential decay."""
    t = n / RATE
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) * decay_rate)


def noise_filtered(rng, length, cutoff):
    """One-pole low-passed white noise; cutoff in 0..1 (1 = unfiltered)."""
    out, y = [], 0.0
    for _ in range(length):
        y += cutoff * (rng.uniform(-1, 1) - y)
        out.append(y)
    return out


def normalise(samples, peak=0.8):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def kick_normal(rng, variant):
    length = int(RATE * 0.18)
    base = 140 + 25 * variant
    thump = noise_filtered(rng, length, 0.25)
    phase, out = 0.0, []
    for n in range(length):
        t = n / RATE
        freq = base * math.exp(-t * 18) + 45
        phase += 2 * math.pi * freq / RATE
        out.append((math.sin(phase) * 0.9 + thump[n] * 0.5) * envelope(n, 0.002, 22))
    return out


def kick_door(rng, variant):
    length = int(RATE * 0.35)
    crack = noise_filtered(rng, length, 0.6)
    body = noise_filtered(rng, length, 0.08)
    phase, out = 0.0, []
    for n in range(length):
        t = n / RATE
        phase += 2 * math.pi * (95 + 15 * variant) / RATE
        wood = math.sin(phase) * math.exp(-t * 9) + 0.4 * math.sin(phase * 2.7) * math.exp(-t * 14)
        out.append(wood * 0.8 + crack[n] * math.exp(-t * 40) * 0.7 + body[n] * math.exp(-t * 8) * 0.6)
    return out


def enemy_die(rng, variant):
    # A short descending groan over a punchy hit.
    length = int(RATE * 0.45)
    hit = noise_filtered(rng, length, 0.4)
    phase, out = 0.0, []
    start = 320 + 60 * variant
    for n in range(length):
        t = n / RATE
        freq = start * math.exp(-t * 2.2)
        phase += 2 * math.pi * freq / RATE
        voice = (math.sin(phase) + 0.35 * math.sin(phase * 2) + 0.2 * math.sin(phase * 3)) * 0.5
        voice *= envelope(n, 0.02, 4.5) * (1 + 0.15 * math.sin(2 * math.pi * 22 * t))
        out.append(voice + hit[n] * math.exp(-t * 35) * 0.8)
    return out


def crumble(rng, variant, cutoff, decay, grains, pitch):
    length = int(RATE * (0.5 + 0.08 * variant))
    out = [0.0] * length
    base = noise_filtered(rng, length, cutoff)
    for n in range(length):
        out[n] = base[n] * envelope(n, 0.003, decay) * 0.5
    for _ in range(grains):
        at = rng.randrange(0, int(length * 0.7))
        freq = pitch * rng.uniform(0.7, 1.4)
        size = int(RATE * rng.uniform(0.02, 0.06))
        for k in range(min(size, length - at)):
            out[at + k] += math.sin(2 * math.pi * freq * k / RATE) * math.exp(-k / (size / 4)) * 0.4
    return out


def crumble_wood(rng, variant):
    return crumble(rng, variant, 0.15, 7, 14, 260)


def crumble_pot(rng, variant):
    return crumble(rng, variant, 0.5, 9, 22, 1800)


def crumble_wall(rng, variant):
    return crumble(rng, variant, 0.06, 4, 18, 120)


def fall_water(rng, variant):
    length = int(RATE * 0.6)
    hiss = noise_filtered(rng, length, 0.35)
    out = []
    bubbles = [(rng.uniform(0.05, 0.4), rng.uniform(500, 1100) + 80 * variant) for _ in range(6)]
    for n in range(length):
        t = n / RATE
        s = hiss[n] * envelope(n, 0.01, 6) * 0.6
        for at, freq in bubbles:
            if t >= at:
                dt = t - at
                s += math.sin(2 * math.pi * freq * dt * (1 + dt * 3)) * math.exp(-dt * 30) * 0.25
        out.append(s)
    return out


def bomb_explode(rng, variant):
    length = int(RATE * (1.0 + 0.15 * variant))
    rumble = noise_filtered(rng, length, 0.04)
    blast = noise_filtered(rng, length, 0.5)
    phase, out = 0.0, []
    for n in range(length):
        t = n / RATE
        phase += 2 * math.pi * (60 * math.exp(-t * 3) + 30) / RATE
        out.append(rumble[n] * 3 * envelope(n, 0.005, 3) + blast[n] * math.exp(-t * 12) * 0.8 +
                   math.sin(phase) * envelope(n, 0.003, 5) * 0.7)
    return out


def music(rng, variant):
    """A light looping tune: bass, chords and a seeded melody over 4 bars at 120 bpm."""
    bpm = 120
    beat = 60 / bpm
    bars = 4
    length = int(RATE * beat * 4 * bars)
    roots = [[57, 53, 48, 55], [60, 57, 53, 55]][variant % 2]  # midi notes per two bars
    scale = [0, 2, 4, 7, 9, 12]
    out = [0.0] * length

    def note(start, dur, midi, amp, shape):
        freq = 440 * 2 ** ((midi - 69) / 12)
        a, b = int(start * RATE), min(length, int((start + dur) * RATE))
        for n in range(a, b):
            t = (n - a) / RATE
            env = min(1.0, t / 0.01) * math.exp(-t * 3 / dur)
            ph = 2 * math.pi * freq * t
            wave_value = math.sin(ph) if shape == "sine" else (2 / math.pi) * math.asin(math.sin(ph))
            out[n] += wave_value * env * amp

    for bar in range(bars):
        root = roots[bar % len(roots)]
        t0 = bar * 4 * beat
        for b in range(4):
            note(t0 + b * beat, beat * 0.9, root - 12, 0.35, "tri")
        for off in (0, 4, 7):
            note(t0, beat * 3.8, root + off, 0.08, "sine")
        for step in range(8):
            if rng.random() < 0.7:
                midi = root + 12 + rng.choice(scale)
                note(t0 + step * beat / 2, beat / 2 * 0.9, midi, 0.15, "tri")
    return out


EFFECTS = {
    "Kick_Normal": (kick_normal, 3),
    "Kick_Door": (kick_door, 2),
    "Enemy_Die": (enemy_die, 3),
    "Crumble_Wood": (crumble_wood, 2),
    "Crumble_Pot": (crumble_pot, 2),
    "Crumble_Wall": (crumble_wall, 2),
    "Fall_Water": (fall_water, 2),
    "Bomb_Explode": (bomb_explode, 2),
}


# With --check nothing is written: sounds whose samples differ from what this script makes are listed.
CHECK = "--check" in sys.argv
STALE = []


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    if CHECK:
        try:
            with wave.open(path, "rb") as existing:
                same = (existing.getnchannels(), existing.getsampwidth(), existing.getframerate()) == (1, 2, RATE) \
                    and existing.readframes(existing.getnframes()) == frames
        except (OSError, wave.Error, EOFError):
            same = False
        if not same:
            STALE.append(path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    rng = random.Random(15)
    for name, (make, count) in EFFECTS.items():
        for variant in range(count):
            write_wav("%s/%s_%d.wav" % (OUT, name, variant + 1), normalise(make(rng, variant)))
    write_wav("%s/Music/BGM_1.wav" % OUT, normalise(music(rng, 0), 0.5))
    for path in STALE:
        print("%s differs from what tools/make_sounds.py makes; regenerate it" % path)
    return 1 if STALE else 0


if __name__ == "__main__":
    sys.exit(main())
