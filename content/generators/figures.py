"""Dresses everyone in the roster: writes one skeleton each, from the words of its look (see docs/roster.md)."""

import colorsys
import json
import sys
from collections import defaultdict
from pathlib import Path
from xml.etree import ElementTree

from lib import roster

COLOR_ROLES = ("main", "trim", "skin", "hair", "metal")
SHADOW_HUE = 0.72  # Shades lean towards the outline's plum rather than towards grey.


class LookError(Exception):
    """A figure's description names something that the wardrobe does not have."""


def read_parts():
    """Maps each word to its parts by slot. The symbol `bow_weapon-drawn` is word `bow`, slot `weapon.drawn`."""
    parts = defaultdict(dict)
    for path in sorted(Path("art/parts").glob("figure_*.svg")):
        for symbol in ElementTree.parse(path).iterfind("{*}symbol"):
            word, _, slot = symbol.get("id").rpartition("_")
            parts[word][slot.replace("-", ".")] = symbol.get("id")
    return dict(parts)


def shade(color, brightness):
    """A darker `color`, a little richer and cooler."""
    hue, saturation, value = colorsys.rgb_to_hsv(*(channel / 255 for channel in bytes.fromhex(color[1:])))
    depth = 1 - brightness
    if saturation < 0.08:
        hue = SHADOW_HUE
    hue += ((SHADOW_HUE - hue + 0.5) % 1 - 0.5) * depth * 0.4
    rgb = colorsys.hsv_to_rgb(hue % 1, min(1, saturation + depth * 0.5), value * brightness)
    return "#" + bytes(round(channel * 255) for channel in rgb).hex()


def with_shades(colors):
    shaded = dict(colors)
    for name, color in colors.items():
        shaded[f"{name}.dark"] = shade(color, 0.84)
        shaded[f"{name}.darker"] = shade(color, 0.66)
    return shaded


def groups_of(words, groups):
    """The names of those `groups` that list any of `words`."""
    return [name for name, members in groups.items() if set(words) & set(members)]


class Wardrobe:
    """Turns a roster entry into a skeleton."""

    def __init__(self):
        self.rules = roster.load("wardrobe")
        self.parts = read_parts()

    def skeleton(self, kind, entry):
        words = entry["look"].split()
        rigs = groups_of(words, self.rules["rigs"])
        if "weapon" in entry:
            skeleton = self.biped(rigs, words, entry["weapon"])
        elif rigs:
            skeleton = {"extends": rigs, "parts": self.creature_parts(words, kind)}
        else:
            raise LookError("it needs either a weapon or a creature's look")
        colors = with_shades(self.rules["materials"] | self.colors(entry["colors"]))
        scale = self.rules["scale"][kind] * entry.get("size", 1)
        return skeleton | {"scale": scale, "colors": colors}

    def biped(self, rigs, words, weapon):
        styles = groups_of([weapon], self.rules["styles"])
        if not styles:
            raise LookError(f"no style uses the weapon '{weapon}'")
        mounts = [word for word in words if word in self.rules["mounts"]]
        worn = [word for word in words if word not in mounts]
        has_head = any("head" in self.parts_of(word) for word in worn)
        basics = ["plain", "streak"] + ([] if has_head else ["human"]) + groups_of(worn, self.rules["eyes"])
        held = [weapon] if weapon != "fists" else []
        parts = self.spread(self.wear(basics + worn + held), "biped")
        for mount in mounts:
            parts |= self.mount_parts(self.rules["mounts"][mount])
            rigs = ["mounted"]
        return {"extends": (rigs or ["biped"]) + styles, "parts": parts}

    def creature_parts(self, words, kind):
        basics = {slot: part for slot, part in self.parts["plain"].items() if slot.startswith(("eyes", "shadow"))}
        # Pets are friends: they keep the plain, round eyes.
        eyes = [] if kind == "pets" else groups_of(words, self.rules["eyes"]) or ["fierce"]
        return self.spread(basics | self.wear(["streak"] + eyes + words), "creature")

    def mount_parts(self, mount):
        worn = {"eyes": self.parts["plain"]["eyes"]} | self.wear(mount["look"].split())
        colors = with_shades(self.colors(mount["colors"]))
        return {slot: {"part": part, "colors": colors} for slot, part in self.spread(worn, "mount").items()}

    def wear(self, words):
        """The parts of all `words` by slot; later words cover earlier ones."""
        return {slot: part for word in words for slot, part in self.parts_of(word).items()}

    def spread(self, worn, family):
        """Puts each part in every slot that shows it: one leg is worn twice, or four times."""
        slots = self.rules["slots"][family]
        return {slot: part for name, part in worn.items() for slot in slots.get(name, [name])}

    def parts_of(self, word):
        if word not in self.parts:
            raise LookError(f"no part is named after '{word}'")
        return self.parts[word]

    def colors(self, names):
        try:
            return {role: self.rules["colors"][name] for role, name in zip(COLOR_ROLES, names.split())}
        except KeyError as name:
            raise LookError(f"there is no colour {name}") from None


def main(output):
    wardrobe = Wardrobe()
    skeletons = {}
    cast = roster.load() | roster.load("pets")
    for kind, entries in cast.items():
        for figure_id, entry in entries.items():
            try:
                skeletons[figure_id] = wardrobe.skeleton(kind, entry)
            except LookError as error:
                sys.exit(f"roster/roster.toml: {figure_id}: {error}")
    (output / "skeletons").mkdir(parents=True, exist_ok=True)
    (output / "skeletons/figures.yaml").write_text(json.dumps(skeletons, indent=1))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
