"""Synthesises the music and the effects, and lists them as events in the audio settings assets."""
import json
import sys
from pathlib import Path

from lib.audio import effects, music
from lib.audio.synth import normalised, write_wave

LOADING_MUSIC = "default"


def event(out, name, samples, **settings):
    write_wave(out / "sounds" / f"{name}.wav", samples)
    return {"eventName": name, "clipPath": f"Sounds/{name}", "clipEnd": len(samples), "loopEnd": len(samples), **settings}


def music_event(out, name):
    samples, loop_end = music.render(music.PIECES[name])
    return event(out, name, samples, loopEnd=loop_end, fadeInTime=0.8, fadeOutTime=0.6)


def effect_events(out, sounds):
    return [event(out, name, normalised(samples, peak)) for name, (peak, samples) in sounds.items()]


def main(out):
    (out / "sounds").mkdir(parents=True, exist_ok=True)
    (out / "data" / "Audio").mkdir(parents=True, exist_ok=True)
    interface = effect_events(out, effects.interface())
    assets = {
        # Known from the very start, for the dialogs that can come up before the other settings are loaded.
        "Local": ("", [music_event(out, LOADING_MUSIC), *interface]),
        "Music": ("", [music_event(out, name) for name in music.PIECES if name != LOADING_MUSIC]),
        "Interface": ("UI", interface),
        "Battle": ("SFX", effect_events(out, effects.battle())),
        "Voices": ("", effect_events(out, effects.voices())),
    }
    for name, (channel, events) in assets.items():
        asset = {"preloadChannel": channel, "eventSettingsList": events}
        (out / "data" / "Audio" / f"{name}.yaml").write_text(json.dumps(asset, indent=1))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
