"""How much memory the game holds in a real window, and what of it is what, beside the same play without a window.

Usage: xvfb-run -a -s '-screen 0 1080x1920x24' python3 window_memory.py MARCHFALL PLAYTEST [HOME_MINUTES] [AFTER_MINUTES]
           [--for MINUTES]

A returning player is set up by the scripted player first, so that the game starts straight on a running battle. The
windowed game then idles on the home screen for HOME_MINUTES (3 unless told), visits the screens that it opens, and
idles again for AFTER_MINUTES (2); the scripted player, with no window, plays the same. Prints the resident size at
each point, and for the window how much of it is the heap, other anonymous memory, the GL driver's libraries and the
rest of the mapped files, and the proportional size: what is resident with each page that other processes map too
counted as its share, as the libraries' pages often are.

With --for, only the window plays, and for a long while: after the time at home it visits the screens, idles for
AFTER_MINUTES, and goes round again until MINUTES have passed since it reached home, printing the memory every minute
with the minutes passed, so that what grows over an hour shows.
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import tempfile
import time

WIDTH, HEIGHT = 540, 960
PATIENCE_SECONDS = 120
SAMPLE_SECONDS = 30
# The screens that a new player's home screen opens, and the middle of their buttons at 540x960, as `tree` shows them.
SCREENS = [("UI_Character", 45, 913), ("UI_Formation", 119, 913), ("UI_Achievement", 195, 913), ("UI_Gacha", 419, 913),
           ("UI_Shop", 495, 913), ("UI_Potion", 499, 308)]
SECONDS_PER_SCREEN = 5
BACK_TRIES = 8
BACK_SECONDS = 3
DRIVER_LIBRARIES = ("libLLVM", "/dri/", "libgallium", "libGLX", "libglapi", "libGL.", "libEGL", "libgbm", "libdrm")


def set_up_player(playtest, folder):
    subprocess.run([playtest, "--data-dir", folder, "--size", f"{WIDTH}x{HEIGHT}", "-"],
                   input="play\nwait 5\nsave\n", text=True, check=True, capture_output=True, timeout=300)


def megabytes(kilobytes):
    return kilobytes / 1024


def memory_of(pid):
    """The resident size in MB, in total and by kind of mapping."""
    kinds = {"heap": 0, "anonymous": 0, "GL driver": 0, "program": 0, "other files": 0}
    program = os.readlink(f"/proc/{pid}/exe")
    name = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if "-" in fields[0] and not fields[0].endswith(":"):
                name = fields[5] if len(fields) > 5 else ""
            elif fields[0] == "Rss:":
                if name == "[heap]":
                    kind = "heap"
                elif name == "" or name.startswith("["):
                    kind = "anonymous"
                elif any(library in name for library in DRIVER_LIBRARIES):
                    kind = "GL driver"
                elif name == program:
                    kind = "program"
                else:
                    kind = "other files"
                kinds[kind] += int(fields[1])
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        rolled = {line.split()[0]: int(line.split()[1]) for line in rollup if line.split()[0] in ("Rss:", "Pss:")}
    kinds["proportional"] = rolled["Pss:"]
    return megabytes(rolled["Rss:"]), {kind: megabytes(size) for kind, size in kinds.items()}


def report(moment, pid):
    total, kinds = memory_of(pid)
    parts = ", ".join(f"{kind} {size:.1f}" for kind, size in kinds.items())
    print(f"window   {moment:<28} {total:6.1f} MB resident ({parts})", flush=True)
    return total


def idle(game, minutes, moment):
    deadline = time.monotonic() + minutes * 60
    while time.monotonic() < deadline:
        time.sleep(min(SAMPLE_SECONDS, max(deadline - time.monotonic(), 0)))
        assert game.poll() is None, "the game ended by itself"
    return report(moment, game.pid)


def window_of_game():
    return subprocess.check_output(["xdotool", "search", "--sync", "--name", "Marchfall"], text=True).split()[0]


def click(x, y):
    subprocess.run(["xdotool", "mousemove", "--window", window_of_game(), str(x), str(y), "sleep", "0.2", "click", "1"],
                   check=True)


def back():
    subprocess.run(["xdotool", "key", "--window", window_of_game(), "Escape"], check=True)


def wait_for_log(log, condition, seconds):
    deadline = time.monotonic() + seconds
    while not condition(log.read_text()):
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.2)
    return True


def visit_the_screens(game, log):
    for name, x, y in SCREENS:
        entered = log.read_text().count(f"Entering {name}")
        for _ in range(3):  # a click may come while the battle's loading holds the screen
            click(x, y)
            time.sleep(SECONDS_PER_SCREEN)
            if log.read_text().count(f"Entering {name}") > entered:
                break
        assert log.read_text().count(f"Entering {name}") > entered, f"{name} did not open:\n{log.read_text()[-3000:]}"
        home = log.read_text().count("Entering UI_Home")
        # A key, too, may come while the game is busy, and be lost; on a loaded machine a screen can take seconds to
        # heed it, so each try waits a while for the home screen before the next.
        for _ in range(BACK_TRIES):
            back()
            if wait_for_log(log, lambda text: text.count("Entering UI_Home") > home, BACK_SECONDS):
                break
        assert log.read_text().count("Entering UI_Home") > home, f"{name} did not close:\n{log.read_text()[-3000:]}"
    assert game.poll() is None, "the game ended by itself"


def play_in_window(program, folder, home_minutes, after_minutes, total_minutes=None):
    log = folder / "game.log"
    command = [program, "--data-dir", folder, "--size", f"{WIDTH}x{HEIGHT}", "--log", "all"]
    with open(log, "w") as output:
        game = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT,
                                env=os.environ | {"SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "x11"})
    try:
        deadline = time.monotonic() + PATIENCE_SECONDS
        while "Entering UI_Home" not in log.read_text():
            assert game.poll() is None, f"the game ended by itself:\n{log.read_text()[-2000:]}"
            assert time.monotonic() < deadline, "the game did not reach the home screen in time"
            time.sleep(0.2)
        report("at home", game.pid)
        if total_minutes is None:
            idle(game, home_minutes, f"after {home_minutes} min at home")
            visit_the_screens(game, log)
            report("after visiting the screens", game.pid)
            idle(game, after_minutes, f"{after_minutes} min later")
        else:
            play_for_long(game, log, home_minutes, after_minutes, total_minutes)
        game.terminate()
        assert game.wait(PATIENCE_SECONDS) == 0
    finally:
        game.kill()


def play_for_long(game, log, home_minutes, after_minutes, total_minutes):
    start = time.monotonic()

    def passed():
        return (time.monotonic() - start) / 60

    def idle_until(minutes):
        while passed() < minutes - 1e-3:
            time.sleep(min(60 - (time.monotonic() - start) % 60, max((minutes - passed()) * 60, 0)))
            assert game.poll() is None, "the game ended by itself"
            report(f"{passed():5.1f} min", game.pid)

    idle_until(min(home_minutes, total_minutes))
    rounds = 0
    while passed() < total_minutes:
        visit_the_screens(game, log)
        rounds += 1
        report(f"{passed():5.1f} min, screens x{rounds}", game.pid)
        idle_until(min(passed() + after_minutes, total_minutes))
    report(f"the end, {passed():.1f} min", game.pid)


def play_headless(playtest, folder, home_minutes, after_minutes):
    lines = ["play", "fps 60", "stats", f"wait {home_minutes * 60}", "stats"]
    for name, _, _ in SCREENS:
        lines += [f"goto {name}", f"until state {name} 10", f"wait {SECONDS_PER_SCREEN}", "back", "wait 1"]
    lines += ["stats", f"wait {after_minutes * 60}", "stats"]
    for draw in ("off", "on"):
        script = "\n".join([f"draw {draw}"] + lines) + "\n"
        shown = shutil.copytree(folder, folder.with_name(folder.name + f"-draw-{draw}"))
        result = subprocess.run([playtest, "--data-dir", shown, "--size", f"{WIDTH}x{HEIGHT}", "-"], input=script,
                                text=True, capture_output=True, timeout=3600)
        assert result.returncode == 0, result.stdout[-2000:] + result.stderr[-2000:]
        figures = [line.rsplit(", ", 1)[-1] for line in result.stdout.splitlines() if "resident" in line]
        print(f"headless, drawing {draw}: " + " / ".join(figures) + " (at home, after "
              f"{home_minutes} min, after the screens, {after_minutes} min later)", flush=True)


def main():
    arguments = argparse.ArgumentParser(description="How much memory the game holds in a real window.")
    arguments.add_argument("marchfall")
    arguments.add_argument("playtest")
    arguments.add_argument("home_minutes", type=float, nargs="?", default=3)
    arguments.add_argument("after_minutes", type=float, nargs="?", default=2)
    arguments.add_argument("--for", dest="total_minutes", type=float,
                           help="play only in the window, going round the screens until this many minutes have passed")
    options = arguments.parse_args()
    with tempfile.TemporaryDirectory() as temporary:
        seed = pathlib.Path(temporary) / "player"
        seed.mkdir()
        set_up_player(options.playtest, seed)
        if options.total_minutes is None:
            play_headless(options.playtest, seed, options.home_minutes, options.after_minutes)
        play_in_window(options.marchfall, shutil.copytree(seed, pathlib.Path(temporary) / "window"),
                       options.home_minutes, options.after_minutes, options.total_minutes)


main()
