"""The bosses' skills: the row of each skill class, and the components that put it on the boss's template.

A skill's index is the number that ends its class's name, or else 3. docs/skills.md tells what each class does."""

BLAST = "@Template/Projectiles/BossBlast"
CONE = "@Template/Projectiles/BossCone"
SLAB = "@Template/Projectiles/BossSlab"
STRIKE = "@Template/Projectiles/Strike"
MARKER = "@Template/Projectiles/Marker"
MARKER_BOX = "@Template/Projectiles/MarkerBox"
SUMMON_AT = "@Template/Projectiles/BossSummon"

# How the skill reaches: (what its `actions` launch, its telegraph, and whether its hits carry a status).
SECTOR, AROUND, BOX, SINGLE, SELF, LEAP, JUMP = "sector", "around", "box", "single", "self", "leap", "jump"
# The opening tutorial's boss: a blow at every soldier of the formation at once.
WIPE = "wipe"
# Kinds of the dungeons' bosses: a half circle in front of the boss at a telegraphed point; a blast at the target
# without a telegraph; a shockwave about the boss; a curse on everyone; a telegraph that marks the afflicted; a blow
# whose failure leads to a punishment; a choice between two punishments; the beast's choice; a summons.
FRONT, BLAST_AT, QUAKE, CURSE_ALL, MARK, DUEL, PUNISH, BEAST, SUMMON = (
    "front", "blast", "quake", "curse_all", "mark", "duel", "punish", "beast", "summon")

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

    # The champions of the Tower of Trials. Their skills come in turns, so each waits a little longer at first.
    "Boss_ChallengeDungeon_1020AbilityState_3": (SECTOR, "sfx_magic", {"radius": 11, "damageMultiplier": 1.2,
                                                                       "duration": 6}),
    "Boss_ChallengeDungeon_1020AbilityState_4": (SECTOR, "sfx_poison", {"radius": 13, "initialCoolDown": 6}),
    "Boss_ChallengeDungeon_1020AbilityState_5": (MARK, "sfx_thunder", {"radius": 6, "duration": 2,
                                                                       "damageMultiplierAddPerStatus": 0.8,
                                                                       "coolDown": 12, "initialCoolDown": 9}),
    "Boss_ChallengeDungeon_1003AbilityState_3": (BOX, "sfx_fire", {"width": 24, "height": 14, "damageMultiplier": 1.5}),
    "Boss_ChallengeDungeon_1003AbilityState_4": (SECTOR, "sfx_fire", {"radius": 10, "damageMultiplier": 1.4,
                                                                      "percentageHeal": 0.5, "initialCoolDown": 6}),
    "Boss_ChallengeDungeon_1003AbilityState_5": (SECTOR, "sfx_explosion", {"radius": 10, "damageMultiplier": 1.2,
                                                                           "hpPercentDamage": 0.08, "onHitRadius": 6,
                                                                           "coolDown": 12, "initialCoolDown": 9}),
    "Boss_ChallengeDungeon_1006AbilityState_3": (SINGLE, "sfx_slam", {"damageMultiplier": 1.8}),
    "Boss_ChallengeDungeon_1006AbilityState_4": (SINGLE, "sfx_ice", {"damageMultiplier": 1.6, "initialCoolDown": 6}),
    "Boss_ChallengeDungeon_1008AbilityState_3": (CURSE_ALL, "sfx_debuff", {}),
    "Boss_ChallengeDungeon_1008AbilityState_4": (SECTOR, "sfx_magic", {"radius": 10, "damageMultiplier": 1.4,
                                                                       "initialCoolDown": 5, "evaDuration": 6,
                                                                       "evaStatusEffectLevel": 6}),
    "Boss_ChallengeDungeon_1008AbilityState_5": (FRONT, "sfx_magic", {"radius": 12, "damageMultiplier": 1.3,
                                                                      "duration": 3, "initialCoolDown": 7}),
    "Boss_ChallengeDungeon_1008AbilityState_6": (AROUND, "sfx_magic", {"radius": 13, "damageMultiplier": 1.3,
                                                                       "duration": 3, "coolDown": 14,
                                                                       "initialCoolDown": 9}),
    "Boss_ChallengeDungeon_1015AbilityState_3": (DUEL, "sfx_slash", {"damageMultiplier": 1.8, "hitChance": 0.5,
                                                                     "1_damageMultiplier": 1.6, "1_radius": 12,
                                                                     "1_previewDuration": 1, "2_duration": 4}),
    "Boss_ChallengeDungeon_1015AbilityState_4": (PUNISH, "sfx_slash", {"1_damageMultiplier": 2,
                                                                       "2_damageMultiplier": 1.6, "2_radius": 8,
                                                                       "2_previewDuration": 1, "duration": 3,
                                                                       "initialCoolDown": 6}),
    "Boss_ChallengeBoss_1015AbilityState_5": (FRONT, "sfx_slash", {"radius": 12, "damageMultiplier": 1.4,
                                                                   "percentageHeal": 0.3, "coolDown": 12,
                                                                   "initialCoolDown": 9}),

    # The keepers of the side dungeons.
    "Boss_SideDungeon_ArtifactsAbilityState_3": (FRONT, "sfx_slash", {"radius": 12, "damageMultiplier": 1.4}),
    "Boss_SideDungeon_ArtifactsAbilityState_4": (SECTOR, "sfx_magic", {"radius": 10, "damageMultiplier": 1.3,
                                                                       "initialCoolDown": 5}),
    "Boss_SideDungeon_ArtifactsAbilityState_5": (SELF, "sfx_heal", {"percentageHealOverTime": 0.03,
                                                                    "initialCoolDown": 7}),
    "Boss_SideDungeon_ArtifactsAbilityState_6": (BOX, "sfx_magic", {"width": 22, "height": 14, "damageMultiplier": 1.4,
                                                                    "percentageHeal": 0.4, "coolDown": 12,
                                                                    "initialCoolDown": 9}),
    "Boss_SideDungeon_EXPAbilityState_3": (QUAKE, "sfx_slam", {"radius": 10, "damageMultiplier": 1.3,
                                                               "knockbackDistance": 6}),
    "Boss_SideDungeon_EXPAbilityState_4": (SECTOR, "sfx_slash", {"radius": 10, "damageMultiplier": 1.4,
                                                                 "initialCoolDown": 5}),
    "Boss_SideDungeon_EXPAbilityState_5_1": (SINGLE, "sfx_slam", {"damageMultiplier": 1.6, "duration": 2,
                                                                   "initialCoolDown": 7}),
    # The second form shares the first's cooldown, and its numbers start it: it cannot be telegraphed.
    "Boss_SideDungeon_EXPAbilityState_5_2": (BLAST_AT, "sfx_slam", {"radius": 9, "damageMultiplier": 1.4,
                                                                     "duration": 2, "initialCoolDown": 7}),
    "Boss_SideDungeon_MasteryOrbAbilityState_3": (SINGLE, "sfx_poison", {"damageMultiplier": 1.6}),
    "Boss_SideDungeon_MasteryOrbAbilityState_4": (BOX, "sfx_magic", {"width": 22, "height": 14,
                                                                     "damageMultiplier": 1.4, "initialCoolDown": 5}),
    "Boss_SideDungeon_MasteryOrbAbilityState_5": (SELF, "sfx_skill", {"blockCount": 3, "initialCoolDown": 8}),
    "Boss_SideDungeon_PetAbilityState_3": (BEAST, "sfx_slash", {"damageMultiplier": 0.8, "attackUp": 0.02,
                                                               "width": 20, "height": 14, "previewDuration": 1}),
    "Boss_SideDungeon_PetAbilityState_4": (SUMMON, "sfx_boss_appear", {"spawnBossEnemyId": "enemy_wolf_minion",
                                                                      "coolDown": 30, "initialCoolDown": 6}),
    "Boss_SideDungeon_PetAbilityState_5": (SINGLE, "sfx_slam", {"damageMultiplier": 1.4, "attackUp": 0.02,
                                                               "coolDown": 11, "initialCoolDown": 9}),
}

# Critical attacks of their own: (the row's keys).
CRITICALS = {
    "Boss_SideDungeon_PetCriticalState": {"damageMultiplier": 1.5, "radius": 8},
}

# What a skill gives or inflicts, which the battle reads from its template: the status of the units it hits, or of
# itself, or of those it heals. The others give none, or several of their own.
STATUSES = {
    "Boss20AbilityState": "Bleed", "Boss22AbilityState": "Silence", "Boss26AbilityState": "HealOverTime",
    "Boss27AbilityState": "Curse", "Boss35AbilityState": "HealOverTime", "Boss46AbilityState": "Paralyse",
    "Boss51AbilityState": "Trap", "Boss54AbilityState": "Paralyse", "Boss62AbilityState_3": "EvilCurse",
    "Boss62AbilityState_4": "Knockback", "Boss63AbilityState": "RemoveBuffs", "Boss69AbilityState": "Paralyse",
    "Boss84AbilityState": "Knockback", "Boss114AbilityState": "Bleed", "Boss117AbilityState_3": "Poison",
    "Boss122AbilityState": "Frostbite", "Boss123AbilityState": "Knockback", "Boss1003AbilityState": "Burn",
    "Boss1006AbilityState": "Knockback", "Boss1015AbilityState": "FinalAccuracyDown",
    "Boss_ChallengeDungeon_1003AbilityState_3": "Burn", "Boss_ChallengeDungeon_1006AbilityState_3": "FinalDefenseUp",
    "Boss_ChallengeDungeon_1006AbilityState_4": "DamageReductionChanceUp",
    "Boss_ChallengeDungeon_1008AbilityState_3": "EvilCurse", "Boss_ChallengeDungeon_1008AbilityState_5": "Madness",
    "Boss_ChallengeDungeon_1008AbilityState_6": "Madness",
    "Boss_ChallengeDungeon_1015AbilityState_3_OnFailure": "Venom",
    "Boss_ChallengeDungeon_1015AbilityState_4_1": "Silence", "Boss_ChallengeDungeon_1015AbilityState_4_2": "Silence",
    "Boss_ChallengeBoss_1015AbilityState_5": "RemoveBuffs", "Boss_ChallengeDungeon_1020AbilityState_3": "Sleep",
    "Boss_ChallengeDungeon_1020AbilityState_5": "Stun",
    "Boss_SideDungeon_ArtifactsAbilityState_3": "FinalCriticalChanceDown",
    "Boss_SideDungeon_ArtifactsAbilityState_4": "RemoveBuffs",
    "Boss_SideDungeon_ArtifactsAbilityState_5": "HealOverTime",
    "Boss_SideDungeon_EXPAbilityState_4": "Bleed", "Boss_SideDungeon_EXPAbilityState_5_1": "Stun",
    "Boss_SideDungeon_EXPAbilityState_5_2": "Stun", "Boss_SideDungeon_MasteryOrbAbilityState_3": "Venom",
    "Boss_SideDungeon_MasteryOrbAbilityState_4": "FinalEvasionUp",
    "Boss_SideDungeon_MasteryOrbAbilityState_5": "BlockShield",
    "Boss_SideDungeon_PetAbilityState_4": "FinalCriticalChanceUp",
}
# The class that a skill singles out: the only one it silences, or the one its blast hurts more.
TARGET_CLASSES = {"Boss22AbilityState": "Support", "Boss96AbilityState": "Melee", "Boss98AbilityState": "Tank"}
# The opening that a sector writes into its record, where it is not a whole circle; Boss46 takes its row's.
FORWARD_ANGLES = {"Boss1006AbilityState": 180, "Boss_SideDungeon_ArtifactsAbilityState_3": 180,
                  "Boss_ChallengeDungeon_1008AbilityState_5": 180}
READS_FORWARD_ANGLE = {"Boss46AbilityState"}

# Class names whose ending is no skill index.
INDICES = {"Boss_SideDungeon_EXPAbilityState_5_1": 5, "Boss_SideDungeon_EXPAbilityState_5_2": 6}
# Skills that only strike, or only heal: their records carry no status to the units they hit.
NO_ON_HIT = {"Boss1020AbilityState", "Boss26AbilityState", "Boss35AbilityState", "Boss61AbilityState",
             "Boss62AbilityState_3", "Boss96AbilityState", "Boss98AbilityState",
             "Boss_ChallengeDungeon_1008AbilityState_3", "Boss_ChallengeDungeon_1020AbilityState_4",
             "Boss_SideDungeon_ArtifactsAbilityState_5", "Boss_SideDungeon_MasteryOrbAbilityState_5",
             "Boss_SideDungeon_PetAbilityState_4", "Boss_SideDungeon_PetAbilityState_5"}
# Those that lead into their telegraph with a roar first.
LEAD_IN = {"Boss1003AbilityState", "Boss122AbilityState", "Boss62AbilityState_4", "Boss_ChallengeDungeon_1003AbilityState_5",
           "Boss_ChallengeDungeon_1020AbilityState_5"}

TELEGRAPH_SECONDS = 1.2
AREA_RANGE = 30
# What strikes around the boss waits until its target is that near.
AROUND_RANGE = 8
# Kinds that strike where a telegraph marked, and which telegraph that is.
TELEGRAPHS = {SECTOR: "BossSkillPreviewState_AttackTargetSectorAOE",
              AROUND: "BossSkillPreviewState_AttackSurroundingSectorAOE",
              FRONT: "BossSkillPreviewState_AttackSurroundingSectorAOE",
              BOX: "BossSkillPreviewState_AttackSurroundingBoxAOE",
              MARK: "Boss_ChallengeDungeon_1020AbilityState_5_SkillPreview"}
LAUNCHES = {SECTOR: BLAST, AROUND: BLAST, FRONT: CONE, BOX: SLAB, JUMP: BLAST, BLAST_AT: BLAST, QUAKE: BLAST,
            MARK: BLAST, DUEL: STRIKE, SUMMON: SUMMON_AT}


def skill_index(class_name):
    if class_name in INDICES:
        return INDICES[class_name]
    last = class_name.rsplit("_", 1)[-1]
    return int(last) if last.isdigit() else 3


def constants(class_name, index=None):
    """What tells the skill from the others of its class, which the battle reads from the template. A sub-skill is
    given the index of the skill that it belongs to."""
    found = {"skillIndex": skill_index(class_name) if index is None else index}
    if class_name in STATUSES:
        found["statusType"] = STATUSES[class_name]
    if class_name in TARGET_CLASSES:
        found["targetClass"] = TARGET_CLASSES[class_name]
    if class_name in FORWARD_ANGLES:
        found["forwardAngle"] = FORWARD_ANGLES[class_name]
    if class_name in READS_FORWARD_ANGLE:
        found["readsForwardAngle"] = True
    return found


def row(boss_id, class_name, world):
    kind, _, keys = SKILLS[class_name]
    data = {"coolDown": 9, "initialCoolDown": 3, "duration": 4, "statusEffectLevel": world, **keys}
    result = {"enemyId": boss_id, "skillIdx": skill_index(class_name), "extraData": data}
    if kind == WIPE:
        result["skillRange"] = 200  # the whole field
    elif kind in (SECTOR, JUMP, MARK, CURSE_ALL, BLAST_AT):
        result["skillRange"] = AREA_RANGE
    elif kind in (AROUND, BOX, FRONT, QUAKE, BEAST):
        result["skillRange"] = AROUND_RANGE
    if kind in TELEGRAPHS or kind == BEAST:
        result["previewDuration"] = data.pop("previewDuration", TELEGRAPH_SECONDS)
    return result


def critical_row(boss_id, class_name, world):
    return {"enemyId": boss_id, "skillIdx": 2, "extraData": {"statusEffectLevel": world, **CRITICALS[class_name]}}


def critical_components(class_name):
    return {class_name: {"animationName": "Critical",
                         "actions": [{"template": BLAST, "delayKey": "hit"},
                                     {"eventType": "PlaySound", "stringData": "sfx_slam", "delayKey": "hit"}]}}


def marker(template=MARKER):
    return [{"template": template}, {"eventType": "PlaySound", "stringData": "sfx_telegraph"}]


def sub_skill_states(index, sub, skill, telegraph=None, lead_in=False):
    """A sub-skill's states: its lead-in and its telegraph when it has them, and the sub-skill itself."""
    states = {}
    if lead_in:
        states["BossSubSkillPreviewStartState"] = {"previewSkillIndex": index, "subSkillIndex": sub,
                                                   "animationName": "Start"}
    if telegraph:
        name, template = telegraph
        states[name] = {"skillIndex": index, "subSkillIndex": sub, "animationName": "Telegraph",
                        "completeMode": "Loop", "actions": marker(template)}
    return states | skill


def hits(sound, launch=BLAST):
    return [{"template": launch, "delayKey": "hit"}, {"eventType": "PlaySound", "stringData": sound, "delayKey": "hit"}]


def sub_skill(name, index, sub, **fields):
    """The component of sub-skill `sub` of the skill `index`."""
    return {name: {"_subSkillIndex": sub, **constants(name, index), **fields}}


def chain_components(class_name, sound):
    """The skills that hand over to sub-skills."""
    if class_name == "Boss_ChallengeDungeon_1015AbilityState_3":
        return {class_name: {"animationName": "Attack", **constants(class_name), "actions": hits(sound, STRIKE),
                             "onHitActionEvents": [{"eventType": "PlaySound", "stringData": "sfx_debuff"}]},
                # a failed blow: a leap to the farthest character, then a burst of venom
                "Boss_ChallengeDungeon_1015SubSkillPreviewStartState_3_1": {
                    "previewSkillIndex": 3, "subSkillIndex": 1, "animationName": "Critical",
                    "snapConfig": {"snapOffset": [4, 0], "snapDelayKey": "snap"}},
                "BossSubSkillPreviewStateAttack_SurroundingSectorAOE": {
                    "skillIndex": 3, "subSkillIndex": 1, "animationName": "Telegraph", "completeMode": "Loop",
                    "actions": marker()},
                **sub_skill("Boss_ChallengeDungeon_1015AbilityState_3_OnFailure", 3, 1, animationName="Skill",
                            actions=hits("sfx_poison", CONE))}
    if class_name == "Boss_ChallengeDungeon_1015AbilityState_4":
        silence = [{"eventType": "SpawnTargetEffect", "stringData": "Effects/Debuff"}, {"template": STRIKE}]
        return {class_name: {"animationName": "Start", **constants(class_name), "singleAttackSubSkillIndex": 1,
                             "areaAttackSubSkillIndex": 2},
                **sub_skill("Boss_ChallengeDungeon_1015AbilityState_4_1", 4, 1, animationName="Attack",
                            actions=hits(sound, STRIKE), onHitActions=silence),
                **sub_skill_states(4, 2, sub_skill("Boss_ChallengeDungeon_1015AbilityState_4_2", 4, 2,
                                                   animationName="Skill", actions=hits(sound), onHitActions=silence),
                    ("BossSubSkillPreviewStateAttack_TargetSectorAOE", MARKER), lead_in=True)}
    if class_name == "Boss_SideDungeon_PetAbilityState_3":
        gain = [{"eventType": "SpawnEffect", "stringData": "Effects/Buff"}]
        return {class_name: {"animationName": "Start", **constants(class_name), "singleAttackSubSkillIndex": 1,
                             "areaAttackSubSkillIndex": 2},
                **sub_skill("Boss_SideDungeon_PetAbilityState_3_1", 3, 1, animationName="Attack",
                            actions=hits(sound, STRIKE), onHitActions=gain),
                **sub_skill_states(3, 2, sub_skill("Boss_SideDungeon_PetAbilityState_3_2", 3, 2, animationName="Skill",
                                                   actions=hits(sound, SLAB), onHitActions=gain),
                    ("Boss_SideDungeon_PetAbilityState_3_2_Preview", MARKER_BOX), lead_in=True)}
    raise KeyError(class_name)


def components(class_name):
    """The states that a boss needs for this skill, by component name."""
    kind, sound, _ = SKILLS[class_name]
    index = skill_index(class_name)
    if kind == WIPE:
        return {class_name: {
            "animationName": "Skill", **constants(class_name),
            "actions": [{"template": STRIKE, "delayKey": "hit"},
                        {"eventType": "SpawnTargetEffect", "stringData": "Effects/Impact", "delayKey": "hit"}],
            "_castActions": [{"eventType": "SpawnEffect", "stringData": "Effects/Cast", "delayKey": "cast"},
                             {"eventType": "PlaySound", "stringData": "sfx_boss_appear", "delayKey": "cast"},
                             {"eventType": "PlaySound", "stringData": sound, "delayKey": "hit"}]}}
    if kind in (DUEL, PUNISH, BEAST):
        return chain_components(class_name, sound)
    if kind == CURSE_ALL:
        return {class_name: {
            "animationName": "Skill", **constants(class_name),
            "actions": [{"template": STRIKE, "delayKey": "hit"},
                        {"eventType": "SpawnTargetEffect", "stringData": "Effects/Debuff", "delayKey": "hit"}],
            "_castActions": [{"eventType": "SpawnEffect", "stringData": "Effects/Cast", "delayKey": "cast"},
                             {"eventType": "PlaySound", "stringData": sound, "delayKey": "cast"}]}}
    launch = LAUNCHES.get(kind, STRIKE)
    if class_name == "Boss1006AbilityState":
        launch = CONE
    skill = {"animationName": "Skill", **constants(class_name), "actions": hits(sound, launch)}
    if class_name not in NO_ON_HIT:
        # The burning units' burst is an area about each of them.
        burst = class_name == "Boss_ChallengeDungeon_1003AbilityState_5"
        skill["onHitActionEvents"] = [{"template": BLAST if burst else STRIKE}]
    if kind in (LEAP, JUMP):
        skill["snapConfig"] = {"snapOffset": [4, 0], "snapDelayKey": "snap"}
    if class_name == "Boss62AbilityState_3":
        skill["onFirstDoActionEvents"] = [{"eventType": "PlaySound", "stringData": "sfx_skill"}]
    if kind == MARK:
        skill["_castActions"] = [{"template": BLAST, "delayKey": "cast"},
                                 {"eventType": "SpawnEffect", "stringData": "Effects/Ring", "delayKey": "cast"}]
    if kind == SUMMON:
        skill["critUpActions"] = [{"eventType": "SpawnEffect", "stringData": "Effects/Buff"}, {"template": STRIKE}]
    states = {class_name: skill}
    if kind in TELEGRAPHS:
        states[TELEGRAPHS[kind]] = {"previewSkillIndex": index, "animationName": "Telegraph", "completeMode": "Loop",
                                    "actions": marker(MARKER_BOX if kind == BOX else MARKER)}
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
