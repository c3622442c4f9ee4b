"""What the stage select and the dungeons say about each boss's skills: a name, a line and an icon for every ability,
critical and passive row that the boss skill tables give a boss."""
import sys
from pathlib import Path

from lib import boss_passives, boss_skills, roster
from lib.output import Texts, write

# What the skill's element makes of its name, by the sound it makes.
ELEMENTS = {"sfx_fire": "Flame", "sfx_ice": "Frost", "sfx_thunder": "Thunder", "sfx_poison": "Venom",
            "sfx_magic": "Arcane", "sfx_slam": "Crushing", "sfx_slash": "Rending", "sfx_explosion": "Blasting",
            "sfx_debuff": "Hexing", "sfx_heal": "Mending", "sfx_skill": "Warding", "sfx_boss_appear": "Howling"}

# kind: (name, line)
KINDS = {
    boss_skills.SECTOR: ("Sweep", "Marks the ground in front of it, then strikes every hero caught there."),
    boss_skills.AROUND: ("Shockwave", "Strikes every hero close around it and throws them back."),
    boss_skills.BOX: ("Barrage", "Marks a long strip, then strikes every hero inside it."),
    boss_skills.SINGLE: ("Blow", "Strikes one hero with great force."),
    boss_skills.SELF: ("Recovery", "Steels itself and wins back its strength over time."),
    boss_skills.LEAP: ("Pounce", "Leaps at a hero and strikes hard where it lands."),
    boss_skills.JUMP: ("Stomp", "Jumps into the fray and strikes every hero where it lands."),
    boss_skills.WIPE: ("Cataclysm", "Strikes the whole formation at once."),
    boss_skills.FRONT: ("Cleave", "Marks a half circle in front of it, then strikes every hero there."),
    boss_skills.BLAST_AT: ("Burst", "Strikes the ground under a hero without warning."),
    boss_skills.QUAKE: ("Quake", "Shakes the ground around it and throws the heroes back."),
    boss_skills.CURSE_ALL: ("Curse", "Lays a curse on every hero at once."),
    boss_skills.MARK: ("Brand", "Marks the afflicted, then strikes them the harder for each ailment."),
    boss_skills.DUEL: ("Challenge", "Strikes one hero; if the blow misses, it lashes out at all around."),
    boss_skills.PUNISH: ("Judgement", "Chooses between a blow at one hero and a blast at many."),
    boss_skills.BEAST: ("Fury", "Attacks again and again, growing stronger with every hit."),
    boss_skills.SUMMON: ("Call of the Pack", "Calls a follower to its side."),
}

CRITICAL = ("Savage Bite", "Its fiercest blows strike every hero near the target.")


def passive_text(name):
    """The name and line of a passive, by what its class does."""
    if name.endswith("Passive_102") and name.removeprefix("Boss").split("Passive")[0] in {"20", "35", "63", "96"}:
        return "Thick Hide", "Takes double damage from Ranged heroes and half from the rest."
    if name.endswith("Passive_101") and name.removeprefix("Boss").split("Passive")[0] in {"20", "35", "63", "96"}:
        return "Free as the Sky", "Cannot be held in place or thrown back."
    if name == "Boss33Passive":
        return "Cursed Touch", "Curses every hero it hits."
    if "Block" in name or name.endswith(("Passive_103", "Passive_104", "Passive_105")):
        return "Barrier", "Shields itself against the next blows."
    if name.startswith("Boss") and name.split("Passive")[0].removeprefix("Boss").isdigit():
        return "Stubborn", "Shrugs off some ailments."
    return "Instinct", "A strength of its own, always at work."


def row(boss_id, index, name, text, icon, texts):
    key = f"BossSkill_{boss_id}_{index}"
    return {"characterId": boss_id, "skillIndex": index, "iconName": icon,
            "displayName": texts.add(f"{key}_Name", name), "description": texts.add(f"{key}_Description", text),
            "displayStatusTypes": []}


def rows_of(boss_id, boss, texts):
    found = []
    for class_name in boss["abilities"]:
        kind, sound, _ = boss_skills.SKILLS[class_name]
        name, text = KINDS[kind]
        element = ELEMENTS.get(sound)
        found.append(row(boss_id, boss_skills.skill_index(class_name), f"{element} {name}" if element else name, text,
                         "icon_power", texts))
    if "critical" in boss:
        found.append(row(boss_id, 2, *CRITICAL, "icon_critical", texts))
    for passive in boss_passives.known(boss["passives"]):
        found.append(row(boss_id, boss_passives.skill_index(passive), *passive_text(passive), "icon_crown", texts))
    return found


def main(out):
    bosses, texts = roster.load()["bosses"], Texts()
    rows = [entry for boss_id, boss in bosses.items() for entry in rows_of(boss_id, boss, texts)]
    write(out, "tables/boss_skill_texts", {"CharacterSkillDisplayInfo": rows})
    write(out, "text/boss_skill_texts", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
