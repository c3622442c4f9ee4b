"""The bosses' skills: the row of each skill class, and the components that put it on the boss's template.

A skill's index is the number that ends its class's name, or else 3. docs/skills.md tells what each class does."""

BLAST = "@Template/Projectiles/BossBlast"
CONE = "@Template/Projectiles/BossCone"
SLAB = "@Template/Projectiles/BossSlab"
STRIKE = "@Template/Projectiles/Strike"
MARKER = "@Template/Projectiles/Marker"
MARKER_BOX = "@Template/Projectiles/MarkerBox"

# How the skill reaches: (what its `actions` launch, its telegraph, and whether its hits carry a status).
SECTOR, AROUND, BOX, SINGLE, SELF, LEAP, JUMP = "sector", "around", "box", "single", "self", "leap", "jump"
# The opening tutorial's boss: a blow at every soldier of the formation at once.
WIPE = "wipe"

# class: (kind, sound, the keys of its row beside those that all share)
SKILLS = {
    "Boss1020AbilityState": (SECTOR, "sfx_slam", {"radius": 9, "damageMultiplier": 1.8}),
    "Boss84AbilityState": (SINGLE, "sfx_slam", {"damageMultiplier": 2, "knockbackDistance": 6}),
    "Boss54AbilityState": (SINGLE, "sfx_thunder", {"damageMultiplier": 1.6}),
    "Boss22AbilityState": (SECTOR, "sfx_magic", {"radius": 11, "damageMultiplier": 1.5}),
    "Boss26AbilityState": (SELF, "sfx_heal", {"percentageHealOverTime": 0.03}),
    "Boss61AbilityState": (LEAP, "sfx_slash", {"damageMultiplier": 2.2}),
    "Boss35AbilityState": (SELF, "sfx_heal", {"percentageHealOverTime": 0.04}),
    "Boss51AbilityState": (SECTOR, "sfx_slam", {"radius": 10, "damageMultiplier": 1.5}),
    "Boss1015AbilityState": (SECTOR, "sfx_magic", {"radius": 12, "damageMultiplier": 1.5}),
    "Boss20AbilityState": (SECTOR, "sfx_slash", {"radius": 10, "damageMultiplier": 1.6}),
    "Boss117AbilityState_3": (SECTOR, "sfx_poison", {"radius": 10, "damageMultiplier": 1.4}),
    "Boss117AbilityState_4": (SECTOR, "sfx_explosion", {"radius": 12, "damageMultiplier": 1.2, "coolDown": 14,
                                                        "initialCoolDown": 7}),
    "Boss27AbilityState": (SINGLE, "sfx_magic", {"damageMultiplier": 1.8}),
    "Boss1006AbilityState": (AROUND, "sfx_ice", {"radius": 14, "damageMultiplier": 1.8, "knockbackDistance": 8}),
    "Boss123AbilityState": (JUMP, "sfx_slam", {"radius": 9, "damageMultiplier": 1.8, "knockbackDistance": 6}),
    "Boss46AbilityState": (SECTOR, "sfx_thunder", {"radius": 11, "damageMultiplier": 1.5, "forwardAngle": 360}),
    "Boss122AbilityState": (SECTOR, "sfx_ice", {"radius": 11, "damageMultiplier": 1.6}),
    "Boss63AbilityState": (SINGLE, "sfx_magic", {"damageMultiplier": 1.8}),
    "Boss114AbilityState": (SECTOR, "sfx_slash", {"radius": 10, "damageMultiplier": 1.6}),
    "Boss62AbilityState_3": (SINGLE, "sfx_debuff", {}),
    "Boss62AbilityState_4": (SINGLE, "sfx_explosion", {"damageMultiplier": 2, "knockbackDistance": 6,
                                                       "coolDown": 11, "initialCoolDown": 6}),
    "Boss98AbilityState": (SECTOR, "sfx_slam", {"radius": 11, "damageMultiplier": 1.6,
                                                "conditionalFinalDamageMultiplier": 0.5}),
    "Boss96AbilityState": (SECTOR, "sfx_fire", {"radius": 11, "damageMultiplier": 1.6,
                                                "conditionalFinalDamageMultiplier": 0.5}),
    "Boss69AbilityState": (AROUND, "sfx_fire", {"radius": 15, "damageMultiplier": 1.6}),
    "Boss1003AbilityState": (BOX, "sfx_fire", {"width": 26, "height": 16, "damageMultiplier": 1.8}),
    "Boss_TutorialAbilityState_3": (WIPE, "sfx_explosion", {"coolDown": 60, "initialCoolDown": 0.5, "damage": 100000000}),
}
# Skills that only strike, or only heal: their records carry no status to the units they hit.
NO_ON_HIT = {"Boss1020AbilityState", "Boss26AbilityState", "Boss35AbilityState", "Boss61AbilityState",
             "Boss62AbilityState_3", "Boss96AbilityState", "Boss98AbilityState"}
# Those that lead into their telegraph with a roar first.
LEAD_IN = {"Boss1003AbilityState", "Boss122AbilityState", "Boss62AbilityState_4"}

TELEGRAPH_SECONDS = 1.2
AREA_RANGE = 30
# What strikes around the boss waits until its target is that near.
AROUND_RANGE = 8


def skill_index(class_name):
    last = class_name.rsplit("_", 1)[-1]
    return int(last) if last.isdigit() else 3


def row(boss_id, class_name, world):
    kind, _, keys = SKILLS[class_name]
    data = {"coolDown": 9, "initialCoolDown": 3, "duration": 4, "statusEffectLevel": world, **keys}
    result = {"enemyId": boss_id, "skillIdx": skill_index(class_name), "extraData": data}
    if kind == WIPE:
        result["skillRange"] = 200  # the whole field
    elif kind in (SECTOR, JUMP):
        result["skillRange"] = AREA_RANGE
    elif kind in (AROUND, BOX):
        result["skillRange"] = AROUND_RANGE
    if kind in (SECTOR, AROUND, BOX):
        result["previewDuration"] = TELEGRAPH_SECONDS
    return result


def components(class_name):
    """The states that a boss needs for this skill, by component name."""
    kind, sound, _ = SKILLS[class_name]
    index = skill_index(class_name)
    if kind == WIPE:
        return {class_name: {
            "animationName": "Skill",
            "actions": [{"template": STRIKE, "delayKey": "hit"},
                        {"eventType": "SpawnTargetEffect", "stringData": "Effects/Impact", "delayKey": "hit"}],
            "_castActions": [{"eventType": "SpawnEffect", "stringData": "Effects/Cast", "delayKey": "cast"},
                             {"eventType": "PlaySound", "stringData": "sfx_boss_appear", "delayKey": "cast"},
                             {"eventType": "PlaySound", "stringData": sound, "delayKey": "hit"}]}}
    launch = {SECTOR: BLAST, AROUND: CONE if class_name == "Boss1006AbilityState" else BLAST, BOX: SLAB,
              JUMP: BLAST}.get(kind, STRIKE)
    skill = {"animationName": "Skill",
             "actions": [{"template": launch, "delayKey": "hit"}, {"eventType": "PlaySound", "stringData": sound,
                                                                   "delayKey": "hit"}]}
    if class_name not in NO_ON_HIT:
        skill["onHitActionEvents"] = [{"template": STRIKE}]
    if kind in (LEAP, JUMP):
        skill["snapConfig"] = {"snapOffset": [4, 0], "snapDelayKey": "snap"}
    if class_name == "Boss62AbilityState_3":
        skill["onFirstDoActionEvents"] = [{"eventType": "PlaySound", "stringData": "sfx_skill"}]
    states = {class_name: skill}
    if kind in (SECTOR, AROUND, BOX):
        telegraph = {SECTOR: "BossSkillPreviewState_AttackTargetSectorAOE",
                     AROUND: "BossSkillPreviewState_AttackSurroundingSectorAOE",
                     BOX: "BossSkillPreviewState_AttackSurroundingBoxAOE"}[kind]
        states[telegraph] = {"previewSkillIndex": index, "animationName": "Telegraph", "completeMode": "Loop",
                             "actions": [{"template": MARKER_BOX if kind == BOX else MARKER},
                                         {"eventType": "PlaySound", "stringData": "sfx_telegraph"}]}
    if class_name in LEAD_IN:
        states["BossSkillPreviewStartState"] = {"previewSkillIndex": index, "animationName": "Start"}
    return states


def template_states(abilities):
    """All of a boss's skill states; a second component of a class gets a tag."""
    states = {}
    for class_name in abilities:
        for name, fields in components(class_name).items():
            tag = 2
            key = name
            while key in states:
                key, tag = f"{name}#{tag}", tag + 1
            states[key] = fields
    return states
