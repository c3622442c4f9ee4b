"""What the hero page says about each skill of a hero or squad: its name, words and icon. A row exists only for a skill
that the skill tables give the unit."""
import sys
from pathlib import Path

from lib import roster
from lib.output import Texts, write

try:  # the abilities, criticals and passives, where the battle has them
    from lib import hero_skills
except ImportError:
    hero_skills = None

ATTACKS = [  # by a word in the weapon's name
    (("bow", "crossbow"), "Arrow", "Looses an arrow at the nearest foe."),
    (("musket", "pistol", "gun"), "Shot", "Fires at the nearest foe."),
    (("staff", "wand", "orb", "tome"), "Spark", "Hurls a bolt of magic at the nearest foe."),
    (("javelin", "flask", "throw", "dagger"), "Toss", "Throws at the nearest foe."),
    (("spear", "lance", "trident", "halberd", "rapier"), "Thrust", "Stabs the nearest foe."),
    (("fists",), "Jab", "Punches the nearest foe."),
]
STRIKE = ("Strike", "Swings at the nearest foe.")

SHAPES = {  # (attack, where) -> critical name, ability name, words
    ("single", "target"): ("Crushing Blow", "Marked Strike", "Strikes one foe hard"),
    ("circle", "target"): ("Shockwave", "Meteor", "Strikes every foe around the target"),
    ("sector", "target"): ("Cleave", "Whirlwind", "Sweeps the foes in front"),
    ("box", "target"): ("Piercing Shot", "Lance of Light", "Hits every foe in a line"),
    ("single", "self"): ("Battle Focus", "Iron Will", "Strikes, then steels itself"),
    ("circle", "self"): ("Bulwark", "Bastion", "Steels itself in the thick of the fight"),
    ("single", "team"): ("Rallying Cry", "War Banner", "Strikes, and spurs the whole team on"),
    ("circle", "team"): ("Battle Hymn", "Grand Anthem", "Spurs on every ally nearby"),
}
QUIET = ("Second Wind", "Inner Fire", "Calls up its hidden strength")


def attack_of(weapon):
    for words, name, text in ATTACKS:
        if any(word in weapon for word in words):
            return name, text
    return STRIKE


def row(unit_id, index, name, text, icon, status, texts):
    key = f"Skill_{unit_id}_{index}"
    return {"characterId": unit_id, "skillIndex": index, "iconName": icon,
            "displayName": texts.add(f"{key}_Name", name), "description": texts.add(f"{key}_Description", text),
            "displayStatusTypes": [status] if status else []}


def shaped(table, name, which):
    attack, where, status = table[name]
    names = SHAPES.get((attack, where), QUIET)
    text = names[2] + ("." if not status else ", and leaves its mark.")
    return names[which], text, status


def rows_of(unit_id, unit, texts):
    name, text = attack_of(unit.get("weapon", ""))
    found = [row(unit_id, 1, name, text, "icon_attack", None, texts)]
    if not hero_skills:
        return found
    if critical := unit.get("critical"):
        found.append(row(unit_id, 2, *shaped(hero_skills.CRITICALS, critical, 0)[:2], "icon_critical",
                         shaped(hero_skills.CRITICALS, critical, 0)[2], texts))
    if ability := unit.get("ability"):
        found.append(row(unit_id, 3, *shaped(hero_skills.ABILITIES, ability, 1)[:2], "icon_power",
                         shaped(hero_skills.ABILITIES, ability, 1)[2], texts))
    if passive := unit.get("passive"):
        found.append(row(unit_id, 101, "Instinct", "Always at work, with no need to be called on.", "icon_crown",
                         hero_skills.PASSIVES[passive], texts))
    return found


def main(out):
    cast, texts = roster.load(), Texts()
    rows = [entry for group in ("heroes", "squads") for unit_id, unit in cast[group].items()
            for entry in rows_of(unit_id, unit, texts)]
    write(out, "tables/skill_texts", {"CharacterSkillDisplayInfo": rows})
    write(out, "text/skill_texts", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
