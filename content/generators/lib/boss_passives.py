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
