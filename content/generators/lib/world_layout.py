"""Where things are on every world's map, in world units from its centre. The scenery keeps these places clear."""

THEMES = ["meadow", "forest", "desert", "frost", "swamp", "volcano"]  # of the worlds, in order

MAP_HALF_SIZE = (80, 100)  # where units can walk
VIEW_HALF_SIZE = (110, 140)  # what the camera can show

SPAWN_POINT = (0, -45)
BOSS_CAMP = (0, 35)
ENEMY_CAMPS = [(11, -34), (-22, -16), (36, 2), (-44, 24), (34, 66), (-32, 70), (-46, -62), (48, -66)]
