"""The abilities, critical attacks and passives of heroes and squads: the components that their unit templates carry
and the numbers of their skill rows. docs/skills.md tells which class reads what."""

from lib import balance

STRIKE = "@Template/Projectiles/Strike"
AREAS = {"circle": "@Template/Projectiles/Burst", "sector": "@Template/Projectiles/Cleave",
         "box": "@Template/Projectiles/Beam"}

# Class: (attack, where its on-hit lists send, the status, extras).
# attack: single, circle, sector, box or None; where: target, self, team or None.
ABILITIES = {
    **{f"Squad{n}AbilityState": ("single", "target", status) for n, status in [
        (3, "FinalAccuracyDown"), (4, "FinalAttackDown"), (9, "AttackSpeedDown"), (11, "FinalCriticalChanceDown"),
        (17, "Knockback"), (21, "Paralyse"), (33, "Curse"), (42, "FinalDefenseDown"), (53, "AttackSpeedDown"),
        (113, "FinalDefenseDown"), (114, "Bleed")]},
    **{f"Squad{n}AbilityState": ("single", "self", status) for n, status in [
        (10, "FinalEvasionUp"), (18, "CooldownReduction"), (29, "FinalDefenseUp"), (37, "Invisible"),
        (55, "FinalAttackUp"), (65, "AttackSpeedUp"), (112, "FinalEvasionUp"), (123, "ImmunePoison")]},
    "Hero1006AbilityState": ("single", "team", "ImmuneKnockback"),
    "Hero1013AbilityState": ("single", "team", "AttackSpeedOrder"),
    "Squad36AbilityState": ("single", "team", "CooldownReduction"),
    "Squad45AbilityState": ("single", "team", "AttackSpeedOrder"),
    "Squad54AbilityState": ("single", "team", "AttackSpeedOrder"),
    "Squad61AbilityState": ("single", "team", "CriticalDamageOrder"),
    "Hero1001AbilityState": ("circle", "target", "Gravity"),
    "Hero1004AbilityState": ("circle", "target", "Trap"),
    "Hero1007AbilityState": ("circle", "target", "FinalDefenseDown"),
    "Squad78AbilityState": ("circle", "target", "FinalDefenseDown"),
    "Hero1011AbilityState": ("circle", "target", "Bleed"),
    "Hero1016AbilityState": ("circle", "target", "Burn"),
    "Hero1020AbilityState": ("circle", "target", "Sleep"),
    "Hero1005AbilityState": ("sector", "target", "Frostbite"),
    "Hero1008AbilityState": ("sector", "target", "Curse"),
    "Squad38AbilityState": ("sector", "target", "Stun"),
    "Squad103AbilityState": ("circle", "self", "FinalDefenseUp"),
    "Hero1012AbilityState": ("circle", "self", "Purify"),
    "Hero1017AbilityState": ("circle", "team", "CriticalDamageOrder"),
    "Squad30AbilityState": ("circle", "team", "CooldownReduction"),
    "Hero1015AbilityState": ("circle", "target", "Taunt"),
    "Squad71AbilityState": ("circle", "target", "Taunt"),
    "Squad25AbilityState": ("single", "target", None),
    "Squad93AbilityState": ("single", "target", None),
    "Squad12AbilityState": ("circle", None, None),
    "Squad109AbilityState": ("single", None, None),
    "Squad84AbilityState": ("single", None, None),
    "Squad111AbilityState": ("single", None, None),
    **{f"Squad{n}AbilityState": (None, None, status) for n, status in [
        (6, "FinalCriticalDamageUp"), (7, "AttackSpeedUp"), (13, "FinalDefenseUp"), (14, "FinalAccuracyUp"),
        (72, "FinalAttackUp"), (75, "FinalCriticalChanceUp"), (106, "BlockShield")]},
    "Hero1002AbilityState": (None, None, "CriticalChanceOrder"),
    "Hero1019AbilityState": (None, None, "HealthShield"),
    "Squad19AbilityState": (None, None, "BlockShield"),
    "Squad23AbilityState": (None, None, "AttackOrder"),
    "Hero1009AbilityState": (None, "target", "FinalAccuracyUp"),
    "Hero1018AbilityState": (None, "target", "HealOverTime"),
    "Squad26AbilityState": (None, "target", "FinalCriticalChanceUp"),
    "Squad60AbilityState": (None, None, None),
    "Squad100AbilityState": (None, None, None),
    "Squad40AbilityState": (None, None, None),
}

CRITICALS = {
    **{f"Squad{n}CriticalState": ("single", "target", status) for n, status in [
        (81, "FinalDefenseDown"), (111, "FinalDefenseDown"), (22, "FinalEvasionDown"), (26, "FinalEvasionDown"),
        (30, "AttackSpeedDown"), (38, "FinalCriticalChanceDown"), (54, "Paralyse"), (110, "FinalAttackDown")]},
    "Hero1006CriticalState": ("single", "target", "FinalDefenseDown"),
    **{f"Squad{n}CriticalState": ("single", "self", status) for n, status in [
        (16, "FinalEvasionUp"), (20, "AttackSpeedUp"), (53, "AttackSpeedUp"), (29, "BlockShield"),
        (109, "BlockShield"), (42, "Invisible"), (45, "FinalAttackUp"), (68, "FinalCriticalChanceUp"),
        (84, "ImmuneStun"), (123, "CounterAttack")]},
    "Hero1009CriticalState": ("single", "team", "AttackOrder"),
    "Squad39CriticalState": ("single", "team", "ImmuneSleep"),
    "Squad40CriticalState": ("single", "team", "AttackOrder"),
    "Squad114CriticalState": ("single", "team", "BlockShield"),
    **{f"Hero{n}CriticalState": ("circle", "target", status) for n, status in [
        (1004, "Silence"), (1007, "Paralyse"), (1011, "Stun"), (1013, "Gravity"), (1018, "Sleep")]},
    **{f"Squad{n}CriticalState": ("circle", "target", status) for n, status in [
        (18, "FinalAccuracyDown"), (19, "Knockback"), (61, "Knockback"), (27, "MovementSpeedDown"),
        (117, "Poison")]},
    "Hero1002CriticalState": ("sector", "target", "RemoveBuffs"),
    "Hero1003CriticalState": ("box", "target", "Burn"),
    **{f"Hero{n}CriticalState": ("circle", "team", status) for n, status in [
        (1001, "CriticalDamageOrder"), (1015, "DefenseOrder"), (1016, "CriticalChanceOrder"),
        (1017, "RemoveDebuffs"), (1019, "DefenseOrder"), (1020, "FinalCriticalDamageUp")]},
    "Hero1005CriticalState": ("sector", "team", "AttackOrder"),
    "Hero1012CriticalState": ("box", "team", "AccuracyOrder"),
    "Hero1008CriticalState": ("box", "self", None),
    "Squad32CriticalState": ("single", "self", None),
    "Squad23CriticalState": ("single", "team", None),
    "Squad35CriticalState": ("single", "team", "HealOverTime"),
    "Squad122CriticalState": ("single", "target", None),
    **{f"Squad{n}CriticalState": ("single", None, None) for n in [17, 33, 36, 37]},
}

PASSIVES = {
    **{f"Squad{n}Passive": status for n, status in [
        (5, "ImmuneStiff"), (8, "ImmuneFrostbite"), (68, "ImmuneBurn"), (81, "FinalAccuracyUp"),
        (85, "FinalDamageUpVsTank"), (110, "Lively"), (2, "AttackOrder"), (22, "AttackOrder"), (27, "ImmuneBurn"),
        (35, "AccuracyOrder"), (39, "Haste"), (48, "DefenseOrder"), (64, "ImmuneKnockback"), (66, "Revive"),
        (79, "AttackOrder"), (80, "CriticalChanceOrder"), (122, "FinalDamageUpVsRanged")]},
    "Squad15AbilityState": "FinalDamageUpVsTank",
    "Hero1003Passive": "FinalDamageUpVsBurn",
}

# Whom a class's statuses reach, or against whom its bonus counts, where that is not everyone: class names that the
# battle combines.
TARGET_CLASSES = {
    "Squad30AbilityState": ["Melee"], "Hero1013AbilityState": ["C_ALL"], "Squad36AbilityState": ["Ranged"],
    "Squad45AbilityState": ["Melee"], "Squad54AbilityState": ["Support"], "Squad61AbilityState": ["Melee"],
    "Squad19AbilityState": ["Tank"], "Squad23AbilityState": ["Melee"], "Squad84AbilityState": ["Melee"],
    "Squad25AbilityState": ["Tank"],
    "Hero1009CriticalState": ["Ranged"], "Squad39CriticalState": ["Tank"], "Squad40CriticalState": ["Tank", "Melee"],
    "Squad114CriticalState": ["Support"], "Hero1001CriticalState": ["Melee"], "Squad17CriticalState": ["Tank"],
    "Squad122CriticalState": ["Melee"],
    "Squad2Passive": ["Ranged"], "Squad22Passive": ["Ranged"], "Squad27Passive": ["Tank"],
    "Squad35Passive": ["Melee", "Ranged"], "Squad39Passive": ["Support"], "Squad48Passive": ["Tank"],
    "Squad80Passive": ["Tank"], "Squad122Passive": ["Tank", "Melee"],
}
# The tag of the statuses that a class's bonus or second blow asks of its target.
BONUS_TAGS = {"Squad93AbilityState": "Burn", "Squad111AbilityState": "Taunt", "Squad33CriticalState": "Trap",
              "Squad36CriticalState": "Bleed", "Squad37CriticalState": "Stiff"}
# Passives that act once, by logic of their own, rather than lay a lasting buff of their status.
ONCE = {"Squad66Passive"}

SNAPS = {"Squad10AbilityState", "Squad17AbilityState", "Squad25AbilityState", "Squad37AbilityState",
         "Squad45AbilityState", "Squad109AbilityState", "Squad123AbilityState", "Squad110CriticalState"}
FORWARD_ANGLE = 120

# What a hit shows, by the kind of status it brings.
LOOKS = {"self": "Effects/Buff", "team": "Effects/Buff", "target": "Effects/Debuff"}
HEALS = {"Hero1009AbilityState", "Hero1018AbilityState", "Squad26AbilityState", "Squad60AbilityState",
         "Squad100AbilityState", "Squad40AbilityState"}


def _status_keys(status, star):
    """What a status of the skill reads besides the level and the duration."""
    keys = {"statusEffectLevel": star, "duration": 4 + star}
    if status == "CooldownReduction":
        keys["coolDownReduction"] = round(0.5 + 0.25 * star, 2)
    elif status == "HealOverTime":
        keys["percentageHealOverTime"] = round(0.01 + 0.005 * star, 3)
    elif status == "Knockback":
        keys["knockbackDistance"] = 3
    elif status and status.startswith("FinalDamageUpVs"):
        keys["conditionalFinalDamageMultiplier"] = round(0.1 + 0.05 * star, 2)
    return keys


def _shape_keys(attack, reach, star):
    keys = {"damageMultiplier": round(1.4 + 0.2 * star, 2)} if attack else {}
    if attack == "circle":
        keys["radius"] = 6 if reach < 10 else 5
    if attack == "sector":
        # From the caster, so as far as it reaches.
        keys["radius"] = reach + 3
    if attack == "sector":
        keys["forwardAngle"] = FORWARD_ANGLE
    if attack == "box":
        keys["width"], keys["height"] = 10, 6
    return keys


def _extra_keys(name, star):
    """The numbers that a class reads for itself."""
    share = round(0.08 + 0.02 * star, 2)
    keys = {
        "Hero1011AbilityState": {"electrifyDuration": 3},
        "Hero1012AbilityState": {"conditionalFinalDamageMultiplier": 0.5},
        "Squad84AbilityState": {"conditionalFinalDamageMultiplier": 0.5},
        "Squad111AbilityState": {"conditionalFinalDamageMultiplier": 0.5},
        "Squad17CriticalState": {"conditionalFinalDamageMultiplier": 0.5},
        "Squad33CriticalState": {"conditionalFinalDamageMultiplier": 0.5},
        "Squad36CriticalState": {"conditionalFinalDamageMultiplier": 0.5},
        "Squad37CriticalState": {"conditionalFinalDamageMultiplier": 0.5},
        "Hero1003CriticalState": {"coolDownReduction": 0.5},
        "Hero1013CriticalState": {"buffLevel": min(star + 1, 6), "buffDuration": 2},
        "Hero1015AbilityState": {"duration_迴避號令": 4 + star, "statusEffectLevel_迴避號令": star},
        "Squad71AbilityState": {"duration_最終防禦提升": 4 + star, "statusEffectLevel_最終防禦提升": star},
    }.get(name, {})
    if name in HEALS or name in ("Hero1015CriticalState", "Hero1008CriticalState", "Squad32CriticalState",
                                 "Squad23CriticalState"):
        keys["percentageHeal"] = 0.03 if name == "Squad40AbilityState" else share
    return keys


def _hit_actions(where, name):
    """The on-hit lists: what goes to each unit hit, or once a cast to the caster or the formation."""
    if not where:
        return {}
    look = {"eventType": "SpawnTargetEffect", "stringData": LOOKS[where]}
    if name in ("Squad25AbilityState", "Squad93AbilityState", "Squad122CriticalState"):
        return {"onHitActionEvents": [{"template": STRIKE}, {"eventType": "PlaySound", "stringData": "sfx_hit"}]}
    if name in ("Hero1009AbilityState", "Hero1018AbilityState", "Squad26AbilityState"):
        return {"onHitActionEvents": [{"template": STRIKE}, {**look, "stringData": "Effects/Buff"}]}
    if where == "target" or (where == "self" and name.endswith("AbilityState") and "Squad103" not in name):
        return {"onHitActionEvents": [{"template": STRIKE}, look]}
    return {"onFirstHitActionEvents": [{"template": STRIKE}, look]}


def _attack_actions(attack, sound):
    if attack in AREAS:
        return [{"template": AREAS[attack], "delayKey": "hit"},
                {"eventType": "PlaySound", "stringData": sound, "delayKey": "hit"}]
    return [{"template": STRIKE, "delayKey": "hit"},
            {"eventType": "SpawnTargetEffect", "stringData": "Effects/Impact", "delayKey": "hit"},
            {"eventType": "PlaySound", "stringData": sound, "delayKey": "hit"}]


def _constants(name, attack, status):
    """What tells the class from the others of its shape, which the battle reads from the template."""
    constants = {"statusType": status} if status else {}
    if name in TARGET_CLASSES:
        constants["targetClass"] = TARGET_CLASSES[name]
    if name in BONUS_TAGS:
        constants["bonusTag"] = BONUS_TAGS[name]
    if attack == "sector":
        constants["readsForwardAngle"] = True
    if name in SNAPS:
        constants["snaps"] = True
    return constants


def _component(name, attack, where, status, animation):
    sound = "sfx_skill" if animation == "Skill" else "sfx_critical"
    component = {"animationName": animation, **_constants(name, attack, status)}
    if attack:
        component["actions"] = _attack_actions(attack, sound)
    elif name in HEALS:
        component["actions"] = [{"template": STRIKE, "delayKey": "hit"},
                                {"eventType": "SpawnTargetEffect", "stringData": "Effects/Heal", "delayKey": "hit"}]
    else:
        component["actions"] = [{"template": STRIKE, "delayKey": "hit"},
                                {"eventType": "SpawnTargetEffect", "stringData": "Effects/Buff", "delayKey": "hit"}]
    component.update(_hit_actions(where, name))
    cast = [{"eventType": "SpawnEffect", "stringData": "Effects/Cast", "delayKey": "cast"},
            {"eventType": "PlaySound", "stringData": "sfx_magic", "delayKey": "cast"}]
    if name in ("Hero1002AbilityState", "Hero1019AbilityState", "Squad19AbilityState", "Squad23AbilityState",
                "Hero1009AbilityState", "Hero1018AbilityState", "Squad40AbilityState"):
        component["_castActions"] = cast
    if name == "Hero1015AbilityState":
        component["evasionCommandActionEvents"] = [{"template": STRIKE}]
    if name == "Squad71AbilityState":
        component["_defenseUpActions"] = [{"template": STRIKE, "delay": 0.3},
                                          {"eventType": "SpawnEffect", "stringData": "Effects/Buff", "delay": 0.3}]
    if name == "Hero1015CriticalState":
        component["healActionEvents"] = [{"template": STRIKE},
                                         {"eventType": "SpawnEffect", "stringData": "Effects/Heal"}]
    if name == "Squad23CriticalState":
        component.pop("onFirstHitActionEvents", None)
        component["onHitActionEvents"] = [{"template": STRIKE},
                                          {"eventType": "SpawnTargetEffect", "stringData": "Effects/Heal"}]
    if name in SNAPS:
        component["snapConfig"] = {"snapOffset": [3, 0], "snapDelayKey": "snap"}
    return component


def components(unit):
    """The skill components of a hero's or squad's template."""
    found = {}
    if name := unit.get("ability"):
        attack, where, status = ABILITIES[name]
        found[name] = _component(name, attack, where, status, "Skill")
    if name := unit.get("critical"):
        attack, where, status = CRITICALS[name]
        found[name] = _component(name, attack, where, status, "Critical")
    if name := unit.get("passive"):
        found[name] = {"castActions": [{"eventType": "SpawnEffect", "stringData": "Effects/Buff"}]}
        if name not in ONCE:
            found[name]["buffType"] = PASSIVES[name]
            if name in TARGET_CLASSES:
                found[name]["characterClass"] = TARGET_CLASSES[name]
    return found


def rows(unit_id, unit, reach):
    """The skill rows 2, 3 and 101 of a hero or squad, each with its numbers at every star."""
    found = []

    def add(index, keys_at):
        found.append({"characterId": unit_id, "skillIdx": index,
                      "statInfos": [{"star": star, "extraData": {k: str(v) for k, v in keys_at(star).items()}}
                                    for star in balance.STARS]})

    if name := unit.get("critical"):
        attack, where, status = CRITICALS[name]
        add(2, lambda star: {**_shape_keys(attack, reach, star), **_status_keys(status, star),
                             **_extra_keys(name, star)})
    if name := unit.get("ability"):
        attack, where, status = ABILITIES[name]
        add(3, lambda star: {"coolDown": 9 - star // 2, **_shape_keys(attack, reach, star),
                             **(_status_keys(status, star) if status else {}), **_extra_keys(name, star)})
    if name := unit.get("passive"):
        status = PASSIVES[name]
        add(101, lambda star: _status_keys(status, star))
    return found
