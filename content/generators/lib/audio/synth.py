"""A small synthesiser. A sound is a list of samples between -1 and 1; every function returns a new one."""
import math
import random
import sys
import wave
from array import array
from operator import add

RATE = 32000
TAU = 2 * math.pi
_SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
_TABLE_SIZE = 1024


def frames(seconds):
    return round(seconds * RATE)


def note_number(name):
    """'A4' is 69; '#' raises a note and 'b' lowers it."""
    return _SEMITONES[name[0]] + name.count("#") - name.count("b") + 12 * (int(name[-1]) + 1)


def hertz(note):
    return 440 * 2 ** (((note_number(note) if isinstance(note, str) else note) - 69) / 12)


def waveform(*harmonics):
    """One cycle of a wave with these harmonic strengths."""
    scale = 1 / sum(map(abs, harmonics))
    return [
        scale * sum(h * math.sin(TAU * (k + 1) * i / _TABLE_SIZE) for k, h in enumerate(harmonics))
        for i in range(_TABLE_SIZE)
    ]


SINE = waveform(1)
ROUND = waveform(1, 0.35, 0.12)
HOLLOW = waveform(1, 0, 0.3, 0, 0.12, 0, 0.05)
REED = waveform(1, 0.7, 0.55, 0.3, 0.22, 0.12, 0.08, 0.04)


def tone(pitch, seconds, shape=SINE, glide_to=None, vibrato=0.0):
    count = frames(seconds)
    step = pitch * _TABLE_SIZE / RATE
    if glide_to is None and not vibrato:
        return [shape[int(i * step) % _TABLE_SIZE] for i in range(count)]
    growth = ((glide_to or pitch) / pitch) ** (1 / count)
    samples, phase = [], 0.0
    for i in range(count):
        samples.append(shape[int(phase) % _TABLE_SIZE])
        phase += step * (1 + vibrato * math.sin(TAU * 5.5 * i / RATE))
        step *= growth
    return samples


def noise(seconds, pitch, glide_to=None, damping=1.0):
    """White noise through a band-pass filter; less damping makes it whistle."""
    count = frames(seconds)
    source = random.Random(count)
    tuning = 2 * math.sin(math.pi * min(pitch, RATE / 7) / RATE)
    growth = (min(glide_to or pitch, RATE / 7) / min(pitch, RATE / 7)) ** (1 / count)
    samples, low, band = [], 0.0, 0.0
    for _ in range(count):
        low += tuning * band
        band += tuning * (source.uniform(-1, 1) - low - damping * band)
        samples.append(band)
        tuning *= growth
    return normalised(samples, 1)


def swell(sound, attack, release):
    """Fades in and out linearly."""
    rise, fall, count = max(1, frames(attack)), max(1, frames(release)), len(sound)
    return [s * min(1, i / rise, (count - 1 - i) / fall) for i, s in enumerate(sound)]


def struck(sound, steepness=5.0, attack=0.003):
    """Starts at once and dies away over the sound's length."""
    rate = -steepness / len(sound)
    return swell([s * math.exp(rate * i) for i, s in enumerate(sound)], attack, 0.015)


def gain(sound, factor):
    return [s * factor for s in sound]


def normalised(sound, peak):
    return gain(sound, peak / max(map(abs, sound)))


def place(track, sound, seconds):
    """Adds the sound to the track at a time, lengthening the track as needed."""
    start = frames(seconds)
    end = start + len(sound)
    track.extend([0.0] * (end - len(track)))
    track[start:end] = map(add, track[start:end], sound)


def mix(*layers):
    """Each layer is (start in seconds, gain, sound)."""
    track = []
    for seconds, factor, sound in layers:
        place(track, gain(sound, factor), seconds)
    return track


def room(sound, wetness=0.2):
    """Adds early reflections and a short tail."""
    track = list(sound)
    for order, delay in enumerate((0.043, 0.097, 0.163, 0.251, 0.367)):
        place(track, gain(sound, wetness * (-0.68) ** order), delay)
    return track


def write_wave(path, sound):
    samples = array("h", [round(32767 * s) for s in sound])
    if sys.byteorder == "big":
        samples.byteswap()
    with wave.open(str(path), "wb") as file:
        file.setparams((1, 2, RATE, 0, "NONE", ""))
        file.writeframes(samples.tobytes())
