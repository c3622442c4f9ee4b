"""The festivals of the calendar: for the first ten days of each month the Vanguard summons, a banner that favours the
rarest heroes beyond the Muster's best odds, and in the middle of each month the lantern bundle in the shop's event tab. Each window is a row of its
own, so that the banner and the bundle appear by themselves, count down and leave."""
import sys
from pathlib import Path

from lib import balance, roster
from lib.output import Texts, write

from summoning import LEVELS as MUSTER_LEVELS

YEARS = range(2026, 2031)
# The chance in a thousand of each rarity from 1 to 6: more of the top two than the Muster gives at its best.
VANGUARD_CHANCES = (80, 140, 260, 280, 180, 60)
GEMS_PER_SUMMON = 30
LANTERN_COST = balance.gems(200)
LANTERN_REWARDS = ["currency(basicSummonTicket,3)", "currency(Pearl,20)", "consumable(potionMedium,3)"]


def months():
    for year in YEARS:
        for month in range(1, 13):
            yield year, month


def at(year, month, day):
    return f"{year:04}-{month:02}-{day:02}T00:00:00Z"


def vanguard_pool(cast):
    entries = []
    for rarity, chance in reversed(list(enumerate(VANGUARD_CHANCES, start=1))):
        items = [f"character({key})" for key, unit in cast.items() if unit["rarity"] == rarity]
        entries += [{"portion": round(1000 * chance / len(items)), "value": item, "displayItem": item} for item in items]
    return {"dropPoolId": "VanguardGacha", "dropInfo": entries}


def golden_tickets(amount):
    return f"currency(PickUpSummonTicket,{amount})"


def lantern_id(year, month):
    return f"festivalLanterns{year:04}{month:02}"


def main(out):
    cast = roster.load()
    texts = Texts()
    write(out, "tables/festivals", {
        "ClientDropPoolInfo": [vanguard_pool(cast["heroes"] | cast["squads"])],
        "GachaInfo": [{
            "pageId": "Vanguard", "groupId": "CharacterGacha", "hidden": True,
            "displayName": texts.add("Gacha_Vanguard_Name", "The Vanguard"),
            "subtitle": texts.add("Gacha_Vanguard_Subtitle", "Ten days of the month, the best ride first"),
            "description": texts.add("Gacha_Vanguard_Description",
                                     "$G{Rarity_5} and $G{Rarity_6} heroes and squads come more often than at the "
                                     "Grand Muster's best. The banner leaves when its time runs out, and returns at the "
                                     "start of the next month."),
            "banner": "banner_muster", "templatePath": "GachaUI/MusterPanel",
            # The golden tickets that the shop sells for the featured banner are spent first, then the Muster's own.
            "rollInfos": [
                {"primaryCost": golden_tickets(count), "secondaryCost": balance.tickets(count),
                 "tertiaryCost": balance.gems(GEMS_PER_SUMMON * count), "rollCount": count}
                for count in (1, 10)],
            # Its odds do not grow with the Muster's level, which it still counts towards.
            "dropPoolInfos": [{"level": level, "dropPoolId": "VanguardGacha"} for level in range(1, len(MUSTER_LEVELS) + 1)]}],
        "TimedGachaInfo": [
            {"id": f"Vanguard{year:04}{month:02}", "pageId": "Vanguard", "featured": True,
             "startTime": at(year, month, 1), "expiryTime": at(year, month, 11)}
            for year, month in months()],
        "ShopCatalogInfo": [{
            "shopType": "Event", "catalogId": "eventLanterns",
            "displayName": texts.add("ShopUI_Catalog_EventLanterns", "Lantern festival"), "index": 1,
            # A group of its own for each fair: only the open one is shown, and it has no others to page through.
            "productGroups": [{"index": index, "productIds": [lantern_id(year, month)]}
                              for index, (year, month) in enumerate(months())]}],
        "ProductInfo": [{
            "productId": lantern_id(year, month), "index": 0, "maxBuy": 3, "costs": [LANTERN_COST],
            "rewards": LANTERN_REWARDS, "displayName": "Product_festivalLanterns", "iconName": "icon_shop_bundle",
            "extraData": {"templatePath": "UI/ShopUI/Card", "eventTag": "true",
                          "moreInfo": "Product_festivalLanterns_Description"}}
            for year, month in months()],
        "TimedProductInfo": [
            {"id": lantern_id(year, month), "catalogId": "eventLanterns", "productId": lantern_id(year, month),
             "startTime": at(year, month, 12), "expiryTime": at(year, month, 22)}
            for year, month in months()]})
    texts.add("Product_festivalLanterns", "Festival lanterns")
    texts.add("Product_festivalLanterns_Description",
              "Lanterns of the mid-month fair, three times each fair: tickets, pearls and potions.")
    write(out, "text/festivals", texts)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
