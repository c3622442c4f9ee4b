"""The pets: who they are, their skills by star, what owning them grants by level and star, what their levels and
stars cost, the battle templates and screen models that follow the team, and the summoning that brings them."""
import sys
from pathlib import Path

from lib import balance, roster
from lib.output import Texts, write

MAX_LEVEL = 50
STARS = balance.STARS
SHARDS_TO_NEXT_STAR = {1: 3, 2: 6, 3: 12, 4: 24}
# The screen and the pet summoning open when this stage's boss falls, well after the first hour's lessons.
UNLOCK_STAGE = 8
UNLOCK = f"Statistics_UseFeature(StageComplete-world_1-{UNLOCK_STAGE},1)"
TREATS, WHISTLES = "vuzidarozEXP", "basicVuzidarozTicket"

STRIKE = "@Template/Projectiles/Strike"
# Class: (the statuses it shows, each with the key that holds its level; whether it acts on foes; its own numbers;
# the icon of the skill, which is that of its first status).
ABILITIES = {
    "PetN1AbilityState": ([("FinalDefenseUp", "statusEffectLevel")], False, {}, "buff_shield"),
    "PetN2AbilityState": ([("FinalAttackUp", "statusEffectLevel")], False, {}, "buff_sword"),
    "PetN3AbilityState": ([("FinalCriticalChanceUp", "statusEffectLevel")], False, {}, "buff_star"),
    "PetR1AbilityState": ([("BlockShield", "statusEffectLevel")], False, {}, "buff_shield"),
    "PetR2AbilityState": ([("FinalEvasionUp", "statusEffectLevel")], False, {}, "buff_whirl"),
    "PetR3AbilityState": ([("DamageReductionChanceUp", "statusEffectLevel")], False, {}, "buff_shield"),
    "PetR4AbilityState": ([("FinalCriticalDamageUp", "statusEffectLevel")], False, {}, "buff_burst"),
    "PetE2AbilityState": ([("AttackSpeedUp", "statusEffectLevel"), ("BlockShield", "shieldLevel")], False, {},
                          "buff_slash"),
    "PetE1AbilityState": ([("FinalAttackDown", "attackDownLevel"), ("FinalDefenseDown", "defenseDownLevel"),
                           ("FinalCriticalChanceDown", "criticalDownLevel")], True, {"radius": 10}, "debuff_sword"),
    "PetU5AbilityState": ([("Punishment", "statusEffectLevel")], True, {"radius": 10}, "debuff_hammer"),
    "PetL14AbilityState": ([("FourSeasons", "statusEffectLevel")], False, {}, "buff_magic"),
    "PetE3AbilityState": ([("FinalAttackUp", "attackUpLevel"), ("FinalDefenseUp", "defenseUpLevel"),
                           ("FinalCriticalChanceUp", "criticalUpLevel"), ("FinalCriticalDamageUp", "critDmgLevel")],
                          False, {"aliveUnitCount": 30}, "buff_sword"),
    "PetE4AbilityState": ([("Haste", "statusEffectLevel")], False, {"conditionDamageMultiplier": 1}, "buff_hourglass"),
    # Holy immunity for everyone, and the barrier for those of the affiliation.
    "PetE5AbilityState": ([("HolyImmunity", "statusEffectLevel"), ("Barrier", "statusEffectLevel")], False,
                          {"barrierDuration": 4, "blockCount": 3}, "buff_star"),
    "PetE6AbilityState": ([("CooldownReduction", "statusEffectLevel")], False, {"coolDownReduction": 3},
                          "buff_hourglass"),
    "PetL4AbilityState": ([("OperationOfQi", "statusEffectLevel")], False, {}, "buff_whirl"),
    "PetL5AbilityState": ([("Invisible", "statusEffectLevel")], False, {}, "buff_moon"),
    "PetE7AbilityState": ([("FinalEvasionUp", "statusEffectLevel"), ("VulnerableHitChanceUp", "vulnerableHitLevel")],
                          False, {}, "buff_whirl"),
    "PetU7AbilityState": ([("Alert", "statusEffectLevel")], False, {}, "buff_eye"),
}
# The only class that an ability's statuses reach, where that is not everyone.
TARGET_CLASSES = {"PetE4AbilityState": "Melee"}
# The share that one weight of a collection effect grants at the first level and star, by rarity.
COLLECTION_BASE = {1: 0.004, 2: 0.005, 3: 0.006, 4: 0.008, 5: 0.01, 6: 0.012}
COLLECTION_NAMES = {"PercentAddAttackDamage": "attack", "PercentAddMaxHealth": "health", "PercentAddDefense": "defense"}

# By pet summoning level: the summons that lead to the next, and the chance in a thousand of each rarity from 1 to 6.
GACHA_LEVELS = [
    (20, (450, 300, 170, 60, 17, 3)),
    (60, (380, 300, 200, 85, 29, 6)),
    (150, (300, 290, 230, 120, 50, 10)),
    (0, (240, 270, 250, 160, 64, 16)),
]
GEMS_PER_SUMMON = 40

# Career goals of the pets: (group, statistic, title, task ({0} is how often), the counts, the whistles of each link).
GOALS = [
    ("PetLevel", "UpgradePetLevel-*", "Pet Pamperer", "Level up pets {0} times", (10, 50, 150, 400, 1000), 5),
    ("PetStar", "AdvancePetStar-*", "Star Companions", "Advance pet stars: {0}", (1, 5, 15, 40, 100), 5),
]


def level_cost(level):
    return balance.tidy(8 * 1.09 ** (level - 1))


def star_level(pet, star):
    return min(6, star + (1 if pet["rarity"] >= 4 else 0))


def skill_keys(pet, star):
    statuses, _, extra, _ = ABILITIES[pet["ability"]]
    keys = {"duration": 8 + star, **extra}
    for _, key in statuses:
        keys[key] = star_level(pet, star)
    return {key: str(value) for key, value in keys.items()}


def collection_value(pet, weight, level, star):
    share = COLLECTION_BASE[pet["rarity"]] * weight * (1 + 0.06 * (level - 1)) * (1 + 0.25 * (star - 1))
    return f"{share:.4f}"


def collection_effects(pet_id, pet):
    effects = []
    for star in STARS:
        levels = []
        for level in range(1, MAX_LEVEL + 1):
            actions = []
            for entry in pet["collection"]:
                action, weight = entry.split(":")
                actions.append([f"{action}({pet_id},{collection_value(pet, float(weight), level, star)})", ""])
            levels.append({"level": level, "actions": actions})
        effects.append({"petId": pet_id, "starLevel": star, "levelInfos": levels})
    return effects


def template(pet_id, pet):
    statuses, on_foes, _, _ = ABILITIES[pet["ability"]]
    look = "Effects/Debuff" if on_foes else "Effects/Buff"
    ability = {
        "animationName": "Skill",
        # What the battle gives, from the same list as the skill's texts and keys.
        "statuses": [{"type": status, "levelKey": key} for status, key in statuses],
        **({"targetClass": TARGET_CLASSES[pet["ability"]]} if pet["ability"] in TARGET_CLASSES else {}),
        "actions": [{"template": STRIKE, "delayKey": "hit"},
                    {"eventType": "SpawnTargetEffect", "stringData": look, "delayKey": "hit"}],
        "_castActions": [{"eventType": "SpawnEffect", "stringData": "Effects/Cast", "delayKey": "cast"},
                         {"eventType": "PlaySound", "stringData": "sfx_magic", "delayKey": "cast"}]}
    return {"use": "Parts/Pet", "skeleton": pet_id, pet["ability"]: ability}


def model(pet_id):
    return {"anchor": "fill", "SkeletonGraphicController": {},
            "SkeletonGraphic": {"data": pet_id, "animation": "Idle", "fit": True, "raycastTarget": False}}


def gacha_pool(level, chances, pets):
    entries = []
    for rarity, chance in reversed(list(enumerate(chances, start=1))):
        items = [f"pet({key})" for key, pet in pets.items() if pet["rarity"] == rarity]
        entries += [{"portion": round(1000 * chance / len(items)), "value": item, "displayItem": item} for item in items]
    return {"dropPoolId": f"PetGacha{level}", "dropInfo": entries}


def goals(texts):
    return [{"groupId": group, "index": index, "category": "Career", "displayOrder": 10 + order,
             "objective": f"Statistics_UseFeature({statistic},{count})", "action": "ChangeState(UI_Pet)",
             "title": texts.add(f"Goal_{group}_Title", title), "description": texts.add(f"Goal_{group}", task),
             "rewards": [f"currency({WHISTLES},{whistles})"]}
            for order, (group, statistic, title, task, counts, whistles) in enumerate(GOALS)
            for index, count in enumerate(counts)]


def main(out):
    pets, texts = roster.load("pets")["pets"], Texts()
    infos, skills, displays, effects = [], [], [], []
    for pet_id, pet in pets.items():
        statuses, _, _, icon = ABILITIES[pet["ability"]]
        infos.append({
            "petId": pet_id, "rarity": pet["rarity"], "maxLevel": MAX_LEVEL,
            "levelTable": "PetLevel", "starLevelTable": "PetStar",
            "displayName": texts.add(f"Name_{pet_id}", pet["name"]),
            "description": texts.add(f"Story_{pet_id}", pet["story"]),
            "iconName": f"portrait_{pet_id}", "portraitPath": f"portrait_{pet_id}",
            "templatePath": f"Units/{pet_id}", "modelPath": f"Models/{pet_id}"})
        skills.append({"petId": pet_id, "skillIdx": 1, "cooldown": 16 - pet["rarity"] // 2,
                       "castCondition": "OnCooldownAndCombat",
                       "statInfos": [{"star": star, "extraData": skill_keys(pet, star)} for star in STARS]})
        displays.append({
            "petId": pet_id, "skillIndex": 1, "iconName": icon,
            "displayName": texts.add(f"Skill_{pet_id}_Name", pet["skill"]),
            "description": texts.add(f"Skill_{pet_id}_Description", pet["text"]),
            "displayStatusTypes": [status for status, _ in statuses],
            "propertyMappings": [f"MapLv({status},{key})" for status, key in statuses]})
        effects += collection_effects(pet_id, pet)

    def cost_table(name, levels, costs):
        rows = [{"level": level, "costsToNextLevel": costs(level) if level < levels[-1] else []} for level in levels]
        return {"levelId": name, "levelingMethod": "costs", "levelInfos": rows}

    gacha_levels = list(enumerate(GACHA_LEVELS, start=1))
    write(out, "tables/pets", {
        "PetInfo": infos,
        "PetSkillInfo": skills,
        "PetSkillDisplayInfo": displays,
        "PetCollectionEffectInfo": effects,
        "LevelTableInfo": [
            cost_table("PetLevel", range(1, MAX_LEVEL + 1), lambda level: [f"currency({TREATS},{level_cost(level)})"]),
            cost_table("PetStar", STARS, lambda star: [f"petShard(own,{SHARDS_TO_NEXT_STAR[star]})",
                                                       f"currency({TREATS},{40 * star})"]),
            {"levelId": "PetGacha", "levelingMethod": "exp", "levelInfos": [
                {"level": level, "expToNextLevel": summons} for level, (summons, _) in gacha_levels]}],
        "ClientDropPoolInfo": [gacha_pool(level, chances, pets) for level, (_, chances) in gacha_levels],
        "GachaGroupInfo": [{
            "groupId": "PetGacha", "levelTableId": "PetGacha", "condition": UNLOCK,
            "title": "Gacha_Pet_Title", "gachaBarTitle": "Gacha_Pet_Tab", "unlockMessage": "Unlock_Pets"}],
        "GachaInfo": [{
            "pageId": "Menagerie", "groupId": "PetGacha", "displayName": "Gacha_Menagerie_Name",
            "subtitle": "Gacha_Menagerie_Subtitle", "description": "Gacha_Menagerie_Description",
            "banner": "banner_menagerie", "templatePath": "GachaUI/MusterPanel",
            "rollInfos": [{"primaryCost": f"currency({WHISTLES},{count})",
                           "secondaryCost": balance.gems(GEMS_PER_SUMMON * count), "rollCount": count}
                          for count in (1, 10)],
            "dropPoolInfos": [{"level": level, "dropPoolId": f"PetGacha{level}"} for level, _ in gacha_levels]}],
        "CurrencyInfo": [
            {"templateId": WHISTLES, "rarity": 3, "order": -1, "iconName": "icon_whistle", "displayIconName": "icon_whistle",
             "displayName": f"Currency_{WHISTLES}", "description": f"Currency_{WHISTLES}_Description"},
            {"templateId": "PickUpVuzidarozTicket", "rarity": 5, "order": -1, "iconName": "icon_whistle_gold",
             "displayIconName": "icon_whistle_gold", "displayName": "Currency_PickUpVuzidarozTicket",
             "description": "Currency_PickUpVuzidarozTicket_Description"}],
        "AchievementInfo": goals(texts),
        "FeatureUnlockInfo": [{"featureId": "UI_Pet", "conditions": [UNLOCK], "displayMessage": "Unlock_Pets"}]})
    write(out, "templates/Template/Units/pets", {"templates": {pet_id: template(pet_id, pet) for pet_id, pet in pets.items()}})
    write(out, "templates/Template/Models/pets", {"templates": {pet_id: model(pet_id) for pet_id in pets}})
    write(out, "text/pets", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
