"""Pitched instruments, each a function of a note and its length in seconds, and the drums."""
from functools import cache

from lib.audio.synth import HOLLOW, REED, ROUND, hertz, mix, noise, struck, swell, tone


def _partials(note, seconds, *partials):
    """A struck body: each partial is (frequency ratio, gain, share of the length)."""
    return mix(*((0, level, struck(tone(hertz(note) * ratio, seconds * share))) for ratio, level, share in partials))


@cache
def bell(note, seconds=0.6):
    return _partials(note, seconds + 0.5, (1, 0.75, 1), (2, 0.2, 0.6), (4.07, 0.08, 0.25))


@cache
def marimba(note, seconds=0.2):
    return _partials(note, min(seconds, 0.3) + 0.25, (1, 0.9, 1), (4, 0.18, 0.2))


@cache
def lute(note, seconds=0.3):
    return _partials(note, seconds + 0.35, (1, 0.6, 1), (2, 0.3, 0.7), (3, 0.2, 0.45), (5, 0.08, 0.2))


@cache
def flute(note, seconds):
    return swell(tone(hertz(note), seconds + 0.04, ROUND, vibrato=0.004), 0.035, 0.1)


@cache
def clarinet(note, seconds):
    return swell(tone(hertz(note), seconds + 0.02, HOLLOW, vibrato=0.003), 0.03, 0.09)


@cache
def horn(note, seconds):
    pair = mix((0, 0.65, tone(hertz(note), seconds + 0.03, REED)), (0, 0.4, tone(hertz(note) * 1.004, seconds, ROUND)))
    return swell(pair, 0.03, 0.08)


@cache
def strings(note, seconds):
    pair = mix(*((0, 0.5, tone(hertz(note) * detune, seconds + 0.2, REED)) for detune in (0.997, 1.003)))
    return swell(pair, 0.3, 0.4)


@cache
def bass(note, seconds):
    return struck(tone(hertz(note), seconds + 0.05, ROUND), 2.2, 0.008)


@cache
def drum(kind):
    """k is a kick, t a hand drum, s a snare and h a shaker."""
    return {
        "k": lambda: struck(tone(130, 0.18, glide_to=45)),
        "t": lambda: mix((0, 0.55, struck(tone(240, 0.16, glide_to=160))), (0, 0.1, struck(noise(0.04, 1500)))),
        "s": lambda: mix((0, 0.45, struck(noise(0.15, 2400))), (0, 0.3, struck(tone(190, 0.08)))),
        "h": lambda: mix((0, 0.16, struck(noise(0.06, 4500, damping=0.7), attack=0.008))),
    }[kind]()
