"""Writes the six battle worlds, Template/Worlds/world_1 to world_6: scenery, bounds, spawn point and camps."""
import json
import sys
from pathlib import Path

from lib import world_layout as layout


def centred(half_size):
    width, height = half_size
    return [-width, -height, 2 * width, 2 * height]


def world(theme):
    camps = {
        f"Camp{index}": {"pos": place, "EnemyCamp": {"respawnCooldown": 8, "spawnRadius": 7, "enemyPatrolAreaRadius": 11}}
        for index, place in enumerate(layout.ENEMY_CAMPS)}
    return {
        "WorldStartState": {}, "WorldBattleState": {}, "WorldFightBossState": {}, "WorldCompleteState": {},
        "WorldInstance": {
            "mapBound": centred(layout.MAP_HALF_SIZE), "cameraBound": centred(layout.VIEW_HALF_SIZE),
            "gridSize": 3, "searchDepth": 3,
            "enemyCamps": list(camps), "playerSpawnPoint": "SpawnPoint", "bossCamp": "BossCamp"},
        "children": {
            "Scenery": {"use": f"Worlds/Scenery/{theme}"},
            "SpawnPoint": {"pos": layout.SPAWN_POINT},
            "BossCamp": {"pos": layout.BOSS_CAMP, "BossCamp": {"spawnRadius": 10}},
            **camps}}


def opening_battle():
    """The opening tutorial's world: the first meadow without its camps, where the game's own company meets the boss."""
    tutorial = world(layout.THEMES[0])
    tutorial["TutorialWorldInstance"] = {**tutorial.pop("WorldInstance"), "enemyCamps": [],
                                         "formationSize": {"row": 3, "column": 3, "heroCount": 9}}
    tutorial["children"] = {name: child for name, child in tutorial["children"].items() if not name.startswith("Camp")}
    return tutorial


def main(out):
    folder = out / "templates" / "Template" / "Worlds"
    folder.mkdir(parents=True, exist_ok=True)
    for number, theme in enumerate(layout.THEMES, start=1):
        (folder / f"world_{number}.yaml").write_text(json.dumps(world(theme), indent=1))
    (folder / "world_tutorial.yaml").write_text(json.dumps(opening_battle(), indent=1))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
