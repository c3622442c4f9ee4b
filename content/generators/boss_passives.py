"""The rows of the bosses' passives."""
import sys
from pathlib import Path

from lib import boss_passives, roster
from lib.output import write


def main(out):
    bosses = roster.load()["bosses"]
    rows = [row for boss_id, boss in bosses.items()
            for row in boss_passives.rows(boss_id, boss["passives"], int(boss["world"].removeprefix("world_")))]
    write(out, "tables/boss_passives", {"EnemySkillInfo": rows})


if __name__ == "__main__":
    main(Path(sys.argv[1]))
