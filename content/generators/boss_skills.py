"""The rows of the bosses' skills."""
import sys
from pathlib import Path

from lib import boss_skills, roster
from lib.output import write


def main(out):
    bosses = roster.load()["bosses"]
    rows = [boss_skills.row(boss_id, class_name, int(boss["world"].removeprefix("world_")))
            for boss_id, boss in bosses.items() for class_name in boss["abilities"]]
    rows += [boss_skills.critical_row(boss_id, boss["critical"], int(boss["world"].removeprefix("world_")))
             for boss_id, boss in bosses.items() if "critical" in boss]
    write(out, "tables/boss_skills", {"EnemySkillInfo": rows})


if __name__ == "__main__":
    main(Path(sys.argv[1]))
