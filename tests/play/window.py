"""The game in a real window: it lives through being made smaller as it opens, takes a click, keeps a second copy off
its data, and saves when SIGTERM ends it.

Usage: xvfb-run python3 window.py MARCHFALL
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 270, 480
# The instrumented build on a loaded machine can take a minute to open a screen: only a hang takes this long.
PATIENCE_SECONDS = 240


def read_save(folder):
    return bytes(byte ^ 0xFF for byte in (folder / "sac.ii").read_bytes()).decode()


def has_reported(folder, text):
    journal = folder / "analytics.jsonl"
    return journal.exists() and text in journal.read_text()


def reported_steps(folder):
    """The steps of the start-up that reported how long they took, in the order in which they ended."""
    lines = (folder / "analytics.jsonl").read_text().splitlines()
    events = [json.loads(line) for line in lines if line.strip()]
    return [event["parameters"]["game_state"] for event in events if event["event"] == "bootstrap"]


STEPS = ["BackEndLogin", "InfoDownload", "InfoLoad", "AllowDownloadCheck", "AssetBundleDownload", "UILoad", "SoundLoad",
         "Initialization", "TutorialCheck", "Click2Start", "SoundDelayLoad", "UIInitialization"]


def game_window():
    return subprocess.check_output(["xdotool", "search", "--sync", "--name", "Marchfall"], text=True).split()[0]


def click(x, y):
    subprocess.run(["xdotool", "mousemove", "--window", game_window(), str(x), str(y), "sleep", "0.2", "click", "1"],
                   check=True)


def resize(width, height):
    subprocess.run(["xdotool", "windowsize", game_window(), str(width), str(height)], check=True)


def resize_as_it_opens(game, width, height):
    """Resizes the window the moment it is there, as a window manager that fits a new window into its place does,
    while the game readies its drawing in it. The renderer may put a window of its own in place of the first."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    while True:
        found = subprocess.run(["xdotool", "search", "--name", "Marchfall"], capture_output=True, text=True).stdout
        if found and subprocess.run(["xdotool", "windowsize", found.split()[0], str(width), str(height)],
                                    capture_output=True).returncode == 0:
            return
        assert game.poll() is None, "the game ended by itself"
        assert time.monotonic() < deadline, "the window did not open in time"
        time.sleep(0.01)


def wait_until(game, condition, meanwhile=lambda: None):
    deadline = time.monotonic() + PATIENCE_SECONDS
    while not condition():
        assert game.poll() is None, "the game ended by itself"
        assert time.monotonic() < deadline, "the game did not get there in time"
        meanwhile()
        time.sleep(0.2)


def play(program, folder):
    # The title screen is a step that nothing but a click gets past.
    settings = folder / "settings.json"
    options = ["LoadGameInfos", "EnableAnalytics", "UseLocalImages", "ShowClickToStart"]
    settings.write_text(json.dumps({"bootstrapOption": options}))
    command = [program, "--data-dir", folder, "--size", f"{WIDTH}x{HEIGHT}", "--settings", settings]
    game = subprocess.Popen(command, env=os.environ | {"SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "x11"})
    try:
        resize_as_it_opens(game, WIDTH, HEIGHT * 3 // 4)
        wait_until(game, lambda: (folder / "sac.ii").exists())
        resize(WIDTH, HEIGHT)
        first_save = read_save(folder)

        second = subprocess.run(command, capture_output=True, text=True, timeout=PATIENCE_SECONDS)
        assert second.returncode == 1 and str(folder) in second.stderr, second

        wait_until(game, lambda: has_reported(folder, "Click2Start"), lambda: click(WIDTH // 2, HEIGHT * 87 // 100))
        wait_until(game, lambda: has_reported(folder, "main_stage_enter"))
        game.terminate()
        assert game.wait(PATIENCE_SECONDS) == 0
    finally:
        game.kill()

    assert "world_1-1" not in first_save and "world_1-1" in read_save(folder), "the save is not current"
    assert reported_steps(folder) == STEPS, reported_steps(folder)


with tempfile.TemporaryDirectory() as temporary:
    play(sys.argv[1], pathlib.Path(temporary))
