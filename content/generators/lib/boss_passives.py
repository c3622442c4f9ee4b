"""The bosses' passives that the game has classes for: the row of each, and its component on the boss's template.

A passive's index is the number that ends its class's name, or else 101."""

import re

# class: the keys of its row. A lasting status needs only its level; the damage by class needs none.
PASSIVES = {
    **{name: {"statusEffectLevel": "world"} for name in [
        "Boss20Passive_101", "Boss35Passive_101", "Boss63Passive_101", "Boss96Passive_101", "Boss46Passive",
        "Boss51Passive", "Boss62Passive", "Boss69Passive_101", "Boss98Passive", "Boss114Passive_101", "Boss117Passive",
        "Boss122Passive", "Boss123Passive", "Boss33Passive"]},
    **{name: {} for name in ["Boss20Passive_102", "Boss35Passive_102", "Boss63Passive_102", "Boss96Passive_102"]},

    # Damage by class, and status damage drunk as healing.
    "Boss1015Passive": {"conditionalFinalDamageMultiplier": 0.3},
    "Boss114Passive_102": {"percentageHeal": 0.5},
    "Boss69Passive_102": {"percentageHeal": 0.5},

    # The champions of the Tower of Trials.
    **{name: {"statusEffectLevel": "world"} for name in [
        "Boss_ChallengeDungeon_1003Passive_101", "Boss_ChallengeDungeon_1006Passive_101",
        "Boss_ChallengeDungeon_1008Passive_101", "Boss_ChallengeDungeon_1015Passive_101",
        "Boss_ChallengeDungeon_1020Passive_101"]},
    **{name: {"statusEffectLevel": "world", "blockCount": 6} for name in [
        "Boss_ChallengeDungeon_1003Passive_103", "Boss_ChallengeDungeon_1006Passive_105",
        "Boss_ChallengeDungeon_1015Passive_104", "Boss_ChallengeDungeon_1020Passive_104"]},
    "Boss_ChallengeDungeon_1003Passive_102": {"burnDuration": 4, "healPercentage": 0.02,
                                              "attackUpStatusEffectLevel": "world", "attackUpDuration": 5,
                                              "statusEffectLevel": "world"},
    "Boss_ChallengeDungeon_1006Passive_102": {"defenseUpDamageMultiplier": 0.3, "defenseDownDamageMultiplier": 0.3},
    "Boss_ChallengeDungeon_1006Passive_103": {"statusEffectLevel": "world", "knockbackDistance": 2},
    "Boss_ChallengeDungeon_1006Passive_104": {"statusEffectLevel": "world"},
    "Boss_ChallengeDungeon_1008Passive_102": {"statusEffectLevel": "world", "critChanceStatusEffectLevel": "world"},
    "Boss_ChallengeDungeon_1008Passive_103": {"healPercent": 0.01},
    "Boss_ChallengeDungeon_1008Passive_104": {"conditionDamageMultiplier": 0.3, "conditionDamageTakenMultiplier": 0.3,
                                              "evaDown": 0.5},
    "Boss_ChallengeDungeon_1008Passive_105": {"tankBlockCount": 4, "meleeBlockCount": 4, "rangedBlockCount": 4,
                                              "supportBlockCount": 4},
    "Boss_ChallengeDungeon_1015Passive_102": {},
    "Boss_ChallengeDungeon_1015Passive_103": {"damageMultiplier": 0.3},
    "Boss_ChallengeDungeon_1020Passive_102": {"percentageHeal": 0.5},
    "Boss_ChallengeDungeon_1020Passive_103": {"burnDamageUpMultiplier": 0.3, "frosbiteDamageUpMultiplier": 0.3},

    # The keepers of the side dungeons.
    **{name: {"statusEffectLevel": "world"} for name in [
        "Boss_SideDungeon_Artifact_1Passive", "Boss_SideDungeon_Coins_1Passive", "Boss_SideDungeon_EXP_1Passive_102",
        "Boss_SideDungeon_MasteryOrc_1Passive_102", "Boss_SideDungeon_PetPassive_101"]},
    "Boss_SideDungeon_EXP_1Passive_101": {"statusEffectLevel": "world", "conditionalFinalDamageMultiplier": 0.3},
    "Boss_SideDungeon_MasteryOrc_1Passive_101": {"percentageHeal": 0.5},
    "Boss_SideDungeon_PetPassive_102": {"chance": 0.15},
}


# What the passives that are a shape and nothing more lay, which the battle reads from the template: a lasting buff
# on the boss, a nerf on whomever it hits, or more or less damage by the class of the sender (the first that matches).
RESISTS_CONTROL = "ImmuneCurse_Stiff_Knockback_Stun_Sleep_Trap_Silence_Gravity_Taunt_MovementDown"
BUFFS = {
    **{name: "FreedomOfTheSky" for name in [
        "Boss20Passive_101", "Boss35Passive_101", "Boss63Passive_101", "Boss96Passive_101",
        "Boss_ChallengeDungeon_1020Passive_101", "Boss_SideDungeon_EXP_1Passive_102"]},
    **{name: RESISTS_CONTROL for name in ["Boss62Passive", "Boss69Passive_101", "Boss98Passive", "Boss114Passive_101"]},
    "Boss46Passive": "ImmuneFrostbite_Burn_Stun_Stiff_Paralyse_Sleep",
    "Boss51Passive": "ImmuneFrostbite_Burn_Bleed_Stun_Stiff_Paralyse",
    "Boss117Passive": "ImmunePoison_Paralyse_Sleep",
    "Boss122Passive": "ImmuneFrostbite_Burn_Silence_Stiff",
    "Boss123Passive": "ImmuneFrostbite_Burn_Stun_Trap_Gravity",
    "Boss_ChallengeDungeon_1003Passive_101": "ImmuneCurse_Knockback_Stun_Paralyse_Silence_Burn_Frostbite",
    "Boss_ChallengeDungeon_1003Passive_103": "BarrierVsMelee",
    "Boss_ChallengeDungeon_1006Passive_101": "ImmuneStiff_Knockback_Stun_Paralyse_Trap_Taunt_Gravity",
    "Boss_ChallengeDungeon_1006Passive_105": "BarrierVsTank",
    "Boss_ChallengeDungeon_1008Passive_101": "ImmuneCurse_Stun_Paralyse_Sleep_Silence_Gravity_Poison",
    "Boss_ChallengeDungeon_1015Passive_101": "ImmuneStiff_Knockback_Stun_Paralyse_Sleep_Trap_Taunt_Gravity",
    "Boss_ChallengeDungeon_1015Passive_104": "BarrierVsRanged",
    "Boss_ChallengeDungeon_1020Passive_104": "BarrierVsSupport",
    "Boss_SideDungeon_Artifact_1Passive": "RuinsProtection",
    "Boss_SideDungeon_Coins_1Passive": "ArchdruidBlessing",
    "Boss_SideDungeon_EXP_1Passive_101": "FinalDamageUpVsRanged",
    "Boss_SideDungeon_MasteryOrc_1Passive_102": "TentacleProtection",
    "Boss_SideDungeon_PetPassive_101": "HeroPower",
}
NERFS = {"Boss33Passive": "Curse"}
# Ranged blows count double, all others half. A pet matches every filter, and so the first.
RANGED_DOUBLED = [{"filter": "Ranged", "value": 1.0}, {"filter": "ALL", "value": -0.5}]
SENDER_CLASSES = {name: RANGED_DOUBLED for name in [
    "Boss20Passive_102", "Boss35Passive_102", "Boss63Passive_102", "Boss96Passive_102"]}


def skill_index(class_name):
    found = re.search(r"_(1\d\d)$", class_name)
    return int(found.group(1)) if found else 101


def known(passives):
    return [name for name in passives if name in PASSIVES]


def constants(class_name):
    """What tells the passive from the others of its class, which the battle reads from the template."""
    found = {"skillIndex": skill_index(class_name)}
    if class_name in BUFFS:
        found["buffType"] = BUFFS[class_name]
    if class_name in NERFS:
        found["nerfType"] = NERFS[class_name]
    if class_name in SENDER_CLASSES:
        found["senderClassDamageMultipliers"] = SENDER_CLASSES[class_name]
    return found


def components(passives):
    """A boss's passive components, each showing itself as the fight begins."""
    return {name: {**constants(name), "castActions": [{"eventType": "SpawnEffect", "stringData": "Effects/Buff"}]}
            for name in known(passives)}


def rows(boss_id, passives, world):
    return [{"enemyId": boss_id, "skillIdx": skill_index(name),
             "extraData": {key: world if value == "world" else value for key, value in PASSIVES[name].items()}}
            for name in known(passives)]
