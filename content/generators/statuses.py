"""Writes the status table and its texts: every type that can be applied, at each level."""

import json
import sys
from pathlib import Path

LEVELS = range(1, 7)

# The picture that a status shows on its unit: {type: (template below "Template/", reference point)}.
VISUALS = {
    "Stun": ("Status/Stun", "Head"),
    "Sleep": ("Status/Sleep", "Head"),
    "Burn": ("Status/Burn", "Body"),
    "Frostbite": ("Status/Frostbite", "Body"),
    **{type_: ("Status/Poison", "Body") for type_ in ("Poison", "Venom")},
    "Bleed": ("Status/Bleed", "Body"),
    "Paralyse": ("Status/Paralyse", "Body"),
    "Trap": ("Status/Trap", "Body"),
    **{type_: ("Status/Curse", "Head") for type_ in ("Curse", "EvilCurse")},
    "HealOverTime": ("Status/Regeneration", "Body"),
    **{type_: ("Status/Shield", "Body") for type_ in ("BlockShield", "HealthShield")},
}

rows = []
texts = {}


def grows(first, step):
    """An effect value that changes with the level. A plain number stays as it is."""
    return lambda level: round(first + step * (level - 1), 4)


def status(type_, category, name, glyph, description, values=(), tags=(), squad=False):
    """In the description, {0}, {1} and so on are the effect values."""
    key = f"Status_{type_}"
    texts[f"{key}_Name"] = f"{name} {{0}}" if any(map(callable, values)) else name
    texts[f"{key}_Description"] = description
    template, point = VISUALS.get(type_, ("", ""))
    for level in LEVELS:
        rows.append({
            "effectType": type_,
            "level": level,
            "displayCategory": category,
            "tags": list(tags),
            "applyMode": "Squad" if squad else "SingleUnit",
            "iconName": f"{'debuff' if category == 'Debuff' else 'buff'}_{glyph}",
            "displayName": f"{key}_Name",
            "description": f"{key}_Description",
            "templatePath": template,
            "vfxRefPoint": point,
            "param": [value(level) if callable(value) else value for value in values],
        })


def buff(type_, name, glyph, description, *values, tags=(), removable=True, squad=False):
    status(type_, "Buff", name, glyph, description, values, ["Buff", *tags] + ["Removable"] * removable, squad)


def debuff(type_, name, glyph, description, *values, tags=(), removable=True):
    status(type_, "Debuff", name, glyph, description, values, ["Debuff", *tags] + ["Removable"] * removable)


def stat_changes():
    large, medium, small = grows(0.1, 0.05), grows(0.08, 0.04), grows(0.05, 0.02)
    # stem of the Up and Down types, stem of the Order type, name, glyph, value, tags of the decrease
    for stem, order, name, glyph, value, tags in [
        ("FinalAttack", "Attack", "Attack", "sword", large, []),
        ("FinalDefense", "Defense", "Defense", "shield", large, []),
        ("FinalAccuracy", "Accuracy", "Accuracy", "eye", large, []),
        ("FinalEvasion", "Evasion", "Evasion", "whirl", large, []),
        ("FinalCriticalChance", "CriticalChance", "Critical Chance", "star", small, []),
        ("FinalCriticalResist", "CriticalResist", "Critical Resistance", "barrier", small, []),
        ("FinalCriticalDamage", "CriticalDamage", "Critical Damage", "burst", large, []),
        ("AttackSpeed", "AttackSpeed", "Attack Speed", "slash", medium, ["AttackSpeedDown"]),
        ("VulnerableHitChance", "VulnerableHitChance", "Weak-Point Chance", "arrow", small, []),
        ("VulnerableHitDamage", "VulnerableHitDamage", "Weak-Point Damage", "volley", large, []),
        ("DamageReductionChance", None, "Guard Chance", "shield", small, []),
        ("MovementSpeed", None, "Movement Speed", "wing", large, ["MovementDown"]),
    ]:
        stat = name.lower()
        buff(f"{stem}Up", f"{name} Up", glyph, f"Raises {stat} by {{0:P0}}.", value)
        debuff(f"{stem}Down", f"{name} Down", glyph, f"Lowers {stat} by {{0:P0}}.", value, tags=tags)
        if order:
            buff(f"{order}Order", f"{name} Order", "banner", f"Raises {stat} by {{0:P0}}, on top of {name} Up.",
                 small, removable=False)
    # These two do what their names say with negative values, which "0%;0%" shows without the sign.
    buff("Haste", "Haste", "hourglass", "Skills recharge {0:0%;0%} faster.", grows(-0.1, -0.05))
    debuff("HealReduction", "Festering", "heal", "Receives {0:0%;0%} less healing.", grows(-0.2, -0.08))


def effects_over_time():
    buff("HealOverTime", "Regeneration", "heal", "Restores {0:P1} of current health every second.")
    debuff("Poison", "Poison", "poison", "Loses {0:P1} of maximum health every second.", grows(0.005, 0.002),
           tags=["Poison"])
    tick = "Takes {0:P0} of the caster's attack every second."
    debuff("Bleed", "Bleeding", "blood", tick + " Healing drops by {1:0%;0%} and critical chance by {2:P0}.",
           grows(0.15, 0.05), grows(-0.1, -0.04), grows(0.03, 0.01), tags=["Bleed"])
    debuff("Burn", "Burning", "fire", tick + " Attack drops by {1:P0}.", grows(0.2, 0.06), grows(0.05, 0.02),
           tags=["Burn"])
    debuff("Frostbite", "Frostbite", "ice", tick + " Attack speed drops by {1:P0} and movement speed by {2:P0}.",
           grows(0.1, 0.04), grows(0.08, 0.03), grows(0.15, 0.05), tags=["Frostbite"])
    debuff("Venom", "Venom", "skull", "When it runs out, health drops to 1 and the venom spreads to the nearest ally.",
           tags=["Poison"])


def controls():
    for type_, name, glyph, description, *values in [
        ("Trap", "Rooted", "chain", "Cannot move."),
        ("Stiff", "Staggered", "hammer", "Frozen in place for {0:N1} seconds.", grows(0.3, 0.1)),
        ("Stun", "Stunned", "star", "Cannot move, attack or use skills."),
        ("Paralyse", "Paralysed", "bolt", "Cannot move. Attacks are {0:P0} slower, and skills recharge {1:P0} slower.",
         grows(0.2, 0.05), grows(0.2, 0.05)),
        ("Sleep", "Asleep", "moon", "Cannot act. The next hit deals {0:P0} more damage and ends the sleep.",
         grows(0.3, 0.1)),
        ("Taunt", "Taunted", "shout", "Must attack whoever taunted it."),
        ("Gravity", "Gravity", "whirl", "Dragged helplessly towards the caster."),
        ("Curse", "Cursed", "skull", "Cannot be healed."),
        ("Silence", "Silenced", "shout", "Cannot use skills, and they do not recharge."),
        ("Knockback", "Knockback", "burst", "Thrown away from the caster."),
    ]:
        debuff(type_, name, glyph, description, *values, tags=[type_])
    debuff("EvilCurse", "Haunted", "skull", "Cannot be healed, revived or made unbreakable.", tags=["Curse"])
    debuff("Madness", "Madness", "eye", "Attacks friend and foe alike.", tags=["HeroEmpowerImmune"])
    debuff("Punishment", "Judgement", "hammer", "Cannot act or be healed, and takes {0:P0} more damage.",
           grows(0.15, 0.05), tags=["HeroEmpowerImmune"])


def protections():
    absorbs = "Absorbs damage up to {0:P0} of maximum health."
    buff("BlockShield", "Ward", "shield", "Hits blocked outright: {0:N0}.", grows(1, 1), tags=["BlockShield"])
    buff("HealthShield", "Shield", "shield", absorbs, grows(0.1, 0.04), tags=["HealthShield"])
    buff("GuardianOath", "Guardian's Oath", "heart", absorbs, grows(0.2, 0.05), tags=["HealthShield"], removable=False)
    buff("Unbreakable", "Unbreakable", "heart", "Can neither fall nor be healed, but falls when this ends.",
         tags=["Unbreakable"], removable=False)
    buff("Revive", "Revival", "wing", "Returns to the fight with {0:P0} of maximum health.", grows(0.2, 0.08),
         tags=["Revive"], removable=False)
    buff("Invisible", "Hidden", "moon", "Cannot be chosen as a target.")
    status("RemoveDebuffs", "Neutral", "Cleanse", "magic", "Removes harmful effects.", squad=True)
    status("RemoveBuffs", "Neutral", "Dispel", "magic", "Removes helpful effects.")
    barrier = "Stops critical hits, and softens the others by {0:P0}. Breaks after {1:N0} hits"
    buff("Barrier", "Barrier", "barrier", barrier + ".", grows(0.15, 0.05), tags=["Barrier"])
    for class_ in ["Tank", "Melee", "Ranged", "Support"]:
        foes = f"{class_.lower()} foes"
        buff(f"BarrierVs{class_}", f"{class_} Barrier", "barrier", f"{barrier} from {foes}.", grows(0.1, 0.04),
             tags=["Barrier"])
        buff(f"FinalDamageUpVs{class_}", f"{class_} Slayer", "sword", f"Deals {{0:P0}} more damage to {foes}.")
    for tag, name, foes in [("Burn", "Fan the Flames", "burning"), ("Silence", "Last Word", "silenced"),
                            ("Sleep", "Nightmare", "sleeping")]:
        buff(f"FinalDamageUpVs{tag}", name, "sword", f"Deals {{0:P0}} more damage to {foes} foes.")


AILMENTS = {
    "Poison": "poison", "Bleed": "bleeding", "Burn": "burning", "Frostbite": "frostbite", "Trap": "root",
    "Stiff": "stagger", "Stun": "stun", "Paralyse": "paralysis", "Sleep": "sleep", "Taunt": "taunt",
    "Gravity": "gravity", "Curse": "curse", "Silence": "silence", "Knockback": "knockback",
    "MovementDown": "slowed movement", "AttackSpeedDown": "slowed attacks",
}


def immune_to(tags):
    *most, last = [AILMENTS[tag] for tag in tags.split("_")]
    return f"Immune to {', '.join(most)} and {last}." if most else f"Immune to {last}."


def immunities():
    """The texts only describe: what each type refuses is fixed in status_factory.cpp."""
    for tag in list(AILMENTS)[:14]:
        buff(f"Immune{tag}", f"{AILMENTS[tag].title()} Immunity", "barrier", immune_to(tag), removable=False)
    for name, tags in {
        "Clean Blood": "Poison_Bleed",
        "Steadfast": "Stun_Knockback_Sleep",
        "Clear Head": "Poison_Paralyse_Sleep",
        "Tempered": "Frostbite_Burn_Stun_Stiff_Paralyse_Sleep",
        "Stone Skin": "Frostbite_Burn_Bleed_Stun_Stiff_Paralyse",
        "Even Temper": "Frostbite_Burn_Silence_Stiff",
        "Elemental Hide": "Frostbite_Burn_Stun_Trap_Gravity",
        "Iron Will": "Curse_Stiff_Knockback_Stun_Sleep_Trap_Silence_Gravity_Taunt_MovementDown",
        "Unstoppable": "Stiff_Knockback_Stun_Paralyse_Trap_Taunt_Gravity",
        "Spell Ward": "Curse_Knockback_Stun_Paralyse_Silence_Burn_Frostbite",
        "Colossus": "Stiff_Knockback_Stun_Paralyse_Sleep_Trap_Taunt_Gravity",
        "Undying Mind": "Curse_Stun_Paralyse_Sleep_Silence_Gravity_Poison",
    }.items():
        buff(f"Immune{tags}", name, "barrier", immune_to(tags), removable=False)
    for type_, name, glyph, tags in [
        ("HolyImmunity", "Sanctuary", "star",
         "Stiff_Knockback_Stun_Paralyse_Sleep_Trap_Silence_Gravity_Taunt_MovementDown_AttackSpeedDown"),
        ("ArchdruidBlessing", "Blessing of the Grove", "heal",
         "Curse_Stiff_Knockback_Stun_Paralyse_Sleep_Trap_Silence_Gravity_Taunt_Frostbite_Burn_Poison_Bleed_MovementDown"),
        ("FreedomOfTheSky", "Open Sky", "wing", "Stiff_Knockback_Stun_Paralyse_Trap_Gravity_Silence_MovementDown"),
        ("Lively", "Lively", "whirl", "Stiff_Trap_Gravity_MovementDown_Taunt"),
        ("TentacleProtection", "Coiled Guard", "chain", "Stiff_Knockback_Stun_Paralyse_Trap_Silence_Burn_Gravity"),
    ]:
        buff(type_, name, glyph, immune_to(tags), removable=False)
    ruins = immune_to("Stiff_Knockback_Stun_Sleep_Silence_Gravity_Poison_Frostbite")
    buff("RuinsProtection", "Ancient Guard", "shield", ruins + " Takes {0:P0} more damage while burning.",
         grows(0.5, -0.05), removable=False)
    buff("HeroPower", "Heroic Spirit", "star", "Immune to madness and judgement.", removable=False)


def specials():
    status("CooldownReduction", "Buff", "Second Wind", "hourglass", "Takes {0:N1} seconds off the skill's cooldown.")
    buff("BloodThirst", "Bloodthirst", "blood", "Heals for {0:P0} of the damage dealt.", grows(0.08, 0.03))
    buff("CounterAttack", "Last Stand", "burst", "Deals {1:P0} more damage for every {0:P0} of health lost.", 0.1,
         grows(0.03, 0.01))
    buff("Purify", "Purging Strikes", "magic", "Attacks remove the target's helpful effects.")
    buff("ElectricShock", "Charged", "bolt", "Attacks stagger the target.")
    buff("HeroEncouragement", "Inspired", "banner",
         "Raises attack, defense, accuracy, evasion, critical chance and damage, and weak-point chance by {0:P0}.",
         grows(0.06, 0.02))
    buff("OperationOfQi", "Inner Flow", "whirl",
         "Raises attack speed by {0:P0}. Each hit has a {1:P0} chance to heal for {2:P0} of its damage.",
         grows(0.1, 0.04), grows(0.2, 0.04), grows(0.15, 0.03))
    buff("FourSeasons", "Four Seasons", "magic",
         "Changes every {0:N0} seconds: restores {1:P1} of current health a second, deals {2:P0} more damage, heals for "
         "{3:P0} of the damage dealt, then slows the attacks of those it hits for {5:N0} seconds.",
         4, grows(0.015, 0.005), grows(0.15, 0.05), grows(0.1, 0.03), grows(1, 1), 3, removable=False)
    buff("Alert", "Alert", "eye",
         "Raises evasion and movement speed by {0:P0}, guard chance by {1:P0} and a tank's defense by {2:P0}.",
         grows(0.08, 0.03), grows(0.04, 0.01), grows(0.1, 0.04), 2)


def write(path, content):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(content, indent=1))


def main(out):
    for family in (stat_changes, effects_over_time, controls, protections, immunities, specials):
        family()
    write(out / "tables" / "statuses.yaml", {"StatusEffectInfo": rows})
    write(out / "text" / "statuses.yaml", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
