"""The account-wide powers: the trait tree, bought with mastery orbs, and influence, bought with gold in tiers of levels.
Both open once the first world's middle wall has fallen, so a new player meets them with a team to spend on."""
import sys
from pathlib import Path

from lib import balance
from lib.output import Texts, write

ORB = "MasteryOrb"
# The stage reached by beating the tenth boss. Both open together, as they share a tab.
OPEN_AT = 11

# Effects of a level: (action type, skill id, title, what it does; {0} is the value).
EFFECTS = {
    "attack": ("PercentAddAttackDamage", "Attack", "Heroes and squads deal {0:P0} more damage."),
    "health": ("PercentAddMaxHealth", "Health", "Heroes and squads have {0:P0} more health."),
    "defense": ("PercentAddDefense", "Defense", "Heroes and squads have {0:P0} more defense."),
    "speed": ("PercentAddAttackSpeed", "Attack speed", "Heroes and squads attack {0:P0} faster."),
    "critical": ("PercentAddCriticalDamageMultiplier", "Critical damage", "Critical hits deal {0:P0} more damage."),
    "goldOnline": ("AddOnlineRewardDrop", "Gold from battle", "Enemies drop {0:P0} more gold."),
    "goldOffline": ("AddOfflineRewardDrop", "Gold while away", "Earn {0:P0} more gold while away."),
}

# Trait: (name, glyph, colour, the first row, [(effect, value, orbs to reach the level)], rows between levels).
TRAITS = {
    "valor": ("Valor", "sword", "#e5484d", 0, 1, [
        ("attack", 0.03, 5), ("attack", 0.03, 10), ("attack", 0.03, 15), ("attack", 0.03, 25), ("attack", 0.06, 35),
        ("attack", 0.04, 50), ("attack", 0.04, 70), ("attack", 0.04, 90), ("attack", 0.04, 120), ("attack", 0.08, 150)]),
    "bulwark": ("Bulwark", "shield", "#3d94f0", 0, 1, [
        ("health", 0.04, 5), ("defense", 0.04, 10), ("health", 0.04, 15), ("defense", 0.04, 25), ("health", 0.08, 35),
        ("defense", 0.05, 50), ("health", 0.05, 70), ("defense", 0.05, 90), ("health", 0.05, 120), ("defense", 0.1, 150)]),
    "fortune": ("Fortune", "bag", "#e9a516", 1, 2, [
        ("goldOnline", 0.1, 20), ("goldOffline", 0.15, 45), ("goldOnline", 0.15, 80), ("goldOffline", 0.25, 130),
        ("goldOnline", 0.25, 200)]),
    "swiftness": ("Swiftness", "wing", "#22b3a6", 2, 1, [
        ("speed", 0.02, 15), ("speed", 0.02, 30), ("speed", 0.02, 50), ("critical", 0.1, 75), ("speed", 0.03, 100),
        ("speed", 0.03, 130), ("speed", 0.03, 165), ("critical", 0.15, 200)]),
}

ROMAN = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"]

# White shapes about 70 across, drawn on a trait's stone.
GLYPHS = {
    "sword": "M32-32 28-12-1 14 7 22 0 29-11 20-25 33-33 25-20 11-29 0-22-7-14 1 12-28Z",
    "shield": "M0-33Q13-26 28-26V2Q26 23 0 35-26 23-28 2V-26Q-13-26 0-33Z",
    "bag": "M-12-34H12L5-22Q32-8 30 14 28 34 0 34-28 34-30 14-32-8-5-22ZM0-2A10 10 0 1 0 0 18 10 10 0 1 0 0-2Z",
    "wing": "M34-32Q34-12 20-8L28-4Q22 10 8 10L14 16Q2 28-14 22L-30 32Q-38-22 34-32Z",
}

# Influence: tiers of levels, each tier worth a few hundredths of a hero's stats at the level of its player.
# The levels of each tier: the first ones are short, as a young team's stats are small beside any whole step.
TIER_LEVELS = [20, 30, 40, 50, 50, 50, 50, 50]
TIER_HERO_LEVELS = 25
SHARE = 0.04
# A hero's attack, defense and health at level 1, over the classes.
HERO_STATS = {"attack": 94, "defense": 44, "health": 1275}


def trait_rows(texts):
    traits, tables = [], []
    for order, (trait_id, (name, _, _, first_row, gap, levels)) in enumerate(TRAITS.items(), start=1):
        rows = []
        for level, (effect, value, _) in enumerate(levels, start=1):
            action, title, description = EFFECTS[effect]
            skill = f"trait_{trait_id}"
            command = f"{action}(softCurrency,{skill},{value})" if effect.startswith("gold") else f"{action}({skill},{value})"
            milestone = level % 5 == 0 or level == len(levels) or effect == "critical"
            rows.append({
                "level": level, "row": first_row + (level - 1) * gap,
                "iconName": f"trait_{trait_id}_{'crest' if milestone else 'stone'}",
                "displayName": texts.add(f"Trait_{trait_id}_{level}", f"{name} {ROMAN[level - 1]} · {title}"),
                "description": texts.add(f"Trait_Effect_{effect}", description),
                "actions": [[command, ""]]})
        traits.append({"traitId": trait_id, "order": order, "levelTableId": f"Trait_{trait_id}",
                       "displayName": texts.add(f"Trait_{trait_id}", name), "levelInfos": rows})
        costs = [orbs for _, _, orbs in levels]
        tables.append({"levelId": f"Trait_{trait_id}", "levelingMethod": "costs", "levelInfos": [
            {"level": level, "costsToNextLevel": [f"currency({ORB},{costs[level]})"] if level < len(costs) else []}
            for level in range(len(costs) + 1)]})
    return traits, tables


def tier_rows():
    tiers, tables = [], []
    base = {stat: 0 for stat in HERO_STATS}
    for tier, levels in enumerate(TIER_LEVELS, start=1):
        hero_level = 15 + TIER_HERO_LEVELS * (tier - 1)
        extra = {}
        for stat, at_first in HERO_STATS.items():
            goal = SHARE * at_first * balance.level_power(hero_level + TIER_HERO_LEVELS)
            increment = max(1, round((goal - base[stat]) / levels))
            extra[f"{stat}Value"], extra[f"{stat}Increment"] = str(base[stat]), str(increment)
            base[stat] += increment * levels
        first_cost = balance.level_cost(hero_level) / 12
        tables.append({"levelId": f"InfluenceTier{tier}", "levelingMethod": "costs", "levelInfos": [
            {"level": level,
             "costsToNextLevel": [balance.gold(first_cost * 1.115 ** (TIER_HERO_LEVELS * level / levels))]
             if level < levels else []}
            for level in range(levels + 1)]})
        tiers.append({"tier": tier, "levelTableId": f"InfluenceTier{tier}", "extraData": extra})
    return tiers, tables


def stone(color, glyph, crest):
    """A rune stone: a rounded hexagon with a carved glyph; a crest adds a gold rim and a star."""
    rim = ('<path d="M0-62 54-31V31L0 62-54 31V-31Z" fill="#ffc531" stroke-width="6"/>' if crest else "")
    body = 'M0-52 45-26V26L0 52-45 26V-26Z' if crest else 'M0-58 50-29V29L0 58-50 29V-29Z'
    return (rim + f'<path d="{body}" fill="{color}" stroke-width="{5 if crest else 6}"/>'
            f'<path d="M0-46 40-23V0L-40 0V-23Z" fill="#fff" opacity=".18" stroke="none"/>'
            f'<path d="{GLYPHS[glyph]}" transform="scale({0.95 if crest else 1.05})" fill="#fff" fill-rule="evenodd" '
            'stroke-width="4.5"/>'
            + ('<path d="M0-12 4-4 12-3 6 3 7 11 0 7-7 11-6 3-12-3-4-4Z" transform="translate(0 -50)" fill="#fff4dc" '
               'stroke-width="3"/>' if crest else ""))


ORB_ICON = ('<symbol id="icon_orb" viewBox="-48 -48 96 96">'
            '<path d="M-22 22H22L30 41H-30Z" fill="$timber"/>'
            '<circle cy="-6" r="33" fill="#4fd2c4"/>'
            '<path d="M27-20A30.5 30.5 0 0 1-20 17 38 38 0 0 0 27-20Z" fill="#1f9c94" stroke="none"/>'
            '<path d="M-12-6Q-4-4 0-22 4-4 12-6 4-2 0 12-4-2-12-6Z" fill="#eafffb" stroke="none"/>'
            '<circle cx="-15" cy="-20" r="6" fill="#fff" stroke="none" opacity=".8"/>'
            '</symbol>')


def art(out):
    symbols = [ORB_ICON]
    for trait_id, (_, glyph, color, *_rest) in TRAITS.items():
        for kind in ("stone", "crest"):
            symbols.append(f'<symbol id="trait_{trait_id}_{kind}" viewBox="-64 -68 128 136">'
                           f'{stone(color, glyph, kind == "crest")}</symbol>')
    folder = out / "art" / "Icons"
    folder.mkdir(parents=True, exist_ok=True)
    root = '<svg xmlns="http://www.w3.org/2000/svg" stroke="$outline" stroke-width="6" stroke-linejoin="round">'
    (folder / "powers.svg").write_text("\n".join([root, *symbols, "</svg>\n"]))


def main(out):
    texts = Texts()
    traits, trait_tables = trait_rows(texts)
    tiers, tier_tables = tier_rows()
    write(out, "tables/powers", {
        "TraitInfo": traits,
        "InfluenceInfo": tiers,
        "LevelTableInfo": trait_tables + tier_tables,
        "GameStateGroupInfo": [{"group": "Ability", "displayName": texts.add("Group_Ability", "Powers"),
                                "states": ["UI_Traits", "UI_Relics", "UI_Influence"]}],
        "FeatureUnlockInfo": [
            {"featureId": "UI_Traits", "conditions": [f"UnlockStage({OPEN_AT})"],
             "displayMessage": texts.add("Unlock_Traits", f"Beat the boss of stage {OPEN_AT - 1} to unlock traits.")},
            {"featureId": "UI_Influence", "conditions": [f"UnlockStage({OPEN_AT})"],
             "displayMessage": texts.add("Unlock_Influence",
                                         f"Beat the boss of stage {OPEN_AT - 1} to unlock influence.")}],
    })
    write(out, "text/powers", texts)
    art(out)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
