"""The relics: their rarities, summon prices and level tables, what each level grants, their words and their icons."""
import sys
from pathlib import Path

from lib import balance
from lib.output import Texts, write

FRAGMENT = "ArtifactsShard"

# By rarity: the summon level shown, fragments per summon, the last level, and gold for each level before it.
RARITIES = {
    1: (1, 10, 5, 300),
    2: (2, 15, 6, 2500),
    3: (3, 25, 8, 30000),
    4: (4, 40, 10, 400000),
}

# The shards that each level asks for, and its chance, by the level's place in its table.
SHARDS = [1, 1, 2, 2, 3, 3, 4, 4, 5]
CHANCES = [1.0, 0.9, 0.8, 0.7, 0.65, 0.6, 0.55, 0.5, 0.5]

ALL, MELEE, TANK, RANGED, SUPPORT = "", "CharacterClass(Melee)", "CharacterClass(Tank)", "CharacterClass(Ranged)", "CharacterClass(Support)"
HERO, SQUAD = "CharacterType(Hero)", "CharacterType(Squad)"

# id: (rarity, name, lore, effect text, [(action, condition, value per level)], icon)
RELICS = {
    "relic_ember_flask": (1, "Ember Flask", "Still warm, though nobody remembers lighting it.",
                          "Melee heroes and squads deal {0:0.#%} more damage.",
                          [("PercentAddAttackDamage", MELEE, 0.04)], "flask"),
    "relic_iron_buckle": (1, "Iron Buckle", "Off the belt of a guard who never once stepped back.",
                          "Tanks gain {0:0.#%} defense.", [("PercentAddDefense", TANK, 0.05)], "buckle"),
    "relic_fletch_charm": (1, "Fletcher's Charm", "A lucky feather, tied with the string of a broken bow.",
                           "Ranged heroes and squads deal {0:0.#%} more damage.",
                           [("PercentAddAttackDamage", RANGED, 0.04)], "feather"),
    "relic_hearthstone": (1, "Hearthstone", "It smells of bread and of home.",
                          "Everyone gains {0:0.#%} health.", [("PercentAddMaxHealth", ALL, 0.03)], "hearth"),
    "relic_drill_horn": (1, "Drill Horn", "One blast and every soldier falls in line.",
                         "Squads deal {0:0.#%} more damage.", [("PercentAddAttackDamage", SQUAD, 0.04)], "horn"),
    "relic_moon_locket": (2, "Moon Locket", "Opens only under a full moon, and shows a face nobody knows.",
                          "Supports gain {0:0.#%} health and deal {1:0.#%} more damage.",
                          [("PercentAddMaxHealth", SUPPORT, 0.06), ("PercentAddAttackDamage", SUPPORT, 0.03)], "locket"),
    "relic_war_drum": (2, "War Drum", "Its beat is a little faster than a heart's.",
                       "Heroes attack {0:0.#%} faster.", [("PercentAddAttackSpeed", HERO, 0.02)], "drum"),
    "relic_thorn_crown": (2, "Thorn Crown", "Heavy to wear, heavier to lose.",
                          "Tanks gain {0:0.#%} health and {1:0.#%} defense.",
                          [("PercentAddMaxHealth", TANK, 0.05), ("PercentAddDefense", TANK, 0.03)], "crown"),
    "relic_hawk_eye": (2, "Hawk's Eye", "A glass bead that sees farther than the one who holds it.",
                       "Ranged heroes and squads gain {0:0.#%} critical chance.",
                       [("BaseAddCriticalChance", RANGED, 0.01)], "eye"),
    "relic_giants_anvil": (3, "Giant's Anvil", "Small enough for a pocket. Nobody can lift it but its owner.",
                           "Melee critical hits deal {0:0.#%} more damage.",
                           [("BaseAddCriticalDamageMultiplier", MELEE, 0.05)], "anvil"),
    "relic_gale_compass": (3, "Gale Compass", "Points wherever the wind is going next.",
                           "Everyone moves {0:0.#%} faster and attacks {1:0.#%} faster.",
                           [("PercentAddMovementSpeed", ALL, 0.02), ("PercentAddAttackSpeed", ALL, 0.01)], "compass"),
    "relic_sunshard": (3, "Sunshard", "A splinter of the first dawn, still too bright to look at.",
                       "Everyone deals {0:0.#%} more damage.", [("PercentAddAttackDamage", ALL, 0.025)], "crystal"),
    "relic_bog_lantern": (3, "Bog Lantern", "It leads the lost home, mostly.",
                          "Squads gain {0:0.#%} health.", [("PercentAddMaxHealth", SQUAD, 0.05)], "lantern"),
    "relic_dragon_scale": (4, "Dragon Scale", "Shed, not taken. The dragon would like it back.",
                           "Everyone gains {0:0.#%} defense and {1:0.#%} health.",
                           [("PercentAddDefense", ALL, 0.03), ("PercentAddMaxHealth", ALL, 0.03)], "scale"),
    "relic_kings_seal": (4, "King's Seal", "The march was his idea.",
                         "Heroes deal {0:0.#%} more damage.", [("PercentAddAttackDamage", HERO, 0.04)], "seal"),
    "relic_starglass": (4, "Starglass", "Sand that falls upward, one grain a night.",
                        "Everyone gains {0:0.#%} critical chance, and critical hits deal {1:0.#%} more damage.",
                        [("BaseAddCriticalChance", ALL, 0.005), ("BaseAddCriticalDamageMultiplier", ALL, 0.03)],
                        "hourglass"),
}

# The icons: flat colours, one highlight and the dark outline, about 90 across.
ICONS = {
    "flask": '''<path d="M-9-36H9V-16Q30-6 30 14 30 38 0 38-30 38-30 14-30-6-9-16Z" fill="#ff7a3d"/>
      <path d="M-27 10Q-24 34 0 35 24 34 27 10Q12 18 0 10-12 2-27 10Z" fill="#ffc531" stroke="none"/>
      <rect x="-12" y="-44" width="24" height="12" rx="4" fill="$timber"/>
      <path d="M-17-4Q-22 4-21 14" fill="none" stroke="#fff" stroke-width="6" opacity=".7"/>''',
    "buckle": '''<rect x="-38" y="-30" width="76" height="60" rx="14" fill="$steel"/>
      <rect x="-22" y="-16" width="44" height="32" rx="7" fill="#5d668c"/>
      <path d="M-6-30V30" stroke-width="10"/><path d="M-6-30V30" stroke="$steel.dark" stroke-width="4"/>
      <path d="M-30-22H18" stroke="#fff" stroke-width="5" opacity=".6"/>''',
    "feather": '''<path d="M30-40Q40 10-26 34L-34 40-28 30Q-26-26 30-40Z" fill="#62d65b"/>
      <path d="M22-30Q6-2-28 30" fill="none" stroke="#2f8a3a" stroke-width="4"/>
      <path d="M-4-14 8-6M-12-2 2 6M8-24 18-18" stroke="#c8f5c0" stroke-width="4"/>
      <circle cx="-28" cy="30" r="6" fill="#ffc531"/>''',
    "hearth": '''<path d="M-36 6Q-34-30 0-34 34-30 36 6 32 36 0 36-32 36-36 6Z" fill="#b3bddb"/>
      <path d="M0 24Q-16 20-14 4-12-8 0-20 2-6 10-2 16 8 10 18 6 24 0 24Z" fill="#ff7a3d"/>
      <path d="M0 20Q-6 16-5 8-4 2 1-4 3 4 6 10 6 16 0 20Z" fill="#ffe38a" stroke="none"/>
      <path d="M-24-14Q-16-26 0-26" fill="none" stroke="#fff" stroke-width="5" opacity=".7"/>''',
    "horn": '''<path d="M30-40Q26 0-10 14" fill="none" stroke-width="26"/>
      <path d="M30-40Q26 0-10 14" fill="none" stroke="$paper" stroke-width="15"/>
      <path d="M-2 4-28-6-20 42-4 24Z" fill="$paper"/>
      <ellipse cx="-24" cy="18" rx="9" ry="24" transform="rotate(-12 -24 18)" fill="$paper.dark"/>
      <path d="M12-4 22 6M22-22 32-16" stroke="$coin" stroke-width="7"/>
      <path d="M24-42H36" stroke-width="8"/>''',
    "locket": '''<path d="M0-44V-30" stroke="$coin" stroke-width="5"/>
      <circle cy="4" r="34" fill="$coin"/><circle cy="4" r="24" fill="#3a2b57"/>
      <path d="M6-12A16 16 0 1 0 14 18 12 12 0 0 1 6-12Z" fill="#dfe8ff" stroke="none"/>
      <path d="M-24-12Q-18-22-8-26" fill="none" stroke="#fff" stroke-width="5" opacity=".7"/>''',
    "drum": '''<ellipse cy="-18" rx="36" ry="12" fill="$paper"/>
      <path d="M-36-18V20Q0 36 36 20V-18Q0-6-36-18Z" fill="#e5484d"/>
      <path d="M-36-10-18 22M-12-6 6 28M12-6 30 20M-18-6-30 14M6-6-6 26M30-10 18 24" stroke="$coin.light" stroke-width="4"/>
      <path d="M22-40 4-22M40-30 18-18" stroke="$timber" stroke-width="7"/>''',
    "crown": '''<path d="M-38 26-40-24-20-4 0-34 20-4 40-24 38 26Z" fill="#7f8bb0"/>
      <path d="M-38 26H38V36H-38Z" fill="#5d668c"/>
      <path d="M-30-14-34-24M-8-20 0-34M28-16 34-24" stroke="#62d65b" stroke-width="5"/>
      <circle cx="0" cy="12" r="7" fill="#e5484d"/><circle cx="-22" cy="14" r="5" fill="#e5484d"/><circle cx="22" cy="14" r="5" fill="#e5484d"/>''',
    "eye": '''<circle r="36" fill="#ffc531"/><circle r="24" fill="#4aa8ff"/><circle r="11" fill="#2b1d33"/>
      <circle cx="-8" cy="-9" r="6" fill="#fff" stroke="none"/>
      <path d="M-30-14Q-24-26-12-31" fill="none" stroke="#fff" stroke-width="5" opacity=".7"/>''',
    "anvil": '''<path d="M-40-20H26Q40-20 42-8 24-6 18 4V14H28V32H-28V14H-18V4Q-34 0-40-20Z" fill="#6c7a99"/>
      <path d="M-36-16H24" stroke="#c9d3e0" stroke-width="5"/>
      <path d="M-6-44-2-26M10-40 4-26M-18-38-8-26" stroke="#ffc531" stroke-width="5"/>''',
    "compass": '''<circle r="38" fill="$coin"/><circle r="28" fill="$paper"/>
      <path d="M0-24 8 0 0 24-8 0Z" fill="#e5484d"/><path d="M0 24 8 0H-8Z" fill="#4aa8ff"/>
      <circle r="4" fill="#2b1d33"/>
      <path d="M-30-16Q-22-30-8-34" fill="none" stroke="#fff" stroke-width="5" opacity=".7"/>''',
    "crystal": '''<path d="M0-44 22-14 14 34H-14L-22-14Z" fill="#ffb627"/>
      <path d="M0-44 4-8-6 34H-14L-22-14Z" fill="#ffe38a" stroke="none"/>
      <path d="M0-44 22-14 14 34H-14L-22-14Z" fill="none"/>
      <path d="M-34-30-26-22M34-30 26-22M-38 4H-28M38 4H28" stroke="#ffe38a" stroke-width="5"/>''',
    "lantern": '''<path d="M-10-42H10L14-30H-14Z" fill="$timber"/><path d="M0-50V-42" stroke-width="5"/>
      <rect x="-24" y="-30" width="48" height="58" rx="10" fill="#22b3a6"/>
      <path d="M0 18Q-12 14-10 2-8-8 0-16 2-4 8 0 12 8 6 14Z" fill="#c8fff5" stroke="none"/>
      <path d="M-24-10H24M-24 10H24" stroke="$timber.dark" stroke-width="4"/>
      <rect x="-16" y="28" width="32" height="10" rx="3" fill="$timber"/>''',
    "scale": '''<path d="M0-42Q36-30 36 0 36 30 0 42-36 30-36 0-36-30 0-42Z" fill="#b574ff"/>
      <path d="M-24 4Q0 24 24 4M-18-16Q0 0 18-16" fill="none" stroke="#7b3fd0" stroke-width="5"/>
      <path d="M-22-22Q-12-34 0-36" fill="none" stroke="#fff" stroke-width="5" opacity=".7"/>''',
    "seal": '''<circle r="36" fill="#e5484d"/><circle r="26" fill="#b8323a"/>
      <path d="M-16 10V-12L-8-2 0-16 8-2 16-12V10Z" fill="#ffc531" stroke-width="4"/>
      <path d="M-30 22Q-38 34-26 40M30 22Q38 34 26 40" fill="none" stroke="#e5484d" stroke-width="8"/>
      <path d="M-26-14Q-18-26-6-30" fill="none" stroke="#fff" stroke-width="5" opacity=".6"/>''',
    "hourglass": '''<path d="M-28-40H28M-28 40H28" stroke="$timber" stroke-width="9"/>
      <path d="M-22-34H22Q22-10 6 0 22 10 22 34H-22Q-22 10-6 0-22-10-22-34Z" fill="#dfe8ff"/>
      <path d="M-14 30H14Q8 18 0 16-8 18-14 30ZM-12-24H12Q6-12 0-8-6-12-12-24Z" fill="#9a5cf0" stroke="none"/>
      <path d="M-10 28 -4 22M6 24 2 20" stroke="#ffe38a" stroke-width="3"/>''',
}


def level_table(rarity, last, gold):
    rows = []
    for index, level in enumerate(range(1, last + 1)):
        row = {"level": level}
        if level < last:
            row["costsToNextLevel"] = [f"relicShard(any,{SHARDS[index]})", balance.gold(gold * level)]
            row["extraData"] = {"successRate": CHANCES[index]}
        rows.append(row)
    return {"levelId": f"Relic_{rarity}", "levelingMethod": "costs", "levelInfos": rows}


def relic(relic_id, rarity, name, lore, effect, actions, texts):
    last = RARITIES[rarity][2]
    levels = [{"level": level, "actions": [[f"{kind}({relic_id},{round(step * level, 4)})", condition]
                                           for kind, condition, step in actions]}
              for level in range(1, last + 1)]
    return {
        "relicId": relic_id, "rarity": rarity, "iconName": f"icon_{relic_id}",
        "displayName": texts.add(f"Name_{relic_id}", name), "description": texts.add(f"Lore_{relic_id}", lore),
        "effectDescription": texts.add(f"Effect_{relic_id}", effect), "statInfos": levels}


def icons(out):
    symbols = [f'<symbol id="icon_{relic_id}" viewBox="-52 -56 104 104">{ICONS[row[5]]}</symbol>'
               for relic_id, row in RELICS.items()]
    folder = out / "art" / "Icons"
    folder.mkdir(parents=True, exist_ok=True)
    root = ('<svg xmlns="http://www.w3.org/2000/svg" stroke="$outline" stroke-width="5" stroke-linejoin="round" '
            'stroke-linecap="round">')
    (folder / "relics.svg").write_text("\n".join([root, *symbols, "</svg>\n"]))


def main(out):
    texts = Texts()
    write(out, "tables/relics", {
        "RelicRarityInfo": [
            {"rarity": rarity, "summonLevel": level, "summonCosts": [f"currency({FRAGMENT},{price})"],
             "levelTableId": f"Relic_{rarity}"}
            for rarity, (level, price, _, _) in RARITIES.items()],
        "LevelTableInfo": [level_table(rarity, last, gold) for rarity, (_, _, last, gold) in RARITIES.items()],
        "RelicInfo": [relic(relic_id, rarity, name, lore, effect, actions, texts)
                      for relic_id, (rarity, name, lore, effect, actions, _) in RELICS.items()]})
    write(out, "text/relics", texts)
    icons(out)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
