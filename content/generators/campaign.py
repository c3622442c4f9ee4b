"""The rows of the campaign: worlds, stages, enemies, boss fights, and the formation that grows along the way."""
import sys
from pathlib import Path

from lib import balance, roster
from lib.output import Texts, write
from lib.world_layout import THEMES

# A stage's multipliers are whole numbers, so the first stage's are this, and the stats below a tenth of what it shows.
SCALE = 10

# Health, attack, defense, attack speed, attack range, and how many make a camp.
ENEMIES = {
    "Monster": (20, 3, 1, 70, 4, 4),
    "Melee": (22, 4, 2, 85, 4, 3),
    "Tank": (40, 3, 4, 60, 4, 3),
    "Ranged": (15, 4, 1, 65, 18, 3),
}
BOSSES = {
    "Monster": (170, 9, 2, 65, 9, 1),
    "Melee": (160, 10, 2, 75, 9, 1),
    "Tank": (190, 8, 4, 60, 9, 1),
    "Ranged": (140, 10, 2, 65, 24, 1),
    "Support": (160, 8, 2, 65, 22, 1),
}
BOSS_TIME_LIMIT = 45
MINION_PLACES = [(-10, -5), (10, -5), (-6, -11), (6, -11)]

# Every fifth boss is a wall that asks for upgrades, and a world's last the highest.
WALLS = {5: 1.25, 10: 1.3, 15: 1.3, 20: 1.45}


def stats(enemy_id, values):
    health, attack, defense, speed, reach, count = values
    return {
        "enemyStatId": enemy_id, "health": health, "attack": attack, "defense": defense, "accuracy": 100, "evasion": 100,
        "attackSpeed": speed, "moveSpeed": 11, "attackRange": reach, "unitCount": count, "scanAreaRadius": 20,
        "criticalChance": 0.05, "criticalDamageMultiplier": 1.5, "vulnerableHitDamageMultiplier": 1.3}


def enemy(enemy_id, unit, kind, texts, suffix=""):
    return {
        "enemyId": enemy_id + suffix, "type": kind, "class": unit["class"], "enemyStatId": enemy_id,
        "displayName": texts.add(f"Name_{enemy_id}", unit["name"]),
        "iconName": f"portrait_{enemy_id}", "portraitPath": f"figure_{enemy_id}",
        "uiModelPath": f"Models/{enemy_id}", "templatePath": f"Units/{enemy_id}{suffix}"}


def clear_rewards(stage, place):
    rewards = [balance.gold(12 * balance.gold_per_kill(stage)), balance.gems(30),
               balance.mastery_orbs((3 + stage // 4) * (2 if place in WALLS else 1))]
    if place in WALLS:
        rewards += [balance.tickets(10 if place == balance.STAGES_PER_WORLD else 5), balance.runestones(10 + stage // 2),
                    "consumable(chestWar,1)"]
    elif place % 3 == 2:
        rewards.append("consumable(chestSupply,1)")
    elif place % 4 == 3:
        rewards.append("consumable(mealJerky,1)")
    if place in WALLS and stage >= balance.RELICS_FROM_STAGE:
        rewards.append(balance.relic_fragments(20 + 2 * stage))
    return rewards + balance.pet_clear_rewards(stage, place in WALLS)


def stage_row(world_id, stage, place, enemy_ids, name):
    power, team, wall = SCALE * balance.stage_power(stage), balance.team_size(stage), WALLS.get(place, 1)
    return {
        "worldId": world_id, "stage": stage, "displayName": name, "bossPatternId": f"stage_{stage}",
        "healthMultiplier": round(power * team ** 0.6), "attackMultiplier": round(power), "defenseMultiplier": round(power),
        "bossHealthMultiplier": round(power * team * wall), "bossAttackMultiplier": round(power * team ** 0.4 * wall),
        "bossDefenseMultiplier": round(power), "bossCameraFocusTime": 1,
        "enemyIds": enemy_ids[:2] if place < 3 else enemy_ids,
        "dropRewards": [balance.gold(balance.gold_per_kill(stage)), f"Optional(0.02,{balance.gems(2)})",
                        f"Optional(0.01,{balance.runestones(1)})", "Optional(0.01,consumable(potionSmall,1))"]
                       + ([f"Optional(0.04,{balance.treats(3 + stage // 10)})"] if stage >= balance.PET_UNLOCK_STAGE else []),
        "clearRewards": clear_rewards(stage, place)}


def boss_fight(stage, place, enemy_ids, boss_ids):
    # The first three bosses of a world take turns; the last keeps the walls from its middle on.
    boss = boss_ids[-1] if place in (10, 20) else boss_ids[(place - 1) % (len(boss_ids) - 1)]
    escort = MINION_PLACES[: 0 if stage < 4 else 4 if place in WALLS else 2]
    return {
        "key": f"stage_{stage}", "displayEnemyId": boss, "timeLimit": BOSS_TIME_LIMIT, "requireBossDefeatOnly": True,
        "enemies": [f"{boss}(0,0)"] + [
            f"{enemy_ids[(place + index // 2) % len(enemy_ids)]}_minion({x},{y})" for index, (x, y) in enumerate(escort)]}


def formation():
    slots = list(enumerate(balance.SLOTS, start=1))
    return {
        "FormationCapacityUnlockInfo": [{"key": "default", "infos": [
            {"capacity": slot, "displayStage": stage, "condition": f"UnlockStage({stage})" if stage else ""}
            for slot, (stage, _) in slots]}],
        "FormationSizeInfo": [{"key": "default", "row": 3, "column": 3, "heroCount": balance.SLOTS[-1][1], "unlockInfo": [
            {"capacity": slot, "count": slot, "heroCount": heroes} for slot, (_, heroes) in slots]}]}


def opening_battle(cast, texts):
    """The world of the opening tutorial, which leads nowhere: its one stage holds the boss that wipes out the squads."""
    boss = next(key for key, unit in cast["bosses"].items() if unit.get("tutorial"))
    world = {"worldId": "world_tutorial", "nextWorldId": "", "displayName": texts.add("Name_world_tutorial", "The Last Stand"),
             "banner": "banner_meadow", "bgmEvent": "bgm_meadow", "templatePath": "Worlds/world_tutorial",
             "cameraTemplatePath": "Worlds/Camera", "bossAppearEventName": "sfx_boss_appear"}
    stage = {**stage_row("world_tutorial", 1, 1, [], texts.add("Name_stage_tutorial", "The Last Stand")),
             "bossPatternId": "tutorial", "enemyIds": [], "dropRewards": [], "clearRewards": [],
             "bossHealthMultiplier": 50000}  # it cannot fall, and should not look as if it might
    fight = {"key": "tutorial", "displayEnemyId": boss, "timeLimit": 0, "requireBossDefeatOnly": True,
             "enemies": [f"{boss}(0,0)"]}
    return world, stage, fight


def main(out):
    cast, texts = roster.load(), Texts()
    worlds, stages, fights = [], [], []
    for index, (name, theme) in enumerate(zip(balance.WORLDS, THEMES)):
        world_id = f"world_{index + 1}"
        enemy_ids, boss_ids = ([key for key, unit in cast[group].items() if unit["world"] == world_id and not unit.get("tutorial") and not unit.get("dungeon")]
                               for group in ("enemies", "bosses"))
        worlds.append({
            "worldId": world_id, "nextWorldId": f"world_{index + 2}" if name != balance.WORLDS[-1] else "",
            "displayName": texts.add(f"Name_{world_id}", name), "banner": f"banner_{theme}", "bgmEvent": f"bgm_{theme}",
            "templatePath": f"Worlds/{world_id}", "cameraTemplatePath": "Worlds/Camera", "bossAppearEventName": "sfx_boss_appear"})
        for place in range(1, balance.STAGES_PER_WORLD + 1):
            stage = index * balance.STAGES_PER_WORLD + place
            stages.append(stage_row(world_id, stage, place, enemy_ids, texts.add(f"Name_stage_{stage}", f"{name} {stage}")))
            fights.append(boss_fight(stage, place, enemy_ids, boss_ids))

    tutorial_world, tutorial_stage, tutorial_fight = opening_battle(cast, texts)
    worlds.append(tutorial_world)
    stages.append(tutorial_stage)
    fights.append(tutorial_fight)

    roles = (("enemies", "Enemy", ""), ("enemies", "BossEnemy", "_minion"), ("bosses", "Boss", ""))
    write(out, "tables/campaign", {
        "WorldInfo": worlds, "StageInfo": stages, "BossPatternInfo": fights,
        "EnemyInfo": [enemy(key, unit, kind, texts, suffix) for group, kind, suffix in roles for key, unit in cast[group].items()],
        "EnemyStatInfo": [stats(key, table[unit["class"]])
                          for group, table in (("enemies", ENEMIES), ("bosses", BOSSES)) for key, unit in cast[group].items()],
        **formation()})
    write(out, "text/campaign", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
