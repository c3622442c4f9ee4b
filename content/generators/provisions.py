"""What the army carries and eats: chests and vouchers to open from the pack, meals that strengthen every fighter for a
while, and the camp kitchen's dishes. Rows, drop pools, texts and icons."""
import sys
from pathlib import Path

from lib.balance import gems, gold, tickets, runestones
from lib.output import Texts, write

texts = Texts()

MINUTE = 60

# The camp kitchen: timed bonuses for the whole army, cooked for gold or gems, or for watching a short video.
# id: (name, story, icon, minutes, cost, action that takes its duration in seconds)
DISHES = {
    "stew": ("Hearty Stew", "Slow-cooked with marrow bones. Every fighter hits a tenth harder.", "icon_dish_stew",
             30, gold(800), "PercentAddAttackDamage(dish_stew,0.1,{seconds})"),
    "pie": ("Shepherd's Pie", "A crust you could stand on. Every fighter has 15% more health.", "icon_dish_pie",
            30, gold(800), "PercentAddMaxHealth(dish_pie,0.15,{seconds})"),
    "tea": ("Spiced Tea", "Keeps the column awake and its eyes open: a fifth more gold from every foe.", "icon_dish_tea",
            30, gems(20), "AddOnlineRewardDrop(softCurrency,dish_tea,0.2,{seconds})"),
}

# Meals from the pack: the same kind of bonus, carried and eaten when the player likes.
# id: (name, story, icon, rarity, minutes, action that takes its duration in seconds)
MEALS = {
    "mealJerky": ("Trail Jerky", "Salted and smoked on the march. Fighters hit 10% harder for 10 minutes.",
                  "icon_meal_jerky", 2, 10, "PercentAddAttackDamage(meal_attack,0.1,{seconds})"),
    "mealHoneycake": ("Honey Cake", "Sticky, sweet and strangely fortifying. 15% more health for 10 minutes.",
                      "icon_meal_honeycake", 3, 10, "PercentAddMaxHealth(meal_health,0.15,{seconds})"),
}

# What chests hold: (weight, item).
SUPPLY_CHEST = [(30, gold(500)), (20, gold(1500)), (18, "consumable(potionSmall,3)"), (12, tickets(1)),
                (10, "consumable(mealJerky,1)"), (6, "consumable(mealHoneycake,1)"), (4, gems(30))]
WAR_CHEST = [(25, gems(60)), (20, tickets(3)), (15, runestones(15)), (12, "currency(universalCharacterShard_2,5)"),
             (10, "currency(universalCharacterShard_3,3)"), (10, "consumable(potionLarge,2)"),
             (6, "consumable(mealHoneycake,3)"), (8, "consumable(restVoucher,1)"),
             (2, "currency(universalCharacterShard_4,2)")]
CHOICE = [tickets(5), gems(150), "currency(universalCharacterShard_3,8)", runestones(30)]


def name(key, text, story):
    return {"displayName": texts.add(key, text), "description": texts.add(f"{key}_Description", story)}


def consumables():
    for order, (item_id, (title, story, icon, rarity, minutes, action)) in enumerate(MEALS.items(), start=10):
        seconds = minutes * MINUTE
        yield {"templateId": item_id, "category": "Dish", "rarity": rarity, "order": order, "iconName": icon,
               "defaultConsumeValue": 1, **name(f"Meal_{item_id}", title, story),
               "actions": [action.format(seconds=seconds), f"Cooldown({item_id},{seconds})"],
               "extraData": {"duration": seconds}}
    goods = [
        ("chestSupply", "Supply Chest", "A quartermaster's crate. Open it to find what the column needs.", "icon_chest_supply",
         2, "RollDropPool(chestSupply)", {}),
        ("chestWar", "War Chest", "Spoils sealed with the captain's wax: gems, summons and hero shards.", "icon_chest_war",
         4, "RollDropPool(chestWar)", {}),
        ("chestChoice", "Quartermaster's Choice", "Pick the reward you need most.", "icon_chest_choice",
         4, f"SelectReward({','.join(CHOICE)})", {}),
        ("restVoucher", "Hourglass of Rest", "An hour's worth of spoils, as if you had been away.", "icon_hourglass",
         3, "GrantOfflineRewards(60)", {"offlineMinutes": 60}),
    ]
    for order, (item_id, title, story, icon, rarity, action, extra) in enumerate(goods, start=20):
        row = {"templateId": item_id, "category": "GeneralGood", "rarity": rarity, "order": order, "iconName": icon,
               "defaultConsumeValue": 1, **name(f"Good_{item_id}", title, story), "actions": [action]}
        if extra:
            row["extraData"] = extra
        yield row


def pool(pool_id, drops):
    return {"dropPoolId": pool_id, "dropInfo": [{"portion": weight, "value": item} for weight, item in drops]}


def video(dish_id):
    return f"dailyDish-{dish_id}"


def videos():
    # A dish's video pays exactly that dish's price, so that watching cooks the dish shown.
    return [{"advertisementId": video(dish_id), "rewards": [cost]} for dish_id, (*_, cost, _action) in DISHES.items()]


def dishes():
    for order, (dish_id, (title, story, icon, minutes, cost, action)) in enumerate(DISHES.items(), start=1):
        seconds = minutes * MINUTE
        yield {"dishId": dish_id, "order": order, "iconName": icon, "durationSeconds": seconds, "costs": [cost],
               "actions": [action.format(seconds=seconds)], "advertisementIds": [video(dish_id)],
               **name(f"Dish_{dish_id}", title, story)}


ICONS = """
  <symbol id="icon_chest_supply" viewBox="-48 -48 96 96">
    <path d="M-39 35V-10Q-39-33-16-33H16Q39-33 39-10V35Z" fill="$timber"/>
    <path d="M-36.5 2H36.5V32.5H-36.5Z" fill="$timber.dark" stroke="none"/>
    <path d="M-27-31V35H-17V-33ZM27-31V35H17V-33ZM-39-5H39V4H-39Z" fill="$steel" stroke-width="4"/>
    <rect x="-9" y="-10" width="18" height="23" rx="5" fill="$steel.dark" stroke-width="4"/><path d="M0-1V5"/>
  </symbol>
  <symbol id="icon_chest_war" viewBox="-48 -48 96 96">
    <path d="M-41 35V-10Q-41-35-16-35H16Q41-35 41-10V35Z" fill="#a8323c"/>
    <path d="M-38.5 2H38.5V32.5H-38.5Z" fill="#7a1f2d" stroke="none"/>
    <path d="M-29-33V35H-18V-35ZM29-33V35H18V-35ZM-41-6H41V4H-41Z" fill="$coin" stroke-width="4"/>
    <circle cy="-1" r="12" fill="$coin.light" stroke-width="4"/><path d="M0-7 5 1 0 6-5 1Z" fill="#a8323c" stroke-width="3"/>
  </symbol>
  <symbol id="icon_chest_choice" viewBox="-48 -48 96 96">
    <path d="M-39 35V-10Q-39-33-16-33H16Q39-33 39-10V35Z" fill="#6a4fa3"/>
    <path d="M-36.5 2H36.5V32.5H-36.5Z" fill="#4b3478" stroke="none"/>
    <path d="M-27-31V35H-17V-33ZM27-31V35H17V-33ZM-39-5H39V4H-39Z" fill="$coin" stroke-width="4"/>
    <circle cy="-2" r="14" fill="$paper" stroke-width="4"/>
    <path d="M-5-7Q-5-12 0-12 5-12 5-7 5-4 0-1V2" fill="none" stroke-width="4"/><circle cy="8" r="2" fill="$outline" stroke="none"/>
  </symbol>
  <symbol id="icon_meal_jerky" viewBox="-48 -48 96 96">
    <g transform="rotate(-28)">
      <path d="M-38-14Q-30-24-18-18-6-12 6-18 18-24 30-18 40-12 38-2L36 6Q26 0 14 6 2 12-10 6-22 0-32 6-40 2-38-14Z" fill="#a9472f"/>
      <path d="M-26-10Q-14-6-2-10M10-12Q20-14 28-10" fill="none" stroke="#e0896a" stroke-width="4"/>
    </g>
    <g transform="translate(4 18) rotate(12)">
      <path d="M-36-12Q-26-20-14-14-2-8 10-14 22-20 32-12 38-6 36 2L34 10Q24 4 12 10 0 16-12 10-24 4-34 10-40 4-36-12Z" fill="#c45a3a"/>
      <path d="M-24-6Q-12-2 0-6M12-8Q22-10 28-6" fill="none" stroke="#f0a07c" stroke-width="4"/>
    </g>
    <path d="M-30-34 -24-28M-20-38V-30" stroke="#fff" stroke-width="4" opacity=".7"/>
  </symbol>
  <symbol id="icon_meal_honeycake" viewBox="-48 -48 96 96">
    <path d="M-36 4-4-26 36 0V26L4 40-36 26Z" fill="#f0b45a"/>
    <path d="M-36 4 4 18 36 0V10L4 28-36 14Z" fill="#fff4dc" stroke-width="4"/>
    <path d="M-36 4-4-26 36 0 4 18Z" fill="$coin.light"/>
    <path d="M-8-12Q0-22 8-12 0-4-8-12Z" fill="$coin" stroke-width="4"/><path d="M0-8V-2" stroke-width="4"/>
  </symbol>
  <symbol id="icon_dish_stew" viewBox="-48 -48 96 96">
    <path d="M-16-14Q-22-24-14-32M0-16Q-6-26 2-36M16-14Q10-24 18-32" fill="none" stroke="#fff" stroke-width="4" opacity=".8"/>
    <ellipse cy="-2" rx="40" ry="12" fill="#c9623a"/>
    <path d="M-40-2Q-38 36 0 38 38 36 40-2Q36 8 0 10-36 8-40-2Z" fill="$steel"/>
    <path d="M-20-5 -10-8M4-7 14-4M22-8 28-5" stroke="#8fc95a" stroke-width="5"/>
    <path d="M-30 12Q-24 28-6 32" fill="none" stroke="#fff" stroke-width="4" opacity=".7"/>
  </symbol>
  <symbol id="icon_dish_pie" viewBox="-48 -48 96 96">
    <ellipse cy="14" rx="42" ry="16" fill="$steel"/>
    <path d="M-34 8Q-34-22 0-24 34-22 34 8Q34 20 0 20-34 20-34 8Z" fill="#e6a24a"/>
    <path d="M-34 8Q-20 14 0 14 20 14 34 8" fill="none" stroke="#b8712a" stroke-width="4"/>
    <path d="M-14-10 -6-2M4-14 12-6M-2 2 6 8" stroke="#b8712a" stroke-width="5"/>
    <path d="M-22-14Q-14-20-4-21" fill="none" stroke="#fff" stroke-width="4" opacity=".7"/>
  </symbol>
  <symbol id="icon_dish_tea" viewBox="-48 -48 96 96">
    <path d="M-8-22Q-14-30-6-38M8-22Q2-30 10-38" fill="none" stroke="#fff" stroke-width="4" opacity=".8"/>
    <path d="M24-6Q42-6 40 8 38 22 20 20" fill="none" stroke="$outline" stroke-width="12"/>
    <path d="M24-6Q42-6 40 8 38 22 20 20" fill="none" stroke="$sapphire.light" stroke-width="4"/>
    <path d="M-30-14H30Q30 26 0 30-30 26-30-14Z" fill="$sapphire"/>
    <ellipse cy="-14" rx="30" ry="7" fill="#b0642c"/>
    <ellipse cy="38" rx="34" ry="6" fill="$sapphire.dark"/>
    <path d="M-20-2Q-20 14-8 22" fill="none" stroke="#fff" stroke-width="4" opacity=".7"/>
  </symbol>
"""


def main(out):
    write(out, "tables/provisions", {
        "ConsumableInfo": list(consumables()),
        "ClientDropPoolInfo": [pool("chestSupply", SUPPLY_CHEST), pool("chestWar", WAR_CHEST)],
        "DailyDishInfo": list(dishes()),
        "AdvertisementInfo": videos(),
    })
    write(out, "text/provisions", texts)
    folder = out / "art" / "Icons"
    folder.mkdir(parents=True, exist_ok=True)
    root = '<svg xmlns="http://www.w3.org/2000/svg" stroke="$outline" stroke-width="5" stroke-linejoin="round" stroke-linecap="round">'
    (folder / "provisions.svg").write_text("\n".join([root, ICONS, "</svg>\n"]))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
