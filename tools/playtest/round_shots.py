"""Plays the round of the windowed runs without a window, with the redraw check on, through a stage change and a soft
restart, keeps a screenshot after each step that waits for what it opened, and compares two scripted players' shots.

Usage: python3 tools/playtest/round_shots.py PLAYTEST [OTHER_PLAYTEST] --shots DIR [--size 540x960] [--copies 2]
           [--player FOLDER] [--modes check,draw]

The player is the one that benchmarks/window_frames.py makes (an hour of play, days of logins, summons and a weak
second team), made once into --player (or a folder of its own in DIR) by the first scripted player and kept there with
its clock, so that a second run on the same folder plays the same game. Each scripted player then plays the round, the
stage selection's confirmation (which starts the stage again), a soft restart and the round again. Each plays in a
mode of its own, the first's and the other's given by --modes: "check" draws every frame as a window would and every
`copies` frames compares the frame that the views copied in part with a drawing from scratch (a copy that differs fails
the step, and the run stops there, naming it); "draw" draws every frame and checks nothing; "none" draws only the
shots. The shots go to DIR/first/ and DIR/other/, one after each wait of a second or more, numbered in the order played
and named in index.txt by the command before the wait; with two scripted players, the shots that differ byte for byte
are listed, and the run fails if any does.
"""

import argparse
import filecmp
import pathlib
import shutil
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "benchmarks"))
import window_frames  # noqa: E402

# What the round does beyond the windowed run's: the stage chosen again on the stage selection, which starts it again,
# and the soft restart, after which the round is played again. `until state` of these names stands for them.
SOFT_RESTART = "SOFT_RESTART"
EXTRA = [
    [("tap", "HomeUI/stageProgressButton", "StageSelectUI"), ("wait", 1.5),
     ("tap", "StageSelectUI/confirmButton", None), ("wait", 3)],
    [("until", SOFT_RESTART, 60), ("wait", 3)],
]


class CheckingPlayer(window_frames.ScriptedPlayer):
    """The scripted player of the windowed runs, drawing every frame and checking the copies, which takes a shot after
    each wait of a second or more and plays a soft restart for its `until state` of SOFT_RESTART."""

    mode, copies, shots = "check", 2, None

    def __init__(self, *arguments, **options):
        super().__init__(*arguments, **options)
        # Played first on every start, so that a player started again draws and checks the same frames.
        self.history = {"check": ["draw on", f"copies {self.copies}"], "draw": ["draw on"], "none": []}[self.mode]
        self.taken = 0

    def stop(self):
        # How many frames the check compared, as the scripted player tells it.
        if self.process and self.mode == "check" and (told := self.answer(f"copies {self.copies}")):
            print("".join(told).strip(), flush=True)
        super().stop()

    def do(self, command):
        if command.startswith(f"until state {SOFT_RESTART}"):
            if super().do("restart") is None:
                return None
            return super().do("until state UI_Home 60")
        lines = super().do(command)
        words = command.split()
        if lines is not None and words[0] == "wait" and float(words[1]) >= 1 and self.shots:
            self.taken += 1
            super().do(f"shot {self.shots / f'{self.taken:03d}.png'}")
            with open(self.shots / "index.txt", "a") as index:
                index.write(f"{self.taken:03d} after {self.history[-3] if len(self.history) > 2 else command}\n")
        return lines


def play(playtest, folder, clock, size, shots, mode, copies):
    """Plays the round, the extra visits and the round again; answers what learn_places answers of the steps left
    out."""
    CheckingPlayer.mode, CheckingPlayer.copies, CheckingPlayer.shots = mode, copies, shots
    shutil.rmtree(shots, ignore_errors=True)
    shots.mkdir(parents=True)
    window_frames.ScriptedPlayer = CheckingPlayer
    visits = window_frames.ROUND + EXTRA + window_frames.ROUND
    *_, missing = window_frames.learn_places(playtest, folder, size, clock, visits,
                                              tell=lambda line: print(line, flush=True))
    window_frames.tell_missing(visits, missing, {})
    return missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("playtest")
    parser.add_argument("other", nargs="?")
    parser.add_argument("--shots", required=True, type=pathlib.Path)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--copies", type=int, default=2)
    parser.add_argument("--modes", default="check,draw", type=lambda text: text.split(","),
                        help="how the first and the other scripted player play: check, draw or none")
    parser.add_argument("--player", type=pathlib.Path, help="the player's folder, made there if it is not")
    arguments = parser.parse_args()
    player = arguments.player or arguments.shots / "player"
    clock_file = player.parent / f"{player.name}.clock"
    if not clock_file.exists():
        shutil.rmtree(player, ignore_errors=True)
        player.parent.mkdir(parents=True, exist_ok=True)
        clock_file.write_text(window_frames.make_player(arguments.playtest, player))
    clock = clock_file.read_text().strip()
    runs = [("first", arguments.playtest, arguments.modes[0])]
    if arguments.other:
        runs.append(("other", arguments.other, arguments.modes[-1]))
    for name, playtest, mode in runs:
        print(f"{name}: {playtest}, {mode}", flush=True)
        play(playtest, player, clock, arguments.size, arguments.shots / name, mode, arguments.copies)
    if not arguments.other:
        return
    first, other = arguments.shots / "first", arguments.shots / "other"
    names = sorted({path.name for path in first.glob("*.png")} | {path.name for path in other.glob("*.png")})
    differing = [name for name in names if not (first / name).exists() or not (other / name).exists()
                 or not filecmp.cmp(first / name, other / name, shallow=False)]
    print(f"{len(names) - len(differing)} of {len(names)} shots alike byte for byte")
    for name in differing:
        print(f"  differs: {name}")
    if differing:
        sys.exit(1)


if __name__ == "__main__":
    main()
