"""The sound effects, by the settings asset that lists them. Each is (peak level, samples)."""
import random

from lib.audio.instruments import bell, drum, horn, lute, marimba, strings
from lib.audio.synth import HOLLOW, REED, ROUND, frames, hertz, mix, noise, room, struck, swell, tone, waveform


def _run(instrument, notes, gap, last=None):
    """Plays notes one after another, holding the last."""
    notes = notes.split()
    return mix(*((i * gap, 1, instrument(n, last if last and i == len(notes) - 1 else gap)) for i, n in enumerate(notes)))


def _chord(instrument, notes, seconds):
    return mix(*((0, 1, instrument(note, seconds)) for note in notes.split()))


def _blip(pitch, glide_to, seconds=0.08, shape=ROUND):
    return struck(tone(pitch, seconds, shape, glide_to), 4)


def _whoosh(seconds, pitch, glide_to):
    return swell(noise(seconds, pitch, glide_to, 0.6), seconds * 0.4, seconds * 0.6)


def _thud(pitch, seconds, grit):
    return mix((0, 1, _blip(pitch, pitch / 3, seconds)), (0, grit, struck(noise(seconds * 0.8, pitch * 8, pitch * 2))))


def _clang(pitch, seconds):
    return mix(*((0, 1 / ratio, struck(tone(pitch * ratio, seconds))) for ratio in (1, 1.51, 2.37, 3.11)))


def _blast(seconds):
    return mix((0, 1, _thud(120, seconds * 0.6, 0.4)), (0, 0.9, struck(noise(seconds, 900, 90), 4)))


def _fanfare(notes, chord):
    lead_in = 0.12 * len(notes.split())
    return room(mix((0, 1, _run(horn, notes, 0.12)), (lead_in, 0.6, _chord(horn, chord, 0.7)), (lead_in, 1, drum("k"))))


def _sparkle(gap=0.05):
    return _run(bell, "C6 E6 G6 C7 E7", gap)


def interface():
    return {
        "ui_tap": (0.3, _blip(520, 780, 0.06)),
        "ui_tab": (0.28, marimba("A5", 0.02)),
        "ui_toggle": (0.26, mix((0, 1, _blip(900, 700, 0.03)), (0.04, 1, _blip(1100, 1300, 0.04)))),
        "ui_open": (0.28, mix((0, 1, _blip(300, 720, 0.14)), (0, 0.3, _whoosh(0.16, 700, 2600)))),
        "ui_close": (0.24, _blip(620, 300, 0.12)),
        "ui_swipe": (0.2, _whoosh(0.2, 900, 2800)),
        "ui_confirm": (0.34, _run(marimba, "G5 D6", 0.07)),
        "ui_deny": (0.3, mix((0, 1, _blip(220, 200, 0.1, HOLLOW)), (0.11, 1, _blip(175, 160, 0.16, HOLLOW)))),
        "ui_place": (0.36, mix((0, 1, _thud(260, 0.1, 0.3)), (0.02, 0.4, marimba("E5", 0.05)))),
        "ui_reward": (0.4, room(_run(bell, "G5 C6 E6 G6", 0.06))),
        "ui_level_up": (0.34, mix((0, 1, _run(marimba, "C5 G5 C6", 0.04)), (0.08, 0.4, bell("G6", 0.1)))),
        "ui_star_up": (0.5, mix((0, 1, _fanfare("G4 C5 E5", "E5 G5 C6")), (0.36, 0.6, _sparkle()))),
        "ui_unlock": (0.45, room(mix((0, 0.5, _clang(900, 0.12)), (0.12, 1, _run(bell, "D5 A5 D6 F#6", 0.09))))),
        "ui_summon": (0.45, room(mix((0, 0.8, _whoosh(0.9, 300, 4000)), (0.1, 1, _run(lute, "C5 D5 F5 G5 A5 C6 D6 F6", 0.08))))),
        "ui_reveal": (0.32, mix((0, 0.5, _whoosh(0.08, 1500, 3500)), (0.04, 1, marimba("E6", 0.1)))),
        "ui_reveal_rare": (0.55, mix((0, 1, _fanfare("D5 F#5", "D5 A5 D6")), (0.2, 0.7, _run(bell, "D6 F#6 A6 D7", 0.07)))),
        "ui_victory": (0.55, _fanfare("G4 G4 C5 E5 G5 E5", "C5 G5 C6")),
        "ui_defeat": (0.42, room(_run(horn, "E4 D#4 D4 A3", 0.3, last=0.9))),
        "ui_stage_start": (0.36, room(mix((0, 1, _run(horn, "D4 A4 D5", 0.13, last=0.4)), (0.26, 1, drum("k"))))),
        "ui_warning": (0.45, room(mix(*((i * 0.5, 1, _chord(horn, "A3 Eb4", 0.36)) for i in range(2))))),
        "ui_story": (0.4, room(mix((0, 0.5, _chord(strings, "D4 A4 F5", 2.4)), (0.2, 1, _run(bell, "D5 A5 F5 E5 D5", 0.4))))),
        "ui_trait": (0.42, room(mix((0, 0.6, _clang(640, 0.3)), (0.05, 1, _run(bell, "A4 E5 A5", 0.07, last=0.5))))),
        "ui_influence": (0.26, mix((0, 1, _blip(440, 880, 0.07, REED)), (0.03, 0.5, marimba("E6", 0.04)))),
        "ui_purchase": (0.38, mix(*((i * 0.045, 1 - 0.12 * i, _blip(1976 + 180 * i, 2637 + 180 * i, 0.07)) for i in range(5)),
                                  (0.24, 0.7, _run(bell, "E6 B6", 0.08)))),
        # Relics: a level that took, one that did not, and shards melted down.
        "ui_relic_success": (0.38, mix((0, 0.6, _clang(1200, 0.1)), (0.05, 1, _run(bell, "E5 B5 E6", 0.05)))),
        "ui_relic_fail": (0.28, mix((0, 1, _thud(180, 0.14, 0.5)), (0.06, 0.5, _blip(400, 260, 0.14, HOLLOW)))),
        "ui_melt": (0.34, room(mix((0, 0.7, _whoosh(0.4, 2400, 500)), (0.18, 1, _run(marimba, "C6 G5 E5", 0.06))))),
        # The pack and the kitchen: a lid thrown open on its treasure, and a pot that starts to sizzle.
        "ui_chest_open": (0.4, room(mix((0, 0.8, _thud(150, 0.12, 0.4)), (0.05, 0.5, _clang(520, 0.1)),
                                        (0.12, 1, _sparkle())))),
        "ui_cook": (0.34, mix((0, 0.6, struck(noise(0.5, 5200, 2600), 3)), (0.08, 1, _run(marimba, "D5 A5 F#6", 0.07)))),
    }


def battle():
    return {
        "sfx_swing": (0.12, _whoosh(0.13, 2400, 700)),
        "sfx_hit": (0.16, _thud(210, 0.09, 0.6)),
        "sfx_slash": (0.16, mix((0, 1, struck(noise(0.12, 4000, 1300, 0.5))), (0, 0.6, _thud(240, 0.07, 0)))),
        "sfx_critical": (0.28, mix((0, 1, _thud(170, 0.18, 0.8)), (0, 0.35, _clang(1250, 0.25)))),
        "sfx_block": (0.18, _clang(760, 0.2)),
        "sfx_arrow": (0.13, mix((0, 0.7, _blip(330, 210, 0.06, REED)), (0.01, 1, _whoosh(0.14, 3800, 1800)))),
        "sfx_shot": (0.2, mix((0, 1, struck(noise(0.16, 2200, 400), 7)), (0, 0.8, _thud(160, 0.1, 0)))),
        "sfx_magic": (0.15, mix((0, 1, _blip(620, 1500, 0.2)), (0.04, 0.5, _blip(930, 2250, 0.2)))),
        "sfx_fire": (0.24, mix((0, 1, _whoosh(0.45, 350, 1100)), (0.1, 0.4, struck(noise(0.4, 3000, 900))))),
        "sfx_ice": (0.2, mix((0, 0.5, struck(noise(0.2, 4400))), *((i * 0.035, 0.5, _clang(2300 - 270 * i, 0.22)) for i in range(4)))),
        "sfx_thunder": (0.3, mix((0, 0.6, _blip(1900, 140, 0.14, REED)), (0.03, 1, struck(noise(0.6, 3200, 160), 4)))),
        "sfx_poison": (0.16, mix(*((i * 0.07, 1, _blip(pitch, pitch * 2, 0.07)) for i, pitch in enumerate((190, 270, 220, 320))))),
        "sfx_explosion": (0.34, _blast(0.55)),
        "sfx_slam": (0.42, room(_blast(0.8))),
        "sfx_skill": (0.24, mix((0, 1, _whoosh(0.3, 500, 3600)), (0.16, 0.6, _chord(lute, "A5 E6", 0.15)))),
        "sfx_heal": (0.18, _run(bell, "E5 G#5 B5 E6", 0.06)),
        "sfx_buff": (0.18, mix((0, 1, swell(tone(330, 0.32, ROUND, 880), 0.08, 0.18)), (0.2, 0.6, bell("A5", 0.1)))),
        "sfx_debuff": (0.17, swell(tone(520, 0.4, HOLLOW, 170, vibrato=0.06), 0.03, 0.25)),
        "sfx_shield": (0.18, swell(mix((0, 1, tone(440, 0.45)), (0, 0.8, tone(665, 0.45, vibrato=0.01))), 0.05, 0.35)),
        "sfx_stun": (0.16, _run(marimba, "B5 G5 B5 G5", 0.06)),
        "sfx_potion": (0.26, mix(*((i * 0.1, 1, _blip(240 + 50 * i, 560, 0.08)) for i in range(3)), (0.3, 0.4, bell("E6", 0.1)))),
        "sfx_revive": (0.28, room(_run(bell, "C5 G5 C6 E6 G6", 0.09))),
        "sfx_enemy_die": (0.2, mix((0, 1, _blip(480, 110, 0.16)), (0, 0.3, struck(noise(0.12, 1300, 500))))),
        "sfx_hero_die": (0.22, _run(lute, "A4 F4 D4", 0.1)),
        "sfx_coin": (0.13, mix((0, 0.7, _blip(1976, 1976, 0.06)), (0.05, 1, _blip(2637, 2637, 0.22)))),
        "sfx_telegraph": (0.22, swell(tone(150, 0.6, REED, 310, vibrato=0.02), 0.4, 0.1)),
        "sfx_boss_appear": (0.5, room(mix((0, 1, _blast(0.7)), (0.1, 0.5, _chord(horn, "D3 A3 Eb4", 0.9))))),
        "sfx_boss_die": (0.5, room(mix(*((i * 0.17, 0.6 + 0.2 * i, _blast(0.4 + 0.25 * i)) for i in range(3))))),
    }


def _vowel(pitch, formants):
    """A wave whose harmonics are strongest near the vowel's two formants."""
    return waveform(*(sum(1 / (1 + ((pitch * k - f) / 160) ** 2) for f in formants) + 0.5 / k**2 for k in range(1, 15)))


def _babble(note, seed):
    """A greeting without words."""
    chance = random.Random(seed)
    syllables, time = [], 0.0
    for lift in (0, 3, 0, -2, 2, 7):
        pitch, seconds = hertz(note) * 2 ** ((lift + chance.choice((0, 2))) / 12), chance.uniform(0.11, 0.2)
        shape = _vowel(pitch, chance.choice(((750, 1200), (480, 1900), (320, 2300), (480, 850))))
        syllables.append((time, 1, swell(tone(pitch, seconds, shape, pitch * chance.uniform(0.92, 1.12)), 0.02, 0.06)))
        time += seconds + 0.03
    # The speech bubble stays up for as long as the clip lasts.
    return room(mix(*syllables), 0.1) + [0.0] * frames(1.2)


def voices():
    notes = {"deep": "G2", "low": "C3", "warm": "F3", "clear": "A3", "bright": "D4", "high": "G4"}
    return {f"vo_{name}": (0.4, _babble(note, name)) for name, note in notes.items()}
