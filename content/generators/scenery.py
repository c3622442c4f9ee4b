"""Lays out each world's ground, road and props as the template Worlds/Scenery/<theme>, for its world to include."""
import json
import math
import random
import sys
from dataclasses import dataclass
from pathlib import Path

from lib import world_layout as layout


@dataclass(frozen=True)
class Theme:
    ground: str
    patches: tuple[str, str]  # lighter and darker than the ground
    road: str
    verge: str
    litter: dict[str, int]  # flat things; like the others, by how common each is
    props: dict[str, int]  # low things, which may stand on the field
    trees: dict[str, int]


THEMES = {
    "meadow": Theme(
        "8fd067", ("9bd973", "84c65f"), "e9d29a", "cfb277",
        {"tuft_meadow": 8, "flowers_meadow": 3, "pebbles_meadow": 1},
        {"bush_meadow": 5, "rock_meadow": 3, "stump_meadow": 1, "fence": 1},
        {"oak_meadow": 4, "fir_meadow": 1}),
    "forest": Theme(
        "4f9a63", ("5aa76b", "468e5d"), "b08d5e", "8d6f49",
        {"tuft_forest": 8, "flowers_forest": 1, "pebbles_forest": 1},
        {"bush_forest": 3, "mushroom_forest": 4, "stump_forest": 2, "rock_forest": 2, "column_forest": 1},
        {"fir_forest": 3, "oak_forest": 2}),
    "desert": Theme(
        "f0cd86", ("f6d998", "e8c078"), "dba869", "c9955a",
        {"ripples_desert": 3, "pebbles_desert": 2, "tuft_desert": 2},
        {"rock_desert": 4, "cactus": 4, "ribs": 1, "column_desert": 1},
        {"spire_desert": 3, "palm": 3, "cactus": 1}),
    "frost": Theme(
        "dcecf8", ("eef7fd", "cde1f3"), "b4cde8", "9db9db",
        {"ripples_frost": 3, "pebbles_frost": 2, "tuft_frost": 2},
        {"rock_frost": 5, "crystal_frost": 4, "snowman": 1},
        {"snowy_fir": 7, "spire_frost": 1, "dead_tree_frost": 1}),
    "swamp": Theme(
        "66785e", ("718466", "5b6c59"), "8b7c68", "6f6157",
        {"tuft_swamp": 8, "flowers_swamp": 1, "pebbles_swamp": 1},
        {"grave": 3, "mushroom_swamp": 3, "reeds_swamp": 4, "bush_swamp": 2, "rock_swamp": 1},
        {"dead_tree_swamp": 6, "crystal_swamp": 1, "bush_swamp": 1}),
    "volcano": Theme(
        "67505a", ("735a61", "5b4653"), "94756b", "4b3946",
        {"crack": 2, "pebbles_volcano": 3},
        {"rock_volcano": 5, "crystal_volcano": 3},
        {"spire_volcano": 5, "dead_tree_volcano": 2}),
}

ROAD_WIDTH = 10
CLEARING_RADIUS = 15
DISC_DIAMETER = 9.8  # of the sprite ground_disc, in world units
PATCH, VERGE, ROAD, LITTER = range(1, 5)
# Props stand among the units but behind every one of them, whatever their depth, so that no tree or rock hides a
# fighter or the boss; among themselves they still sort by depth. Units take -10 orders per world unit of height.
BEHIND_UNITS = -100000


class Scenery:
    def __init__(self, name, theme):
        self.name, self.theme = name, theme
        self.chance = random.Random(name)
        self.objects = []
        self.road = self.wind_road()
        self.taken = [(x, y, ROAD_WIDTH / 2 + 1) for x, y in self.road] + [(*layout.BOSS_CAMP, CLEARING_RADIUS)]

    def wind_road(self):
        """From the bottom of the view to the top, through the spawn point and the boss's clearing."""
        (spawn_x, spawn_y), (boss_x, boss_y) = layout.SPAWN_POINT, layout.BOSS_CAMP
        sway = self.chance.choice((-1, 1)) * self.chance.uniform(7, 12)
        reach = layout.VIEW_HALF_SIZE[1] + 6
        shares = [((y - spawn_y) / (boss_y - spawn_y), y) for y in range(-reach, reach, 2)]
        return [(spawn_x + (boss_x - spawn_x) * share + sway * math.sin(share * math.tau), y) for share, y in shares]

    def add(self, sprite, x, y, scale, **renderer):
        self.objects.append({sprite: {
            "pos": [round(x, 2), round(y, 2)], "scale": scale, "SpriteRenderer": {"sprite": sprite, **renderer}}})

    def lay(self, sprite, x, y, scale, order, color="ffffff"):
        self.add(f"ground_{sprite}", x, y, scale, color=f"#{color}", sortingLayer="Background", sortingOrder=order)

    def pick(self, weights):
        return self.chance.choices(list(weights), list(weights.values()))[0]

    def either_way(self, low, high):
        size = round(self.chance.uniform(low, high), 2)
        return [self.chance.choice((-size, size)), size]

    def spots(self, spacing):
        """A jittered grid over all that the camera can show."""
        width, height = layout.VIEW_HALF_SIZE
        for y in range(-height - spacing, height + spacing, spacing):
            for x in range(-width, width + spacing, spacing):
                yield (x + self.chance.uniform(-0.45, 0.45) * spacing, y + self.chance.uniform(-0.45, 0.45) * spacing)

    def is_free(self, x, y, radius):
        return all(math.hypot(x - a, y - b) > radius + r for a, b, r in self.taken)

    def lay_ground(self):
        size = [3 * half for half in layout.VIEW_HALF_SIZE]
        self.objects.append({"Ground": {"SpriteRenderer": {"size": size, "color": f"#{self.theme.ground}", "sortingLayer": "Background"}}})
        for x, y in self.spots(26):
            self.lay("patch", x, y, self.either_way(0.8, 1.7), PATCH, self.chance.choice(self.theme.patches))
        for order, color, margin in ((VERGE, self.theme.verge, 1.6), (ROAD, self.theme.road, 0)):
            for x, y in self.road:
                width = ROAD_WIDTH + 1.2 * math.sin(y / 9) + margin
                self.lay("disc", x, y, round(width / DISC_DIAMETER, 3), order, color)
            size = (2 * CLEARING_RADIUS + margin) / DISC_DIAMETER
            self.lay("disc", *layout.BOSS_CAMP, [size * 1.15, size * 0.9], order, color)

    def scatter(self):
        fights = [(*camp, 9) for camp in layout.ENEMY_CAMPS]
        for x, y in self.spots(44):
            if self.is_free(x, y, 10) and all(math.hypot(x - a, y - b) > r + 8 for a, b, r in fights):
                self.lay(f"pool_{self.name}", x, y, self.either_way(0.9, 1.3), ROAD)
                self.taken.append((x, y, 10))
        for x, y in self.spots(9):
            if self.is_free(x, y, 3):
                self.lay(self.pick(self.theme.litter), x, y, self.either_way(0.8, 1.1), LITTER)
        for x, y in self.road[::5]:
            self.lay(f"pebbles_{self.name}", x + self.chance.uniform(-3, 3), y, self.either_way(0.5, 0.8), LITTER)

        self.taken += fights
        for x, y in self.spots(11):
            is_woods = abs(x) > layout.MAP_HALF_SIZE[0] + 4 or not -layout.MAP_HALF_SIZE[1] - 12 < y < layout.MAP_HALF_SIZE[1]
            roll = self.chance.random()
            kinds = self.theme.trees if roll < (0.8 if is_woods else 0.2) else self.theme.props
            if (is_woods or roll < 0.62) and self.is_free(x, y, 3):
                self.add(f"prop_{self.pick(kinds)}", x, y, self.either_way(0.85, 1.15), sortingLayer="Unit",
                         sortingOrder=BEHIND_UNITS, ySort=True)


def main(out):
    folder = out / "templates" / "Worlds" / "Scenery"
    folder.mkdir(parents=True, exist_ok=True)
    for name, theme in THEMES.items():
        scenery = Scenery(name, theme)
        scenery.lay_ground()
        scenery.scatter()
        lines = [f"  - {json.dumps(entry)}" for entry in scenery.objects]
        (folder / f"{name}.yaml").write_text("\n".join(["children:", *lines, ""]))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
