"""The battle templates and screen models of the whole cast, and the rows of their skills."""
import sys
from pathlib import Path

from lib import balance, boss_passives, boss_skills, hero_skills, roster
from lib.output import write

BASES = {"heroes": "Parts/Hero", "squads": "Parts/Soldier", "enemies": "Parts/Enemy", "bosses": "Parts/Boss"}
# The attack range of each class, as characters.py gives it: areas are sized by it.
REACH = {"Tank": 5, "Melee": 5, "Ranged": 24, "Support": 20}
MINION = {"use": "Parts/Boss", "radius": 2, "middle": 2, "top": 6, "barWidth": 3.5,
          "onDie": [{"eventType": "PlaySound", "stringData": "sfx_enemy_die"}]}


def model(unit_id):
    return {"anchor": "fill", "SkeletonGraphicController": {},
            "SkeletonGraphic": {"data": unit_id, "animation": "Idle", "fit": True, "raycastTarget": False}}


def main(out):
    cast = roster.load()
    units = {unit_id: {"use": base, "skeleton": unit_id} for group, base in BASES.items() for unit_id in cast[group]}
    for boss_id, boss in cast["bosses"].items():
        units[boss_id] |= boss_skills.template_states(boss["abilities"])
        if "critical" in boss:
            units[boss_id] |= boss_skills.critical_components(boss["critical"])
        units[boss_id] |= boss_passives.components(boss["passives"])
    for group in ("heroes", "squads"):
        for unit_id, unit in cast[group].items():
            units[unit_id].update(hero_skills.components(unit))
    minions = {f"{unit_id}_minion": {**MINION, "skeleton": unit_id} for unit_id in cast["enemies"]}
    write(out, "templates/Template/Units/units", {"templates": units | minions})
    write(out, "templates/Template/Models/models", {"templates": {unit_id: model(unit_id) for unit_id in units}})
    characters = cast["heroes"] | cast["squads"]
    normal_attacks = [{"characterId": unit_id, "skillIdx": 1, "statInfos": [{"star": star} for star in balance.STARS]}
                      for unit_id in characters]
    skills = [row for unit_id, unit in characters.items()
              for row in hero_skills.rows(unit_id, unit, REACH[unit["class"]])]
    write(out, "tables/skills", {"CharacterSkillInfo": normal_attacks + skills})


if __name__ == "__main__":
    main(Path(sys.argv[1]))
