"""Plays the real game in a window through every screen for a while and tells which presented frames came late.

Usage: xvfb-run -a -s '-screen 0 1080x1920x24' python3 benchmarks/window_frames.py MARCHFALL PLAYTEST
           [--minutes 10] [--size 540x960] [--keep FILE] [--no-vsync]
       python3 benchmarks/window_frames.py --summarise FILE

The scripted player first makes a player who has played for a while, and walks the same round of screens without a
window, to learn where each button is on a screen of that size. The game then runs in the window with --frame-times and
xdotool presses those buttons, round after round, with a spell of idling on the home screen between rounds, in which
the battle behind it moves on from stage to stage. Only frames after the home screen first appears count.

A frame is late when more than a sixtieth of a second passed since the one shown before it ("interval"); "busy" is the
time from the frame's start to the end of showing it, of which "driver" is the share spent in the render device's
drawing calls and in showing the frame. Where showing a frame waits for the display's refresh, that wait is in "driver"
too; --no-vsync shows frames without it, so that "driver" is the graphics driver's work alone.
"""

import argparse
import datetime
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

BUDGET = 1000 / 60
PATIENCE_SECONDS = 30

# Each visit starts on the home screen and ends back there; its first tap names the state it opens, if any.
ROUND = [
    [("tap", "HomeMenuUI/UI_Character", "UI_Character"), ("wait", 2), ("tap", "HeroRow", None), ("wait", 2),
     ("back",), ("wait", 1)],
    [("tap", "HomeMenuUI/UI_Formation", "UI_Formation"), ("wait", 2)],
    [("tap", "HomeMenuUI/UI_Achievement", "UI_Achievement"), ("wait", 1.5), ("tap", "Weekly", None), ("wait", 1.5),
     ("tap", "Repeated", None), ("wait", 1.5), ("tap", "Tab[2]", None), ("wait", 1.5)],
    [("tap", "HomeMenuUI/UI_Traits", "UI_Traits"), ("wait", 1.5), ("tap", "Tab[2]", None), ("wait", 1.5),
     ("tap", "Tab[3]", None), ("wait", 1.5)],
    [("tap", "HomeMenuUI/UI_Challenge", "UI_Challenge"), ("wait", 1.5), ("tap", "DungeonCard", "UI_SideDungeon"),
     ("wait", 2), ("back",), ("wait", 1)],
    [("tap", "HomeMenuUI/UI_Gacha", "UI_Gacha"), ("wait", 1.5), ("tap", "Tab[2]", None), ("wait", 1.5)],
    [("tap", "HomeMenuUI/UI_Shop", "UI_Shop"), ("wait", 1.5), ("tap", "Limited", None), ("wait", 1),
     ("tap", "Event", None), ("wait", 1), ("tap", "Basic", None), ("wait", 1), ("tap", "Gem", None), ("wait", 1)],
    [("tap", "HomeUI/inventoryButton", "UI_Potion"), ("wait", 2)],
    [("tap", "HomeUI/stageProgressButton", None), ("wait", 2)],
    [("tap", "HomeUI/mailButton", None), ("wait", 2)],
    [("tap", "HomeUI/calendarButton", None), ("wait", 2)],
    [("tap", "HomeUI/settingButton", None), ("wait", 2)],
    [("tap", "HomeUI/dailyDishButton", None), ("wait", 2)],
    [("tap", "HomeUI/QuestButton", None), ("wait", 2)],
    [("tap", "HomeUI/formationButton", None), ("wait", 2)],
    [("tap", "HomeUI/Card", None), ("wait", 2)],
    [("tap", "HomeUI/nextBossButton", None), ("wait", 12)],
]
IDLE_SECONDS = 40


# --- where the buttons are -------------------------------------------------------------------------------------------

TREE_LINE = re.compile(r"^( *)(.*?) \[(-?\d+),(-?\d+) (\d+)x(\d+)\]( \*)?")


def parse_tree(lines):
    """The objects of a `tree` dump: their chains of names from the root, and their rectangles."""
    chain, objects = [], []
    for line in lines:
        match = TREE_LINE.match(line)
        if not match:
            continue
        depth = len(match.group(1)) // 2
        del chain[depth:]
        chain.append(match.group(2))
        left, top, width, height = (int(match.group(i)) for i in range(3, 7))
        objects.append((list(chain), (left, top, width, height), bool(match.group(7))))
    return objects


def resolve(objects, path):
    """The middle of what a script's PATH names, as playtest reads it: a name after any of its ancestors' names."""
    index = 1
    if match := re.fullmatch(r"(.*)\[(\d+)\]", path):
        path, index = match.group(1), int(match.group(2))
    names = path.split("/")
    found = []
    for chain, (left, top, width, height), clickable in objects:
        if chain[-1] != names[-1] or not clickable:
            continue
        ancestors = iter(chain[:-1])
        if all(name in ancestors for name in names[:-1]):
            found.append((left + width // 2, top + height // 2))
    return found[index - 1] if len(found) >= index else None


def learn_places(playtest, folder, size, clock):
    """Plays one round without a window, and answers where each tap of it lands, by its visit and step."""
    script, taps = ["play"], []
    for v, visit in enumerate(ROUND):
        for s, step in enumerate(visit):
            if step[0] == "tap":
                script += ["tree", f"tap {step[1]}"]
                taps.append((v, s))
            elif step[0] == "wait":
                script.append(f"wait {step[1]}")
            else:
                script.append("back")
        script += ["back", "wait 0.5", "goto UI_Home", "wait 1"]
    scratch = folder.parent / "places"
    shutil.copytree(folder, scratch)
    result = subprocess.run([playtest, "--data-dir", scratch, "--size", size, "--clock", clock, "-"],
                            input="\n".join(script) + "\n", capture_output=True, text=True)
    shutil.rmtree(scratch)
    dumps = re.split(r"^(?=UIRoot )", result.stdout, flags=re.MULTILINE)[1:]
    places = {}
    for (v, s), dump in zip(taps, dumps):
        if place := resolve(parse_tree(dump.splitlines()), ROUND[v][s][1]):
            places[v, s] = place
    if missing := [ROUND[v][s][1] for v, s in taps if (v, s) not in places]:
        print(f"no place found for {', '.join(missing)}; those taps are left out", file=sys.stderr)
        if result.returncode != 0:
            print(result.stderr.strip(), file=sys.stderr)
    return places


def make_player(playtest, folder, clock):
    subprocess.run([playtest, "--data-dir", folder, "--clock", clock, "-"], input="play\nautoplay 40\nsave\n",
                   capture_output=True, text=True, check=True)


# --- the window ------------------------------------------------------------------------------------------------------

class FrameLog:
    """Follows the file that the game writes, line by line, as it grows."""

    def __init__(self, path):
        self.path, self.offset, self.partial = path, 0, ""
        self.state, self.popup = "-", "-"

    def update(self):
        if not self.path.exists():
            return
        with open(self.path) as file:
            file.seek(self.offset)
            text = self.partial + file.read()
            self.offset = file.tell()
        lines = text.split("\n")
        self.partial = lines.pop()
        for line in reversed(lines):
            fields = line.split("\t")
            if len(fields) == 7 and not line.startswith(("#", "sinceShown")):
                self.state, self.popup = fields[4], fields[6]
                return


class Window:
    def __init__(self, game):
        self.game = game
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            found = subprocess.run(["xdotool", "search", "--name", "Marchfall"], capture_output=True, text=True)
            if found.stdout.split():
                self.id = found.stdout.split()[0]
                return
            assert game.poll() is None, "the game ended by itself"
            assert time.monotonic() < deadline, "no window came"
            time.sleep(0.2)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(x), str(y), "click", "1"], check=True)

    def back(self):
        subprocess.run(["xdotool", "key", "--window", self.id, "Escape"], check=True)


def wait_for(game, log, condition, seconds=PATIENCE_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        log.update()
        if condition():
            return True
        assert game.poll() is None, "the game ended by itself"
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)


def is_home(log):
    return log.state == "UI_Home" and log.popup == "-"


def go_home(game, log, window):
    """The back key, until the home screen is in front with no popup."""
    for _ in range(8):
        if wait_for(game, log, lambda: is_home(log), 1.5):
            return
        window.back()
    print(f"  could not get home from {log.state} {log.popup}", flush=True)


def play_round(game, log, window, places, started):
    for v, visit in enumerate(ROUND):
        go_home(game, log, window)
        for s, step in enumerate(visit):
            if step[0] == "tap":
                if (v, s) not in places:
                    break
                print(f"{time.monotonic() - started:7.1f} s  tap {step[1]}", flush=True)
                window.click(*places[v, s])
                if step[2] and not wait_for(game, log, lambda: log.state == step[2], 5):
                    print(f"  {step[2]} did not open", flush=True)
                    break
            elif step[0] == "wait":
                wait_for(game, log, lambda: False, step[1])
            else:
                window.back()
    go_home(game, log, window)
    print(f"{time.monotonic() - started:7.1f} s  idling on the home screen", flush=True)
    wait_for(game, log, lambda: False, IDLE_SECONDS)


def run(program, playtest, minutes, size, keep, vsync):
    with tempfile.TemporaryDirectory() as temporary:
        folder = pathlib.Path(temporary) / "player"
        # The player's time runs on while it plays, and should end before the window opens.
        now = datetime.datetime.now(datetime.timezone.utc)
        clock = now.strftime("%Y-%m-%dT%H:%M:%SZ")
        make_player(playtest, folder, (now - datetime.timedelta(minutes=42)).strftime("%Y-%m-%dT%H:%M:%SZ"))
        places = learn_places(playtest, folder, size, clock)
        times = pathlib.Path(keep) if keep else pathlib.Path(temporary) / "frames.tsv"
        times.unlink(missing_ok=True)
        command = [program, "--data-dir", folder, "--size", size, "--frame-times", times]
        environment = os.environ | {"ALSOFT_DRIVERS": "null", "SDL_VIDEODRIVER": "x11"}
        if not vsync:
            environment["SDL_RENDER_VSYNC"] = "0"
        game = subprocess.Popen(command, env=environment)
        try:
            log = FrameLog(times)
            window = Window(game)
            assert wait_for(game, log, lambda: log.state == "UI_Home", 120), "the home screen did not come"
            started = time.monotonic()
            while time.monotonic() - started < minutes * 60:
                play_round(game, log, window, places, started)
            game.terminate()
            game.wait(PATIENCE_SECONDS)
        finally:
            game.kill()
        summarise(times)


# --- what the frames say ---------------------------------------------------------------------------------------------

def read_frames(path):
    """The frames of the last launch from the home screen's first one on, each with its time since that one."""
    frames, at, counting = [], 0.0, False
    for line in pathlib.Path(path).read_text().splitlines():
        if line.startswith("#"):
            frames, at, counting = [], 0.0, False
            continue
        fields = line.split("\t")
        if len(fields) != 7 or fields[0] == "sinceShown":
            continue
        interval, busy, drawing, presenting = (float(field) for field in fields[:4])
        counting = counting or fields[4] == "UI_Home"
        if not counting:
            continue
        if frames:
            at += interval / 1000
        frames.append({"at": at, "interval": interval, "busy": busy, "driver": drawing + presenting,
                       "state": fields[4], "stage": fields[5], "popup": fields[6]})
    return frames


def name_events(frames):
    """Where each frame is: the screen and popup in front, and an event when the frame is near one."""
    seen, last_change, last_stage, last_opening = set(), -10.0, None, ("", -10.0)
    for frame in frames:
        screen = frame["state"] + ("" if frame["popup"] == "-" else " + " + frame["popup"])
        if frame["stage"] != last_stage:
            if last_stage is not None:
                last_change = frame["at"]
            last_stage = frame["stage"]
        if screen not in seen:
            seen.add(screen)
            last_opening = (screen, frame["at"])
        if frame["at"] - last_change < 3:
            frame["where"] = f"stage change to {frame['stage']} ({screen})"
        elif frame["at"] - last_opening[1] < 2 and last_opening[0] == screen:
            frame["where"] = f"first opening of {screen}"
        else:
            frame["where"] = screen


def summarise(path):
    frames = read_frames(path)
    if len(frames) < 2:
        print("no frames after the home screen")
        return
    name_events(frames)
    frames = frames[1:]  # the first has no frame before it
    late = [frame for frame in frames if frame["interval"] > BUDGET]
    busy = [frame for frame in frames if frame["busy"] > BUDGET]
    minutes = frames[-1]["at"] / 60
    print(f"{len(frames)} frames in {minutes:.1f} minutes after the home screen first appeared")
    print(f"intervals above {BUDGET:.1f} ms: {len(late)}; frames busy for longer than that: {len(busy)}")
    total_busy = sum(frame["busy"] for frame in frames)
    total_driver = sum(frame["driver"] for frame in frames)
    print(f"the driver's share of the busy time: {total_driver / total_busy:.0%} of all frames, "
          f"{sum(f['driver'] for f in busy) / max(sum(f['busy'] for f in busy), 1e-9):.0%} of the busy ones")
    ordered = sorted(frames, key=lambda frame: frame["interval"])
    print(f"interval median {ordered[len(ordered) // 2]['interval']:.2f} ms, "
          f"99th percentile {ordered[len(ordered) * 99 // 100]['interval']:.2f} ms")
    print("\nworst frames:   interval    busy  driver   ours   where")
    for frame in sorted(frames, key=lambda frame: -frame["interval"])[:20]:
        print(f"  {frame['at']:8.1f} s  {frame['interval']:7.2f} {frame['busy']:7.2f} {frame['driver']:7.2f} "
              f"{frame['busy'] - frame['driver']:6.2f}   {frame['where']}")
    places = {}
    for frame in late:
        place = places.setdefault(frame["where"], [0, 0.0])
        place[0] += 1
        place[1] = max(place[1], frame["interval"])
    print("\nlate frames by where: count, worst")
    for where, (count, worst) in sorted(places.items(), key=lambda entry: -entry[1][1]):
        print(f"  {count:5d} {worst:7.2f} ms   {where}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?")
    parser.add_argument("playtest", nargs="?")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--keep", help="also keep the frame times in this file")
    parser.add_argument("--no-vsync", action="store_true", help="show frames without waiting for the refresh")
    parser.add_argument("--summarise", metavar="FILE", help="only tell what an earlier run's frame times say")
    arguments = parser.parse_args()
    if arguments.summarise:
        summarise(arguments.summarise)
    elif arguments.program and arguments.playtest:
        run(arguments.program, arguments.playtest, arguments.minutes, arguments.size, arguments.keep,
            not arguments.no_vsync)
    else:
        parser.error("name the game and the scripted player, or --summarise a file")


main()
