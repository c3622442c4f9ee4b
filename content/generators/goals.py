"""What the player works towards: the guide's quests, the achievements and the login calendar."""
import sys
from pathlib import Path

from lib import balance
from lib.balance import gems, gold, runestones, tickets
from lib.output import Texts, write

from dungeons import DUNGEONS
from pets import UNLOCK_STAGE as PET_UNLOCK
from powers import OPEN_AT as POWERS_UNLOCK

LAST_STAGE = len(balance.WORLDS) * balance.STAGES_PER_WORLD
HEROES, FORMATION, SUMMON = (f"ChangeState({state})" for state in ("UI_Character", "UI_Formation", "UI_Gacha"))

# What can be counted: the statistic, a title, what to do ({0} is how often), and where to go for it.
DEEDS = {
    "Kill": ("EnemyKill-*", "Monster Hunter", "Defeat {0} enemies", ""),
    "Boss": ("EnemyKill-Boss-*", "Giant Slayer", "Defeat bosses: {0}", ""),
    "Level": ("UpgradeCharacterLevel-*", "Drill Sergeant", "Level up {0} times", HEROES),
    "Star": ("AdvanceCharacterStar-*", "Rising Stars", "Advance stars: {0}", HEROES),
    "Summon": ("Gacha-*", "Recruiter", "Summon {0} times", SUMMON),
    "Accessory": ("UpgradeAccessoryLevel-*", "Jeweller", "Upgrade accessories: {0}", HEROES),
    "Story": ("ClaimCharacterStory-*", "Good Listener", "Claim story rewards: {0}", HEROES),
    "Daily": ("ClaimDailyAchievement-*", "Steady March", "Claim daily goals: {0}", "ChangeState(UI_Achievement)"),
    "Relic": ("Relic-Summon", "Relic Seeker", "Summon relics: {0}", "ChangeState(UI_Relics)"),
    "Trait": ("UpgradeTraitLevel-*", "Keen Minds", "Learn traits: {0}", "ChangeState(UI_Traits)"),
    "Influence": ("UpgradeInfluenceLevel-*", "Rising Renown", "Raise your influence {0} times", "ChangeState(UI_Influence)"),
    "Pet": ("Gacha-PetGacha-*", "Faithful Friend", "Call pets: {0}", "ChangeState(UI_Pet)"),
}

# The screens that open as the player goes on, each introduced by the guide once its stage is cleared.
UNLOCKS = {"goldVault": DUNGEONS["goldVault"]["unlock"], "pets": PET_UNLOCK, "powers": POWERS_UNLOCK,
           "moonHunt": DUNGEONS["moonHunt"]["unlock"]}

texts = Texts()


def deed(name, count, span=""):
    """The members that every kind of goal shares. `span` is Daily, or Forward to count from the goal's start."""
    statistic, title, task, action = DEEDS[name]
    return {"objective": f"{span}Statistics_UseFeature({statistic},{count})", "action": action,
            "title": texts.add(f"Goal_{name}_Title", title), "description": texts.add(f"Goal_{name}", task)}


def cleared(stage):
    world = (stage - 1) // balance.STAGES_PER_WORLD + 1
    return {"objective": f"Statistics_UseFeature(StageComplete-world_{world}-{stage},1)", "action": "",
            "title": texts.add("Goal_Stage_Title", "Onward!"),
            "description": texts.add(f"Goal_Stage_{stage}", f"Beat the boss of stage {stage}")}


def fielded(count):
    return {"objective": f"HighestScore(FormationUnitCount-default,{count})", "action": FORMATION,
            "title": texts.add("Goal_Formation_Title", "Fall In!"),
            "description": texts.add("Goal_Formation", "Put {0} in your formation")}


def first_level(dungeon, name, title, screen):
    # A dungeon's levels are the stages of a world of its own.
    return {"objective": f"Statistics_UseFeature(StageComplete-dungeon_{dungeon}-1,1)", "action": f"ChangeState({screen})",
            "title": texts.add(f"Goal_{dungeon}_Title", title),
            "description": texts.add(f"Goal_{dungeon}", f"Clear the first level of the {name}")}


def introductions(stage):
    """The guide's steps to the screens that clearing `stage` opens."""
    if stage == UNLOCKS["goldVault"]:
        yield first_level("goldVault", "Gilded Vault", "Into the Vault", "UI_Challenge"), gems(40)
    if stage == UNLOCKS["pets"]:
        yield deed("Pet", 1), gems(60)
    if stage == UNLOCKS["powers"]:
        yield deed("Trait", 1), gems(40)
        yield deed("Influence", 1), gems(40)
        yield deed("Relic", 1), gems(40)
    if stage == UNLOCKS["moonHunt"]:
        yield first_level("moonHunt", "Moonlit Hunt", "The Hunt Is On", "UI_SpecialDungeon"), gems(60)


def recruit(hero):
    """A hero who joins by the guide, so that no player is left with only the first one by the luck of the summons."""
    return f"character({hero})"


def guide_steps():
    yield deed("Kill", 5), gold(150)
    yield deed("Level", 3), gems(30)
    yield cleared(1), tickets(10)
    yield deed("Summon", 10), gold(300)
    yield fielded(4), gold(600)
    yield deed("Level", 15), gems(60)
    yield cleared(2), gems(60)
    yield deed("Story", 1), tickets(3)
    yield cleared(3), tickets(7)
    yield cleared(5), recruit("hero_1004")
    yield deed("Summon", 20), gold(1000)
    yield fielded(5), gems(60)
    yield deed("Star", 1), runestones(20)
    yield cleared(10), recruit("hero_1006")
    yield deed("Accessory", 1), gems(60)
    yield deed("Daily", 1), tickets(5)
    opened = {stage - 1: slot for slot, (stage, _) in enumerate(balance.SLOTS, start=1) if slot > 5}
    for stage in range(4, LAST_STAGE + 1):
        if stage not in (5, 10):
            yield cleared(stage), gems(40)
        yield from introductions(stage)
        if stage in opened:
            yield fielded(opened[stage]), tickets(5)
        elif stage % 4 == 0:
            yield deed("Kill", 20 + stage, "Forward"), gold(30 * balance.gold_per_kill(stage))
        elif stage % 4 == 2:
            yield deed("Level", 5 * stage), tickets(3)


def quests():
    steps = list(guide_steps())
    for index, (goal, reward) in enumerate(steps, start=1):
        objective = goal.pop("objective")
        yield {"questId": f"guide{index}", "groupId": "guide", "index": index, **goal, "objectives": [objective],
               "rewards": [reward], "nextQuestId": f"guide{index + 1}" if index < len(steps) else ""}


def chains():
    """Group, category, and the goal and reward of each link."""
    yield "Campaign", "Career", [(cleared(stage), gems(100 + stage)) for stage in range(10, LAST_STAGE + 1, 10)]
    yield "Kill", "Career", [(deed("Kill", count), gems(100)) for count in (100, 500, 2000, 10000, 50000, 200000)]
    yield "Level", "Career", [(deed("Level", count), gems(100)) for count in (25, 100, 250, 500, 1000, 2000)]
    yield "Star", "Career", [(deed("Star", count), runestones(30)) for count in (3, 10, 25, 50, 100, 200)]
    # These are listed on the summoning screen itself, where a button that leads there would do nothing.
    yield "Summon", "Summon", [({**deed("Summon", count), "action": ""}, tickets(10))
                               for count in (50, 150, 300, 600, 1000, 2000)]
    yield "Relic", "Career", [(deed("Relic", count), balance.relic_fragments(fragments))
                              for count, fragments in ((10, 30), (50, 60), (150, 100), (400, 150), (1000, 250), (2500, 400))]


def weekly_goal(name, count):
    goal = deed(name, count, "Forward")
    # The daily goals that it counts are listed on the same screen, where a button that leads there would do nothing.
    return {**goal, "action": ""} if name == "Daily" else goal


def periodic(prefix, goals):
    return [{"achievementId": prefix + name, "order": order, **goal, "reward": reward}
            for order, (name, goal, reward) in enumerate(goals)]


def track(prefix, objective, rewards):
    return [{"rewardId": f"{prefix}{count}", "objective": objective.format(count), "reward": reward} for count, reward in rewards.items()]


def calendar():
    days = [gems(100), "consumable(chestSupply,3)", runestones(30), "consumable(chestChoice,1)",
            "consumable(potionMedium,10)", tickets(10), gems(600)]
    return {
        "calendarId": "weekly", "looping": True, "iconName": "icon_calendar", "templatePath": "DailyLogin/WeeklyCalendar",
        "displayName": texts.add("Calendar_Weekly", "Daily Rations"),
        "description": texts.add("Calendar_Weekly_Description", "Report for duty every day. Your rewards arrive by mail."),
        "dayInfo": [{"day": day, "rewards": [reward], "style": "Special" if day == len(days) else "Normal",
                     "mailTitle": texts.add(f"Calendar_Weekly_Mail{day}", f"Daily Rations: day {day}")}
                    for day, reward in enumerate(days, start=1)]}


def main(out):
    daily = [("Kill", 100, gems(30)), ("Boss", 1, gems(30)), ("Level", 5, gems(30)), ("Summon", 10, gems(30))]
    weekly = [("Kill", 2000, gems(150)), ("Boss", 10, gems(150)), ("Level", 50, gems(150)), ("Summon", 50, gems(150)), ("Daily", 12, gems(150))]
    repeated = [("Kill", 300, gems(10)), ("Boss", 5, runestones(5)), ("Level", 20, gems(10)), ("Star", 3, tickets(1))]
    write(out, "tables/goals", {
        "QuestInfo": list(quests()),
        "AchievementCategoryInfo": [
            {"category": "Career", "title": texts.add("Achievements_Career", "Career")},
            {"category": "Summon", "title": texts.add("Achievements_Summon", "Summoning Rewards")}],
        "AchievementInfo": [
            {"groupId": group, "index": index, "category": category, "displayOrder": order, **goal, "rewards": [reward]}
            for order, (group, category, links) in enumerate(chains()) for index, (goal, reward) in enumerate(links)],
        "DailyAchievementInfo": periodic("daily", [(name, deed(name, count, "Daily"), reward) for name, count, reward in daily]),
        "WeeklyAchievementInfo": periodic("weekly", [(name, weekly_goal(name, count), reward) for name, count, reward in weekly]),
        "RepeatedAchievementInfo": periodic("repeated", [(name, deed(name, count, "Infinite"), reward) for name, count, reward in repeated]),
        "DailyAchievementProgressRewardInfo": track(
            "daily", "DailyStatistics_UseFeature(ClaimDailyAchievement-*,{})",
            {1: "consumable(potionSmall,5)", 2: runestones(10), 3: gems(60), 4: tickets(5)}),
        "WeeklyAchievementProgressRewardInfo": track(
            "weekly", "ForwardStatistics_UseFeature(ClaimWeeklyAchievement-*,{})",
            {1: "consumable(potionLarge,3)", 3: runestones(50), 5: tickets(20)}),
        "DailyLoginRewardInfo": [calendar()]})
    write(out, "text/goals", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
