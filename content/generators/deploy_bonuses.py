"""What each hero lends the allies around it while it stands in the formation: a lasting order from the moment the
team is placed, at the level of the hero's stars."""
import sys
from pathlib import Path

from lib import balance, roster
from lib.output import Texts, write

# The cell of the hero in the five by three preview of the hero page.
PREVIEW_CELL = 7

# Which allies a bonus reaches, and how its words name them.
REACH = {
    "Vertical(0)": "the allies in its column",
    "Horizontal(0)": "the allies in its row",
    "All": "the whole formation",
}

# What the order raises, as the words say it.
RAISES = {
    "AttackOrder": "attack", "DefenseOrder": "defense", "AccuracyOrder": "accuracy", "EvasionOrder": "evasion",
    "CriticalChanceOrder": "critical chance", "CriticalDamageOrder": "critical damage",
    "CriticalResistOrder": "critical resistance", "AttackSpeedOrder": "attack speed",
    "VulnerableHitChanceOrder": "weak-point chance", "VulnerableHitDamageOrder": "weak-point damage",
}

# hero: (order, whom it reaches, name, how it does it)
BONUSES = {
    "hero_1001": ("AttackOrder", "Vertical(0)", "Quarry Drums", "Her hammer keeps the beat"),
    "hero_1002": ("DefenseOrder", "Horizontal(0)", "Hold the Line", "Nobody steps back while Aldric stands"),
    "hero_1003": ("CriticalDamageOrder", "All", "Kindled Hearts", "A spark of her fire in every blade"),
    "hero_1004": ("AccuracyOrder", "Vertical(0)", "Keen Eyes", "She calls out every foe in the grass"),
    "hero_1005": ("CriticalDamageOrder", "Vertical(0)", "Rime Edge", "Frost gathers on the weapons near her"),
    "hero_1006": ("DefenseOrder", "Vertical(0)", "Anvil Wall", "His shield covers more than himself"),
    "hero_1007": ("AttackSpeedOrder", "Horizontal(0)", "Stormrider's Pace", "His charge sets the tempo"),
    "hero_1008": ("VulnerableHitDamageOrder", "Horizontal(0)", "Reaper's Eye", "She shows where the thread is thin"),
    "hero_1009": ("EvasionOrder", "All", "Lucky Clover", "A little luck for everyone"),
    "hero_1011": ("CriticalChanceOrder", "Vertical(0)", "Thunder Focus", "The air crackles before his strike"),
    "hero_1012": ("VulnerableHitChanceOrder", "Vertical(0)", "Nightshade Lore", "She knows where it hurts"),
    "hero_1013": ("AttackSpeedOrder", "Vertical(0)", "Clockwork Drill", "Wound up and keeping time"),
    "hero_1015": ("DefenseOrder", "All", "Unmoved Ranks", "Where Ursk stands, the army stands"),
    "hero_1016": ("AttackOrder", "Horizontal(0)", "Desert Sun", "Her blade burns for all beside her"),
    "hero_1017": ("CriticalChanceOrder", "Horizontal(0)", "Pirate's Luck", "Fortune favours his crew"),
    "hero_1018": ("AttackOrder", "All", "Dawn Chorus", "Her bell wakes the fight in everyone"),
    "hero_1019": ("CriticalResistOrder", "All", "Oath of the Crown", "His oath steadies every heart"),
    "hero_1020": ("VulnerableHitChanceOrder", "All", "Moonlit Omens", "The stars show him every weakness"),
}
SKILL_INDEX = 1


def bonus_row(hero_id, order, reach):
    return {"characterId": hero_id, "skillIdx": SKILL_INDEX, "trigger": "OnAssign", "statusType": order,
            "positions": [reach],
            "statInfos": [{"star": star, "extraData": {"statusEffectLevel": str(star)}} for star in balance.STARS]}


def display_row(hero_id, order, reach, name, how, texts):
    key = f"DeployBonus_{hero_id}"
    return {"characterId": hero_id, "skillIndex": SKILL_INDEX, "effectAreaDeployIndex": PREVIEW_CELL,
            "displayName": texts.add(f"{key}_Name", name),
            "description": texts.add(f"{key}_Description", f"{how}: raises the {RAISES[order]} of {REACH[reach]}."),
            "iconName": "icon_formation", "displayStatusTypes": [order], "propertyMappings": []}


def main(out):
    heroes, texts = roster.load()["heroes"], Texts()
    missing = sorted(set(heroes) - set(BONUSES))
    if missing:
        sys.exit(f"deploy_bonuses.py: no formation bonus for {', '.join(missing)}")
    rows = [(hero_id, *BONUSES[hero_id]) for hero_id in heroes]
    write(out, "tables/deploy_bonuses", {
        "HeroDeployBonusSkillInfo": [bonus_row(hero_id, order, reach) for hero_id, order, reach, _, _ in rows],
        "HeroDeploySkillDisplayInfo": [display_row(*row, texts) for row in rows]})
    write(out, "text/deploy_bonuses", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
