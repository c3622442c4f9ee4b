"""The side dungeons: their ladders of levels, the stages and bosses they are fought on, their keys, rewards and
first-clear rewards."""
import sys
from pathlib import Path

from lib import balance, roster
from lib.balance import gems, gold, runestones, tickets, tidy
from lib.output import Texts, write
from lib.world_layout import THEMES

# The boss that guards each dungeon, by its levels: the first boss until the level that starts the next. They are the
# dungeons' own (the roster's `dungeon`), and the tower's champions come in the order of their harshness.
BOSSES = {
    "goldVault": {1: "boss_side_coins", 11: "boss_side_artifacts"},
    "shardHollow": {1: "boss_side_masteryorb"},
    "trialTower": {1: "boss_trial_1020", 7: "boss_trial_1003", 13: "boss_trial_1006", 19: "boss_trial_1008",
                   25: "boss_trial_1015"},
    "moonHunt": {1: "boss_side_exp", 8: "boss_side_pet"},
}

# The class of hero each dungeon favours with a bonus, and how much its attack rises.
FAVOURED = {"Melee": 0.2, "Ranged": 0.2, "Tank": 0.25, "Support": 0.25}
BOSS_TIME_LIMIT = 60
ESCORT = [(-10, -5), (10, -5), (-6, -11), (6, -11)]


def key(key_id, name, description, icon):
    return {"templateId": key_id, "rarity": 3, "order": -1, "iconName": icon, "displayIconName": icon,
            "displayName": texts.add(f"Currency_{key_id}", name),
            "description": texts.add(f"Currency_{key_id}_Description", description)}


texts = Texts()

# Each dungeon: its texts, the theme of the world it is fought in, the main stage that its first level matches and how
# many main stages each level climbs, its key and how many the day refills, the stage that opens it, the classes it
# favours level by level, its favoured heroes, and what a level pays.
DUNGEONS = {
    "goldVault": {
        "group": "Riches", "name": "Gilded Vault", "theme": "desert", "levels": 20, "start": 1, "climb": 3,
        "description": "A goblin warlord sits on the crown's lost coin. Every level you break into pays in gold.",
        "key": ("GoldVaultKey", "Vault Key", "Opens the Gilded Vault once. Two are cut for you every day.",
                "icon_dungeon_key_gold"),
        "daily": 2, "unlock": 6, "favoured": ["Melee"], "heroes": ["hero_1004", "hero_1009"],
        "rewards": lambda stage: [gold(25 * balance.gold_per_kill(stage))],
    },
    "shardHollow": {
        "group": "Riches", "name": "Shard Hollow", "theme": "frost", "levels": 20, "start": 6, "climb": 3,
        "description": "Soul shards grow in the ice of this cave. Bring them home to raise your heroes' stars.",
        "key": ("ShardHollowKey", "Hollow Key", "Opens Shard Hollow once. Two are cut for you every day.",
                "icon_dungeon_key_blue"),
        "daily": 2, "unlock": 11, "favoured": ["Ranged"], "heroes": ["hero_1006", "hero_1012"],
        "rewards": lambda stage: [f"currency(universalCharacterShard_{2 if stage < 40 else 3},{2 + stage // 15})",
                                  runestones(3 + stage // 6)],
    },
    "trialTower": {
        "group": "Trials", "name": "Tower of Trials", "theme": "volcano", "levels": 30, "start": 10, "climb": 3,
        "description": "Thirty floors, each guarded by a stronger champion. How high can your banner climb?",
        "key": None, "daily": 3, "unlock": 16, "favoured": ["Tank", "Melee", "Ranged", "Support"], "heroes": [],
        "rewards": lambda stage: [gems(20 + stage // 2), tickets(1 + stage // 30)],
    },
    "moonHunt": {
        "group": "Hunts", "name": "Moonlit Hunt", "theme": "swamp", "levels": 15, "start": 15, "climb": 4,
        "description": "When the moon is full, the beasts of the fen come out. Hunt them for tomes of battle lore.",
        "key": ("MoonHuntTrail", "Hunter's Mark", "Lets you join the Moonlit Hunt once. Two are drawn every day.",
                "icon_dungeon_key_red"),
        "daily": 2, "unlock": 21, "favoured": ["Support"], "heroes": ["hero_1015"],
        "rewards": lambda stage: [f"currency(characterEXP,{tidy(40 * 1.1 ** stage)})", gold(8 * balance.gold_per_kill(stage))],
    },
}
KEYS = {"trialTower": "ChallengeDungeonKey"}


def key_of(dungeon_id):
    plan = DUNGEONS[dungeon_id]
    return plan["key"][0] if plan["key"] else KEYS[dungeon_id]


def boss_at(dungeon_id, level):
    return [boss for first, boss in sorted(BOSSES[dungeon_id].items()) if first <= level][-1]


def stage_row(world_id, level, main_stage, enemy_ids, favoured):
    power, team = 10 * balance.stage_power(main_stage), balance.team_size(main_stage)
    return {
        "worldId": world_id, "stage": level, "displayName": texts.add(f"Name_{world_id}_{level}", f"Level {level}"),
        "bossPatternId": f"{world_id}_{level}",
        "healthMultiplier": round(power * team ** 0.6), "attackMultiplier": round(power), "defenseMultiplier": round(power),
        "bossHealthMultiplier": round(power * team * 1.2), "bossAttackMultiplier": round(power * team ** 0.4 * 1.1),
        "bossDefenseMultiplier": round(power), "bossCameraFocusTime": 1, "enemyIds": enemy_ids,
        "bonusModifiers": [[f"PercentAddAttackDamage(dungeonBonus,{FAVOURED[favoured]})", f"CharacterClass({favoured})"]]}


def boss_fight(world_id, dungeon_id, level, enemy_ids):
    boss = boss_at(dungeon_id, level)
    escort = ESCORT[: 0 if level < 3 else 2 if level < 10 else 4]
    return {"key": f"{world_id}_{level}", "displayEnemyId": boss, "timeLimit": BOSS_TIME_LIMIT,
            "requireBossDefeatOnly": True,
            "enemies": [f"{boss}(0,0)"] + [f"{enemy_ids[index % len(enemy_ids)]}_minion({x},{y})"
                                           for index, (x, y) in enumerate(escort)]}


def first_clear(dungeon_id, level):
    if level % 5 == 0:
        reward = gems(100 + 10 * level)
    elif level % 5 == 3:
        reward = tickets(2 + level // 10)
    else:
        reward = gems(20 + 2 * level)
    return {"groupId": f"{dungeon_id}{level}", "index": 0, "category": dungeon_id, "displayOrder": level,
            "objective": f"Statistics_CompleteMission({dungeon_id}_{level},1)", "action": "",
            "title": texts.add("Dungeon_FirstClear_Title", "First Clear"),
            "description": texts.add(f"Dungeon_FirstClear_{level}", f"Clear level {level} for the first time"),
            "rewards": [reward]}


def main(out):
    cast = roster.load()
    worlds, stages, fights, missions, dungeons, achievements, categories, multipliers, ads = ([] for _ in range(9))
    for dungeon_id, plan in DUNGEONS.items():
        world_id = f"dungeon_{dungeon_id}"
        world_number = THEMES.index(plan["theme"]) + 1
        enemy_ids = [unit_id for unit_id, unit in cast["enemies"].items() if unit["world"] == f"world_{world_number}"]
        name = texts.add(f"Dungeon_{dungeon_id}", plan["name"])
        worlds.append({"worldId": world_id, "nextWorldId": "", "displayName": name, "banner": f"banner_{plan['theme']}",
                       "bgmEvent": f"bgm_{plan['theme']}", "templatePath": f"Worlds/world_{world_number}",
                       "cameraTemplatePath": "Worlds/Camera", "bossAppearEventName": "sfx_boss_appear"})
        for level in range(1, plan["levels"] + 1):
            main_stage = plan["start"] + plan["climb"] * (level - 1)
            favoured = plan["favoured"][(level - 1) % len(plan["favoured"])]
            stages.append(stage_row(world_id, level, main_stage, enemy_ids, favoured))
            fights.append(boss_fight(world_id, dungeon_id, level, enemy_ids))
            missions.append({
                "missionId": f"{dungeon_id}_{level}", "worldId": world_id, "stage": level, "missionType": dungeon_id,
                "unlockCondition": "" if level == 1 else f"Statistics_CompleteMission({dungeon_id}_{level - 1},1)",
                "costs": [f"currency({key_of(dungeon_id)},1)"], "rewards": plan["rewards"](main_stage),
                "bonusStatusEffectId": f"favoured{favoured}"})
            achievements.append(first_clear(dungeon_id, level))
        categories.append({"category": dungeon_id, "hidden": True, "title": name})
        for hero in plan["heroes"]:
            multipliers.append({"dungeonRewardMultiplierId": f"{dungeon_id}-{hero}", "characterId": hero,
                                "multiplierInfos": [{"star": star, "rewardIncrease": round(0.05 * star, 2)}
                                                    for star in balance.STARS]})
        ads.append({"advertisementId": f"dungeon-{dungeon_id}", "rewards": [f"currency({key_of(dungeon_id)},1)"]})
        dungeons.append({
            "dungeonId": dungeon_id, "name": name,
            "description": texts.add(f"Dungeon_{dungeon_id}_Description", plan["description"]),
            "worldId": world_id, "backgroundImage": f"dungeon_scene_{dungeon_id}",
            "monsterImage": f"portrait_{boss_at(dungeon_id, 1)}", "monsterBackgroundImage": f"dungeon_scene_{dungeon_id}",
            "unlockCondition": f"UnlockStage({plan['unlock']})",
            "lockedMessage": texts.add(f"Dungeon_{dungeon_id}_Locked", f"Opens when you reach stage {plan['unlock']}."),
            "formationKey": "default", "advertisementId": f"dungeon-{dungeon_id}", "advertisementLimit": 2,
            "achievementCategory": dungeon_id, "dungeonGroup": plan["group"],
            "dungeonRewardMultipliers": [f"{dungeon_id}-{hero}" for hero in plan["heroes"]]})

    effects = [{"effectId": f"favoured{cls}", "iconName": f"icon_class_{cls.lower()}",
                "description": texts.add(f"Dungeon_Bonus_{cls}", f"{cls} heroes strike {{0:P0}} harder here.")}
               for cls in FAVOURED]
    keys = [key(*plan["key"]) for plan in DUNGEONS.values() if plan["key"]]
    write(out, "tables/dungeons", {
        "WorldInfo": worlds, "StageInfo": stages, "BossPatternInfo": fights, "MissionInfo": missions,
        "SideDungeonInfo": dungeons, "SideDungeonBonusEffectInfo": effects, "DungeonRewardMultiplierInfo": multipliers,
        "AdvertisementInfo": ads, "AchievementCategoryInfo": categories, "AchievementInfo": achievements,
        "CurrencyInfo": keys,
        # The dungeons' screens open with their first dungeon.
        "FeatureUnlockInfo": [
            {"featureId": "UI_Challenge", "conditions": [f"UnlockStage({DUNGEONS['goldVault']['unlock']})"],
             "displayMessage": texts.add("Unlock_Dungeons", f"Dungeons open at stage {DUNGEONS['goldVault']['unlock']}.")},
            {"featureId": "UI_SpecialDungeon", "conditions": [f"UnlockStage({DUNGEONS['moonHunt']['unlock']})"],
             "displayMessage": texts.add("Unlock_Hunts", f"Hunts open at stage {DUNGEONS['moonHunt']['unlock']}.")}],
        # What a defeat in a dungeon suggests; its own orders, after the main path's.
        "LoseSuggestionInfo": [
            {"order": 101, "group": "SideDungeon", "iconName": "icon_heroes", "description": "Suggestion_Level",
             "action": "ChangeState(UI_Character)"},
            {"order": 102, "group": "SideDungeon", "iconName": "icon_formation", "description": "Suggestion_Formation",
             "action": "ChangeState(UI_Formation)"}]})
    write(out, "text/dungeons", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
