"""The curves that pace the game. Levels make a team stronger a little faster than stages make enemies richer, so each
stage takes a little longer than the last.

Measured with the playtest's `autoplay` (docs/playtest.md): a player who only levels, summons and fields the best team
beats the first boss in the first minute, fields four in the second, clears the first world in half an hour to an
hour (the luck of the summons decides most of that), and, playing an hour a day with the nights away, finishes the
sixth world in four to five days. Enemies must not grow faster than STAGE_GROWTH: the highest level has to beat the
last wall with some levels to spare."""
import math

MAX_LEVEL = 200
STARS = range(1, 6)
WORLDS = ["Greenmarch", "Tanglewood", "Sunscar Dunes", "Rimefall", "Gloomfen", "Cinderpeak"]
STAGES_PER_WORLD = 20

LEVEL_GROWTH = 1.06
RARITY_FACTORS = {1: 0.7, 2: 0.8, 3: 0.92, 4: 1.05, 5: 1.2, 6: 1.45}
STAR_FACTORS = {1: 1, 2: 1.25, 3: 1.55, 4: 1.95, 5: 2.5}
SHARDS_TO_NEXT_STAR = {1: 2, 2: 5, 3: 12, 4: 25}
SOLDIERS = {1: 3, 2: 4, 3: 4, 4: 5, 5: 6}

# The stage at which each slot of the formation opens, and how many of the open slots may then hold heroes.
SLOTS = [(0, 2), (0, 2), (0, 2), (0, 2), (4, 2), (9, 3), (16, 3), (31, 4), (51, 5)]

STAGE_GROWTH = 1.1

# Pets join at this stage's boss. From then on stages also pay in pet treats, and the walls in pet whistles.
PET_UNLOCK_STAGE = 8


def tidy(value):
    """A whole number of at most three significant digits."""
    return int(round(value, min(0, 2 - math.floor(math.log10(value)))))


def level_power(level):
    return LEVEL_GROWTH ** (level - 1)


def level_cost(level):
    return tidy(40 * 1.115 ** (level - 1))


def stage_power(stage):
    """Of an enemy's blows and armour; 1 at the first stage."""
    return STAGE_GROWTH ** (stage - 1)


def team_size(stage):
    """About how many heroes' worth of fighters a player fields, which enemies answer with more health."""
    return min(1 + 0.4 * (stage - 1), 3.2 + 0.1 * stage, 8)


def gold_per_kill(stage):
    return tidy(8 * 1.157 ** (stage - 1))


def gold(amount):
    return f"currency(softCurrency,{tidy(amount)})"


def gems(amount):
    return f"currency(hardCurrency,{amount})"


def tickets(amount):
    return f"currency(basicSummonTicket,{amount})"


def runestones(amount):
    return f"currency(Pearl,{amount})"


def treats(amount):
    return f"currency(vuzidarozEXP,{tidy(amount)})"


def whistles(amount):
    return f"currency(basicVuzidarozTicket,{amount})"


def pet_clear_rewards(stage, is_wall):
    """What clearing a stage adds for the pets, once they have joined."""
    if stage < PET_UNLOCK_STAGE:
        return []
    rewards = [treats(20 * 1.06 ** (stage - PET_UNLOCK_STAGE))]
    if stage == PET_UNLOCK_STAGE:
        rewards.append(whistles(10))
    elif is_wall:
        rewards.append(whistles(3))
    return rewards


def mastery_orbs(amount):
    """What the traits cost."""
    return f"currency(MasteryOrb,{amount})"


# The wall whose reward brings the first relic fragments, just as the relic screen opens.
RELICS_FROM_STAGE = 10


def relic_fragments(amount):
    return f"currency(ArtifactsShard,{amount})"
