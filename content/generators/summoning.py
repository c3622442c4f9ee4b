"""The hero gacha: its levels, and for each a pool that holds the whole roster by rarity."""
import sys
from pathlib import Path

from lib import balance, roster
from lib.output import write

# By gacha level: the summons that lead to the next, and the chance in a thousand of each rarity from 1 to 6.
LEVELS = [
    (30, (525, 295, 135, 35, 9, 1)),
    (60, (450, 315, 165, 52, 15, 3)),
    (120, (360, 310, 200, 85, 38, 7)),
    (240, (290, 290, 240, 120, 50, 10)),
    (400, (230, 260, 270, 160, 65, 15)),
    (700, (180, 220, 290, 205, 85, 20)),
    (1100, (140, 190, 290, 245, 107, 28)),
    (0, (100, 160, 280, 280, 140, 40)),
]
GEMS_PER_SUMMON = 30


def pool(level, chances, cast):
    entries = []
    for rarity, chance in reversed(list(enumerate(chances, start=1))):
        items = [f"character({key})" for key, unit in cast.items() if unit["rarity"] == rarity]
        entries += [{"portion": round(1000 * chance / len(items)), "value": item, "displayItem": item} for item in items]
    return {"dropPoolId": f"CharacterGacha{level}", "dropInfo": entries}


def main(out):
    cast = roster.load()
    levels = list(enumerate(LEVELS, start=1))
    write(out, "tables/summoning", {
        "LevelTableInfo": [{"levelId": "CharacterGacha", "levelingMethod": "exp", "levelInfos": [
            {"level": level, "expToNextLevel": summons} for level, (summons, _) in levels]}],
        "ClientDropPoolInfo": [pool(level, chances, cast["heroes"] | cast["squads"]) for level, (_, chances) in levels],
        "GachaGroupInfo": [{
            "groupId": "CharacterGacha", "levelTableId": "CharacterGacha", "achievementCategory": "Summon",
            "title": "Gacha_Character_Title", "gachaBarTitle": "Gacha_Character_Tab"}],
        "GachaInfo": [{
            "pageId": "Muster", "groupId": "CharacterGacha", "displayName": "Gacha_Muster_Name",
            "subtitle": "Gacha_Muster_Subtitle", "description": "Gacha_Muster_Description",
            "banner": "banner_muster", "templatePath": "GachaUI/MusterPanel",
            "rollInfos": [
                {"primaryCost": balance.tickets(count), "secondaryCost": balance.gems(GEMS_PER_SUMMON * count), "rollCount": count}
                for count in (1, 10)],
            "dropPoolInfos": [{"level": level, "dropPoolId": f"CharacterGacha{level}"} for level, _ in levels]}]})


if __name__ == "__main__":
    main(Path(sys.argv[1]))
