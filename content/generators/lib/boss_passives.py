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


def skill_index(class_name):
    found = re.search(r"_(1\d\d)$", class_name)
    return int(found.group(1)) if found else 101


def known(passives):
    return [name for name in passives if name in PASSIVES]


def components(passives):
    """A boss's passive components, each showing itself as the fight begins."""
    return {name: {"castActions": [{"eventType": "SpawnEffect", "stringData": "Effects/Buff"}]}
            for name in known(passives)}


def rows(boss_id, passives, world):
    return [{"enemyId": boss_id, "skillIdx": skill_index(name),
             "extraData": {key: world if value == "world" else value for key, value in PASSIVES[name].items()}}
            for name in known(passives)]
