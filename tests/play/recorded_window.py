"""A session played by hand in the real window, with --record, replays under playtest to the same save.

Usage: xvfb-run python3 recorded_window.py MARCHFALL PLAYTEST SAVE.json [--settings FILE]

SAVE.json is the save to start from, as its JSON. The session goes through the heroes, where it scrolls the list, and the
team, where it drags a card onto a slot, and back home; SIGTERM ends it, and the game saves on the way out. The game
plays with the settings of FILE when one is named, and so does the replay, as the recording's first lines name them.
"""

import argparse
import json
import os
import pathlib
import shlex
import signal
import subprocess
import tempfile
import time

WIDTH, HEIGHT = 270, 480
# The instrumented build on a loaded machine can take a minute to open a screen: only a hang takes this long.
PATIENCE_SECONDS = 240
# Where the controls are on the screen at this size, from the top left.
HEROES_TAB, TEAM_TAB = (23, 457), (60, 457)
HERO_LIST = (135, 330)
SECOND_CARD, FIRST_SLOT = (120, 350), (85, 135)


def write_save(folder, document):
    (folder / "sac.ii").write_bytes(bytes(byte ^ 0xFF for byte in document.encode()))


def read_save(folder):
    return json.loads(bytes(byte ^ 0xFF for byte in (folder / "sac.ii").read_bytes()).decode())


def differences(played, replayed, path="save"):
    """Where two documents differ, as one line each."""
    if isinstance(played, dict) and isinstance(replayed, dict):
        for key in sorted(played.keys() | replayed.keys()):
            yield from differences(played.get(key), replayed.get(key), f"{path}.{key}")
    elif isinstance(played, list) and isinstance(replayed, list) and len(played) == len(replayed):
        for index, (one, other) in enumerate(zip(played, replayed)):
            yield from differences(one, other, f"{path}[{index}]")
    elif played != replayed:
        yield f"{path}: played {json.dumps(played)[:200]}, replayed {json.dumps(replayed)[:200]}"


class Pointer:
    def __init__(self):
        self.window = subprocess.check_output(["xdotool", "search", "--sync", "--name", "Marchfall"],
                                              text=True).split()[0]

    def run(self, *steps):
        subprocess.run(["xdotool", *steps], check=True)

    def move(self, point):
        self.run("mousemove", "--window", self.window, str(point[0]), str(point[1]))

    def click(self, point):
        self.move(point)
        time.sleep(0.2)
        self.run("click", "1")

    def drag(self, start, end, rest=0.0, steps=12):
        self.move(start)
        time.sleep(0.2)
        self.run("mousedown", "1")
        time.sleep(rest)
        for step in range(1, steps + 1):
            self.move((start[0] + (end[0] - start[0]) * step // steps, start[1] + (end[1] - start[1]) * step // steps))
            time.sleep(0.03)
        time.sleep(0.1)
        self.run("mouseup", "1")

    def key(self, name):
        self.run("key", name)


class Game:
    """The game in its window, and its log, which tells when it has entered a screen."""

    def __init__(self, program, folder, recording, settings=None):
        command = [program, "--data-dir", folder, "--size", f"{WIDTH}x{HEIGHT}", "--record", recording, "--log", "all"]
        if settings:
            command += ["--settings", settings]
        self.log = folder.parent / "game.log"
        self.output = open(self.log, "w")
        self.process = subprocess.Popen(command, stdout=self.output, stderr=subprocess.STDOUT,
                                        env=os.environ | {"SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "x11"})
        self.read = 0

    def check_running(self):
        assert self.process.poll() is None, f"the game ended by itself:\n{self.log.read_text()[-2000:]}"

    def until_entered(self, screen, meanwhile=lambda: None):
        """Until the log says that the game has entered the screen since the last time this was asked."""
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            text = self.log.read_text()
            found = text.find(f"Entering {screen} ", self.read)
            if found >= 0:
                self.read = found + 1
                return
            self.check_running()
            assert time.monotonic() < deadline, f"the game did not enter {screen} in time:\n{text[-2000:]}"
            meanwhile()
            time.sleep(0.5)


def play_by_hand(program, folder, recording, settings=None):
    game = Game(program, folder, recording, settings)
    try:
        game.until_entered("UI_Home")
        time.sleep(1)
        pointer = Pointer()
        # Under load the home screen may not take a tap as soon as it is entered: tap until it does.
        game.until_entered("UI_Character", lambda: pointer.click(HEROES_TAB))
        time.sleep(1.5)
        pointer.drag(HERO_LIST, (HERO_LIST[0], HERO_LIST[1] - 150))
        time.sleep(1)
        pointer.click(TEAM_TAB)
        game.until_entered("UI_Formation")
        time.sleep(1.5)
        pointer.drag(SECOND_CARD, FIRST_SLOT, rest=0.6)
        time.sleep(1)
        pointer.key("Escape")
        game.until_entered("UI_Character")
        time.sleep(1)
        pointer.key("Escape")
        game.until_entered("UI_Home")
        time.sleep(2)
        game.check_running()
        game.process.send_signal(signal.SIGTERM)
        assert game.process.wait(PATIENCE_SECONDS) == 0, game.log.read_text()[-2000:]
    finally:
        game.process.kill()
        game.output.close()
    errors = [line for line in game.log.read_text().splitlines() if line.startswith("error")]
    assert not errors, errors


def replay_words(recording):
    """The command that the recording's first lines give for its replay, as words."""
    header = next(line for line in recording.read_text().splitlines() if line.startswith("# playtest "))
    return shlex.split(header[2:])


def replay(playtest, folder, recording):
    """Plays the recording with what its first lines say, on `folder` in place of the copy they speak of."""
    words = replay_words(recording)
    words[words.index("--data-dir") + 1] = str(folder)
    subprocess.run([playtest, *words[1:]], check=True, timeout=600)


def main():
    parser = argparse.ArgumentParser(description=__doc__.partition("\n")[0])
    parser.add_argument("marchfall")
    parser.add_argument("playtest")
    parser.add_argument("save", type=pathlib.Path, help="the save to start from, as its JSON")
    parser.add_argument("--settings", type=pathlib.Path, help="a JSON object whose members replace the game's settings")
    arguments = parser.parse_args()
    program, playtest, start = arguments.marchfall, arguments.playtest, arguments.save.read_text()
    settings = arguments.settings.resolve() if arguments.settings else None
    with tempfile.TemporaryDirectory() as temporary:
        root = pathlib.Path(temporary)
        played, replayed, recording = root / "played", root / "replayed", root / "session.play"
        for folder in (played, replayed):
            folder.mkdir()
            write_save(folder, start)

        play_by_hand(program, played, recording, settings)
        script = recording.read_text()
        print(script)
        for command in ("\ntap UI_Character\n", "\nswipe ", "\ndrag ", "\nback\n"):
            assert command in script, f"the recording lacks {command.strip()}"
        words = replay_words(recording)
        named = words[words.index("--settings") + 1] if "--settings" in words else None
        assert named == (str(settings) if settings else None), f"the session played with the settings {named}"
        replay(playtest, replayed, recording)

        assert read_save(played) != json.loads(start), "the session changed nothing"
        found = list(differences(read_save(played), read_save(replayed)))
        assert not found, "the replay ends on another save:\n" + "\n".join(found[:40])


main()
