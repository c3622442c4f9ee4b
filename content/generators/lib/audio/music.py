"""The music loops. Each is sixteen bars: the tune on one instrument, then answered by another over fuller backing."""
from dataclasses import dataclass
from operator import add
from typing import Callable

from lib.audio.instruments import bass, bell, clarinet, drum, flute, horn, lute, marimba, strings
from lib.audio.synth import frames, gain, normalised, note_number, place, room

BARS = 8
STEPS = 8  # to the bar


@dataclass(frozen=True)
class Piece:
    tempo: int
    chords: str  # one to the bar, 'm' for minor
    tune: str  # a note starts, '-' holds and '.' rests for one step; '|' ends a bar
    leads: tuple[Callable, Callable]
    backing: Callable
    figure: str  # the chord tone that the backing plays at each step
    bass_line: str
    drums: str


PIECES = {
    "default": Piece(
        84, "C G Am F C G F G",
        "E5 - - G5 C6 - B5 A5|G5 - - - D5 - . .|E5 - - A5 C6 - B5 G5|A5 - - - F5 - . .|"
        "G5 - E5 - C5 - D5 E5|D5 - G5 - B5 - . .|A5 - G5 F5 E5 - F5 -|D5 - - - - - . .",
        (bell, flute), lute, "01232321", "0.......", "........"),
    "bgm_meadow": Piece(
        118, "G C G D Em C D G",
        "D5 - G5 A5 B5 - G5 -|E5 - G5 - C6 - B5 A5|B5 - G5 - D5 - G5 B5|A5 - - - F#5 - . .|"
        "G5 - B5 - E6 - D6 B5|C6 - E5 G5 C6 - B5 G5|A5 - F#5 - D5 E5 F#5 A5|G5 - - - - - . .",
        (flute, marimba), lute, "0.212.21", "0...2..2", "k.hht.hh"),
    "bgm_forest": Piece(
        100, "Dm C Dm Am Bb F C Dm",
        "D5 - F5 G5 A5 - - G5|E5 - C5 - G5 - . .|F5 E5 D5 F5 A5 - D6 -|C6 - A5 - E5 - . .|"
        "F5 - Bb5 - D6 - C6 Bb5|A5 - - F5 C5 - F5 A5|G5 - E5 - C5 - E5 -|D5 - - - - - . .",
        (clarinet, flute), marimba, "02132132", "0..2..0.", "t..h..th"),
    "bgm_desert": Piece(
        108, "E F E Dm Am F Dm E",
        "E5 - F5 G#5 B5 - A5 G#5|A5 - F5 - C6 - A5 F5|G#5 F5 E5 - B4 - E5 -|F5 - D5 - A4 - . .|"
        "A5 - C6 B5 A5 - E5 -|F5 A5 C6 - B5 A5 G#5 A5|F5 - - E5 D5 - F5 -|E5 - - - - - . .",
        (lute, clarinet), lute, "0..2.32.", "0..0..2.", "kt.tk.th"),
    "bgm_frost": Piece(
        88, "Bm G D A Bm Em G A",
        "F#5 - B5 - D6 - C#6 B5|D6 - - - B5 - . .|A5 - F#5 - D6 - A5 F#5|E5 - - - C#5 - . .|"
        "D5 F#5 B5 - F#6 - E6 D6|E6 - B5 - G5 - . .|G5 B5 D6 - B5 - G5 B5|A5 - - - C#6 - . .",
        (bell, flute), bell, "0.2.3.2.", "0.....2.", "..h...hh"),
    "bgm_swamp": Piece(
        96, "Cm Cm Ab G Cm Fm Ab G",
        "C5 . Eb5 . G5 - F#5 G5|Eb5 . C5 . G4 - . .|Ab4 . C5 . Eb5 - D5 C5|B4 - D5 - G4 - . .|"
        "G5 . Eb5 . C5 D5 Eb5 G5|Ab5 - F5 . C5 - . .|Eb5 . C5 . Ab5 - G5 F5|D5 - - - B4 - . .",
        (clarinet, marimba), marimba, "..2...1.", "0.2.0.2.", "k..ht..h"),
    "bgm_volcano": Piece(
        132, "Em Em C D Em Am C B",
        "E4 - - B4 B4 - A4 G4|A4 B4 G4 - E4 - . .|G4 - - C5 E5 - D5 C5|D5 - A4 - F#4 - . .|"
        "E5 - - D5 B4 - G4 B4|C5 - - B4 A4 - E5 -|G5 - E5 - C5 - E5 -|D#5 - - - B4 - . .",
        (horn, horn), lute, "00200320", "0.00.0.2", "k.skk.sh"),
}


def _chord(name):
    """Root, third, fifth and octave, with the root between F3 and E4."""
    root = (note_number(name.removesuffix("m") + "3") - 53) % 12 + 53
    return root, root + (3 if name.endswith("m") else 4), root + 7, root + 12


def _notes(tune):
    """Yields (step, note, steps held)."""
    tokens = tune.replace("|", " ").split()
    assert len(tokens) == BARS * STEPS, tune
    for step, token in enumerate(tokens):
        if token not in "-.":
            held = next((n for n, later in enumerate(tokens[step + 1:]) if later != "-"), 0)
            yield step, token, held + 1


def _verse(piece, lead, full):
    beat = 30 / piece.tempo
    track = []
    for step, note, held in _notes(piece.tune):
        place(track, gain(lead(note, held * beat), 0.5), step * beat)
    for bar, name in enumerate(piece.chords.split()):
        chord = _chord(name)
        for note in chord[1:] if full else chord[2:3]:
            place(track, gain(strings(note, STEPS * beat), 0.1), bar * STEPS * beat)
        for step, (figure, low, hit) in enumerate(zip(piece.figure, piece.bass_line, piece.drums)):
            time = (bar * STEPS + step) * beat
            if figure != ".":
                place(track, gain(piece.backing(chord[int(figure)], beat), 0.22), time)
            if low != ".":
                place(track, gain(bass(chord[int(low)] - 12, 2 * beat), 0.4), time)
            if hit != ".":
                place(track, gain(drum(hit), 0.5 if full else 0.3), time)
    return track


def render(piece):
    """The samples and the loop's length. What rings past the end is folded onto the start, and the start is
    repeated after the loop, so that a jump back that comes a frame late is still seamless."""
    verse = BARS * STEPS * 30 / piece.tempo
    track = _verse(piece, piece.leads[0], full=False)
    place(track, _verse(piece, piece.leads[1], full=True), verse)
    track = room(track, 0.28)
    length = frames(2 * verse)
    loop, ringing = track[:length], track[length:]
    loop[: len(ringing)] = map(add, loop, ringing)
    return normalised(loop + loop[: frames(0.5)], 0.42), length
