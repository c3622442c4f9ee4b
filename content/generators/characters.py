"""The rows of heroes and squads: who they are, their stats, and what their levels, stars and accessories cost."""
import sys
from pathlib import Path

from lib import balance, roster
from lib.output import Texts, write

# At level 1: attack, defense, health, attack speed, attack range.
CLASSES = {
    "Tank": (70, 70, 2000, 85, 5),
    "Melee": (110, 45, 1300, 110, 5),
    "Ranged": (120, 25, 800, 95, 24),
    "Support": (75, 35, 1000, 90, 20),
}
# A squad's soldiers share its health, but each strikes with the whole attack.
SOLDIER_ATTACK = 0.3
MOVE_SPEED = 16

AFFILIATIONS = {
    "Crown": ("The Crown", "icon_crown"),
    "Wardens": ("The Wardens", "icon_defense"),
    "Wildwood": ("Wildwood", "icon_evasion"),
    "Arcanum": ("The Arcanum", "icon_summon"),
    "Outlands": ("Outlands", "icon_battle"),
    "RabbitTroop": ("Rabbit Troop", "icon_paw"),
}

# Type: (the star that unlocks it, the stat's name, its bonus, that bonus for each level).
ACCESSORIES = {
    "Earring": (2, "Attack", "PercentAddAttackDamage", 0.02),
    "Ring": (3, "Health", "PercentAddMaxHealth", 0.03),
    "Necklace": (4, "Defense", "PercentAddDefense", 0.03),
    "Brooch": (5, "Critical damage", "BaseAddCriticalDamageMultiplier", 0.04),
}
ACCESSORY_LEVELS = range(0, 21)

# Soldiers fill these cells of a three by three grid in turn.
SQUAD_CELLS = [(1, 2), (0, 1), (2, 1), (1, 0), (0, 2), (2, 0)]


def stat_table(kind, unit_class):
    attack, defense, health, _, reach = CLASSES[unit_class]
    attack *= SOLDIER_ATTACK if kind == "Squad" else 1
    return {"key": kind + unit_class, "levelInfos": [
        {"level": level, "attack": round(attack * power), "defense": round(defense * power), "health": round(health * power),
         "accuracy": 100, "evasion": 100, "criticalChance": 0.15, "criticalDamageMultiplier": 1.5,
         "vulnerableHitChance": 0.05, "vulnerableHitDamageMultiplier": 1.3,
         "damageReductionChance": 0.15 if unit_class == "Tank" else 0.05, "damageReductionMultiplier": 0.3,
         "moveSpeed": MOVE_SPEED, "attackRange": reach}
        for level in range(1, balance.MAX_LEVEL + 1) for power in [balance.level_power(level)]]}


def factors(name, values):
    return [{name: key, "attack": value, "defense": value, "health": value} for key, value in values.items()]


def cost_table(name, levels, costs):
    rows = [{"level": level, "costsToNextLevel": costs(level) if level < levels[-1] else []} for level in levels]
    return {"levelId": name, "levelingMethod": "costs", "levelInfos": rows}


def star_costs(star):
    return [f"characterShard(own,{balance.SHARDS_TO_NEXT_STAR[star]})", balance.gold(200 * 6 ** (star - 1))]


def voice(unit):
    if "lashes" in unit["look"]:
        return "vo_high" if unit["class"] == "Support" else "vo_bright"
    return {"Tank": "vo_deep", "Melee": "vo_warm", "Ranged": "vo_clear", "Support": "vo_low"}[unit["class"]]


def character(unit_id, unit, kind, texts):
    row = {
        "characterId": unit_id, "type": kind, "class": unit["class"], "rarity": unit["rarity"],
        "affiliationId": unit["affiliation"], "attackSpeed": CLASSES[unit["class"]][3],
        "statTable": kind + unit["class"], "rarityStatTable": "default", "starStatTable": "default",
        "levelTable": "CharacterLevel", "starLevelTable": "CharacterStar",
        "displayName": texts.add(f"Name_{unit_id}", unit["name"]),
        "description": texts.add(f"Story_{unit_id}", unit["story"]),
        "portraitPath": f"portrait_{unit_id}", "iconName": f"portrait_{unit_id}",
        "templatePath": f"Units/{unit_id}", "modelPath": f"Models/{unit_id}", "portraitTemplatePath": f"Models/{unit_id}"}
    if kind == "Squad":
        row.update(squadTable="default", squadFormationType="default")
    if "greeting" in unit:
        greeting = texts.add(f"Greeting_{unit_id}", unit["greeting"])
        row.update(greetings=greeting, gachaGreetings=greeting, greetingEventName=voice(unit), gachaVOEventName=voice(unit))
    return row


def accessory(kind, texts):
    star, stat, bonus, step = ACCESSORIES[kind]
    name = kind.lower()
    return {
        "accessoryId": name, "type": kind, "unlockStarLevel": star, "levelTableId": "Accessory",
        "displayName": texts.add(f"Accessory_{kind}", kind), "statLabel": texts.add(f"Accessory_{kind}_Stat", stat),
        "levelInfos": [{"level": level, "iconName": f"icon_{name}", "buff": f"{bonus}({name},{step * (level + 1):.2f})"}
                       for level in ACCESSORY_LEVELS]}


def main(out):
    cast, texts = roster.load(), Texts()
    characters = [character(unit_id, unit, kind, texts)
                  for kind, group in (("Hero", "heroes"), ("Squad", "squads")) for unit_id, unit in cast[group].items()]
    write(out, "tables/characters", {
        "CharacterInfo": characters,
        "CharacterStoryInfo": [
            {"characterId": row["characterId"], "story": row["description"], "rewards": [balance.gems(10 * row["rarity"])]}
            for row in characters],
        "AffiliationInfo": [
            {"affiliationId": key, "displayName": texts.add(f"Affiliation_{key}", name), "iconName": icon}
            for key, (name, icon) in AFFILIATIONS.items()],
        "CharacterStatInfo": [stat_table(kind, unit_class) for kind in ("Hero", "Squad") for unit_class in CLASSES],
        "CharacterRarityStatInfo": [{"key": "default", "rarityInfos": factors("rarity", balance.RARITY_FACTORS)}],
        "CharacterStarStatInfo": [{"key": "default", "starInfos": factors("star", balance.STAR_FACTORS)}],
        "CharacterSquadUnitInfo": [{"key": "default", "star": star, "unitCount": count} for star, count in balance.SOLDIERS.items()],
        "CharacterSquadFormationInfo": [{
            "type": "default", "rowCount": 3, "columnCount": 3, "unitSpacing": [2.8, 2.2],
            "slotInfos": [{"index": index, "slot": cell} for index, cell in enumerate(SQUAD_CELLS)]}],
        "LevelTableInfo": [
            cost_table("CharacterLevel", range(1, balance.MAX_LEVEL + 1), lambda level: [balance.gold(balance.level_cost(level))]),
            cost_table("CharacterStar", balance.STARS, star_costs),
            cost_table("Accessory", ACCESSORY_LEVELS, lambda level: [balance.runestones(5 + 5 * level)])],
        "AccessoryInfo": [accessory(kind, texts) for kind in ACCESSORIES]})
    write(out, "text/characters", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
