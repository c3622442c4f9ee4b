"""The codex: collections of heroes who belong together. Every hero of a collection has two tracks of rewards, for its
level and for its stars; the highest step claimed on each track holds a small bonus for the whole army."""
import sys
from pathlib import Path

from lib import roster
from lib.balance import gems, runestones, tickets
from lib.output import Texts, write

texts = Texts()

# id: (name, the banner's colour, its emblem, the stat action of its bonus, the bonus of each level step and each star
# step, the heroes).
COLLECTIONS = {
    "first_march": ("The First March", "#d9822b", "skill_banner", "PercentMultiplyAttackDamage",
                    (0.01, 0.02, 0.03), (0.01, 0.02, 0.04),
                    ["hero_1002", "squad_2", "squad_4", "squad_5", "squad_13"]),
    "greenwood": ("Greenwood Wardens", "#45a04f", "skill_heal", "PercentMultiplyMaxHealth",
                  (0.01, 0.02, 0.03), (0.01, 0.02, 0.04),
                  ["hero_1004", "hero_1009", "squad_6", "squad_7", "squad_11"]),
    "storm": ("Storm and Steel", "#3d7fd9", "skill_bolt", "BaseAddCriticalChance",
              (0.005, 0.01, 0.015), (0.005, 0.01, 0.02), ["hero_1001", "hero_1007", "hero_1011", "squad_12"]),
    "frost_flame": ("Frost and Flame", "#5ab3d9", "skill_ice", "PercentMultiplyAttackSpeed",
                    (0.01, 0.015, 0.02), (0.01, 0.02, 0.03), ["hero_1003", "hero_1005", "squad_8", "squad_20"]),
    "bulwark": ("The Bulwark", "#7a6a5a", "skill_shield", "PercentMultiplyDefense",
                (0.01, 0.02, 0.03), (0.01, 0.02, 0.04), ["hero_1006", "hero_1015", "hero_1019", "squad_13"]),
    "night": ("Night Physicians", "#7b4fc0", "skill_moon", "PercentMultiplyEvasion",
              (0.01, 0.015, 0.02), (0.01, 0.02, 0.03), ["hero_1008", "hero_1012", "hero_1018", "hero_1020"]),
    "fortune": ("Fortune's Crew", "#c0424f", "skill_star", "BaseAddCriticalDamageMultiplier",
                (0.02, 0.04, 0.06), (0.02, 0.04, 0.08), ["hero_1013", "hero_1016", "hero_1017", "squad_3"]),
}

LEVELS = (10, 30, 60)
STARS = (2, 3, 5)
LEVEL_REWARDS = (gems(20), tickets(1), gems(60))
STAR_REWARDS = (runestones(10), gems(50), tickets(3))

# How each kind of bonus reads, with {0} its value.
BONUS_TEXTS = {
    "PercentMultiplyAttackDamage": "Attack of every fighter +{0:P0}",
    "PercentMultiplyMaxHealth": "Health of every fighter +{0:P0}",
    "BaseAddCriticalChance": "Critical rate of every fighter +{0:0.#%}",
    "PercentMultiplyAttackSpeed": "Attack speed of every fighter +{0:0.#%}",
    "PercentMultiplyDefense": "Defense of every fighter +{0:P0}",
    "PercentMultiplyEvasion": "Evasion of every fighter +{0:0.#%}",
    "BaseAddCriticalDamageMultiplier": "Critical damage of every fighter +{0:P0}",
}


def steps(codex_id, hero_id, action, level_bonus, star_bonus):
    for order, (level, reward, bonus) in enumerate(zip(LEVELS, LEVEL_REWARDS, level_bonus), start=1):
        yield {"order": order, "type": "Level", "reward": reward, "objective": f"CharacterLevel({hero_id},{level})",
               "modifier": f"{action}(codex_{codex_id},{bonus})",
               "title": texts.add(f"Codex_Level_{level}", f"Reach level {level}"),
               "description": texts.add(f"Codex_Bonus_{action}", BONUS_TEXTS[action])}
    for order, (star, reward, bonus) in enumerate(zip(STARS, STAR_REWARDS, star_bonus), start=1):
        yield {"order": order, "type": "Advance", "reward": reward, "objective": f"CharacterAdvance({hero_id},{star})",
               "modifier": f"{action}(codex_{codex_id},{bonus})",
               "title": texts.add(f"Codex_Star_{star}", f"Reach {star} stars"),
               "description": texts.add(f"Codex_Bonus_{action}", BONUS_TEXTS[action])}


def main(out):
    cast = roster.load()
    known = set(cast["heroes"]) | set(cast["squads"])
    entries, heroes, cards = [], [], {}
    for order, (codex_id, (name, color, emblem, action, level_bonus, star_bonus, members)) in enumerate(
            COLLECTIONS.items(), start=1):
        missing = [member for member in members if member not in known]
        if missing:
            raise SystemExit(f"codex {codex_id} names no such hero: {', '.join(missing)}")
        card = "".join(part.title() for part in codex_id.split("_"))
        cards[card] = {"use": "UI/Codex/Card", "color": color, "emblem": emblem}
        entries.append({"codexId": codex_id, "displayOrder": order, "templatePath": f"Codex/{card}",
                        "displayName": texts.add(f"Codex_{codex_id}", name), "characterIds": members})
        for member in members:
            heroes.append({"codexId": codex_id, "characterId": member,
                           "rewards": list(steps(codex_id, member, action, level_bonus, star_bonus))})
    write(out, "tables/codex", {"CodexInfo": entries, "CodexCharacterInfo": heroes})
    write(out, "templates/Template/Codex/Cards", {"templates": cards})
    write(out, "text/codex", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
