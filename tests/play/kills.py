"""The game killed at random moments: after each kill it must start again on a whole save that is at most one auto-save
interval old, and never on a damaged or blank one.

Usage: xvfb-run python3 kills.py MARCHFALL PLAYTEST [KILLS] [SEED]

A returning player is set up by the scripted player first, so that each start goes straight to a running battle, whose
rewards keep the save changing. Prints how old the save was at the kills that came an interval or more into a battle.
"""

import datetime
import json
import os
import pathlib
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 270, 480
AUTO_SAVE_SECONDS = 5
# A write of the save ends on a worker a little after its moment; the kill may fall just before it.
SLACK_SECONDS = 1.0
LONGEST_LIFE_SECONDS = 12


def read_save(folder):
    """The document that the next start loads: the save, or the backup that a write in progress keeps beside it."""
    for name in ("sac.ii", "sac.ii.backup"):
        path = folder / name
        if path.exists():
            try:
                return json.loads(bytes(byte ^ 0xFF for byte in path.read_bytes()).decode())
            except ValueError as error:
                print(f"{name} is damaged: {error}", file=sys.stderr)
    return None


def check_whole(document, previous):
    assert document is not None, "there is no readable save"
    assert document.get("profile") and document.get("characters"), "the save is blank"
    if previous is not None:
        assert document["lastTimestamp"] >= previous["lastTimestamp"], "the save went back to an older one"
        assert document["totalPlayTime"] >= previous["totalPlayTime"], "the play time went back"


def set_up_player(playtest, folder):
    # Its clock is virtual and runs ahead: it starts early enough that the real game's saves come after its own.
    earlier = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(hours=1)
    now = earlier.strftime("%Y-%m-%dT%H:%M:%SZ")
    subprocess.run([playtest, "--data-dir", folder, "--clock", now, "-"], input="play\nwait 5\nsave\n", text=True,
                   check=True, capture_output=True, timeout=300)


def kill_at_random(program, folder, rng, previous):
    """One start, ended by SIGKILL after a random time. Returns the save left behind and its age, if it counts."""
    command = [program, "--data-dir", folder, "--size", f"{WIDTH}x{HEIGHT}", "--log", "all"]
    log = folder / "game.log"
    with open(log, "w") as output:
        game = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT,
                                env=os.environ | {"SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "x11"})
        life = rng.uniform(0.05, LONGEST_LIFE_SECONDS)
        started, at_home = time.monotonic(), None
        while time.monotonic() - started < life:
            time.sleep(0.02)
            if at_home is None and "Entering UI_Home" in log.read_text():
                at_home = time.monotonic()
        assert game.poll() is None, f"the game ended by itself:\n{log.read_text()[-2000:]}"
        game.send_signal(signal.SIGKILL)
        killed, played = time.time(), time.monotonic() - (at_home or time.monotonic())
        game.wait()
    text = log.read_text()
    errors = [line for line in text.splitlines() if line.startswith("error")]
    assert not errors, errors
    document = read_save(folder)
    check_whole(document, previous)
    # A write cut short leaves its temporary file until the next start, which clears it: they never pile up.
    leftovers = [path.name for path in folder.iterdir() if path.name.endswith(".partial")]
    assert len(leftovers) <= 2, leftovers
    age = killed - document["lastTimestamp"] / 1000
    # The first write of a run comes an interval after the battle has started again.
    counts = played > AUTO_SAVE_SECONDS + SLACK_SECONDS
    if counts:
        assert age <= AUTO_SAVE_SECONDS + SLACK_SECONDS, f"the save was {age:.2f} s old after {played:.2f} s of play"
    return document, (age if counts else None)


def main():
    program, playtest = sys.argv[1], sys.argv[2]
    kills = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    with tempfile.TemporaryDirectory() as temporary:
        folder = pathlib.Path(temporary)
        set_up_player(playtest, folder)
        document, ages = read_save(folder), []
        for kill in range(kills):
            document, age = kill_at_random(program, folder, rng, document)
            if age is not None:
                ages.append(age)
        leftovers = [path.name for path in folder.iterdir() if path.name.startswith("sac.ii.")]
        print(f"{kills} kills; the save's age at {len(ages)} kills in a battle: "
              f"median {statistics.median(ages) if ages else 0:.2f} s, worst {max(ages, default=0):.2f} s; "
              f"play time kept {document['totalPlayTime']} s; files left beside the save: {leftovers}")


main()
