"""The figures that the animated-model studio draws for the screens: one world figure for each hero, squad and pet."""
import sys
from pathlib import Path

from lib import roster
from lib.output import write


def studio_model(unit_id):
    # The slot cameras look at the middle of the spot and show 12 units: the figure fills a box of 10 that stands
    # near the bottom of the picture.
    return {"AnimatedModelController": {"spawnOffset": [0, -5.7]}, "ModelAnimator": {}, "AnimatedModelFit": {"size": 10},
            "children": {"Figure": {"SkeletonRenderer": {"data": unit_id, "animation": "Idle", "unscaledTime": True}}}}


def main(out):
    cast = roster.load()
    figures = list(cast["heroes"]) + list(cast["squads"]) + list(roster.load("pets")["pets"])
    write(out, "templates/Template/Studio/Models/models",
          {"templates": {unit_id: studio_model(unit_id) for unit_id in figures}})


if __name__ == "__main__":
    main(Path(sys.argv[1]))
