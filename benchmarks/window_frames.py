"""Plays the real game in a window through every screen for a while and tells which presented frames came late.

Usage: xvfb-run -a -s '-screen 0 1080x1920x24' python3 benchmarks/window_frames.py MARCHFALL PLAYTEST
           [--minutes 10] [--size 540x960] [--keep FILE] [--no-vsync] [--server] [--visits N,N]
       python3 benchmarks/window_frames.py --summarise FILE
       python3 benchmarks/window_frames.py --round-only MARCHFALL PLAYTEST [--size 540x960] [--server]

The scripted player first makes a player who has played for an hour and logged in on the days after it, with every
feature open, a full team, a second team of a single weak fighter and enough of everything for what a round does, and
walks the same round of screens without a window, to learn where each button is on a screen of that size. A round loses
a boss fight with the second team, before the home screen and again while on another screen, which the home screen then
tells of; it puts the full team back and calls the stage's boss, which that team beats, and presses each screen's main
buttons: it summons ten heroes with their reveal, levels and advances a hero and a pet, holds a fighter's slot for its
stats, opens the codex and influence, learns a trait by one level and by two at once and resets them, summons and levels
the relics, fights, leaves and sweeps a side dungeon, opens a purchase window and the video that pays for it, the pack's
chests, a letter of the mail, the error popup of a refused rename, and every popup of the home screen; the rating prompt
it declines when it comes. The first round also raises the summon level, opens another place in the team and the offer
that a hero's star brings, and each round while there is one the relics' summon level. The game then runs in the window
with --frame-times and xdotool presses those buttons, round after round, with a spell of idling on the home screen
between rounds; each step waits for what the step before it opened or closed, as the game's own file of frame times
tells. At launch the calendars of a day's first login (in UTC) are closed by the back key whenever they come, as the
learning and the window may fall on either side of midnight, and the reward of the time away by its button. Only
frames after the home screen first appears count. The run ends with the screens and popups that it opened
and the steps of the round that found no button or did not open what they name, which the run left out; --round-only
plays the round without a window alone and tells what each step found.

With --server the run plays online, against the development server that is built beside the game: started on a free
loopback port with a folder of its own and the content published for the run, and stopped at the end, also when the run
fails or is ended by a signal. The player is made against it, and so is another machine of the same person, a new
player who links the platform's account first and saves there, with its clock ahead; the round then links the same
account from the settings, which offers the choice between the two saves: the cloud's is asked about once more and
declined, the device's kept, and the game starts again. As a login ends the user's other sessions, each copy of the
player's folder plays against the server's state as it was when the player was made. Online, the reward of
the time away does not greet the player: the game sets its clock by the server's, which stamped the player's last save
moments before the launch. After the round's minutes, a short second part plays a new player in the window, from its
first launch: the opening battle and the story (which come before its first home screen and are only told of), the
guide's first quest and the unlock of the boss fight that its reward brings. The summary counts that part's frames from
its first home screen on, and names the part of each frame that it shows. --visits plays only some visits of each round
in the window, such as --visits -1 for the account's alone, for a short run.

A frame is late when more than a sixtieth of a second passed since the one shown before it ("interval"); "busy" is the
time from the frame's start to the end of showing it, of which "driver" is the share spent in the render device's
drawing calls and in showing the frame. Where showing a frame waits for the display's refresh, that wait is in "driver"
too; --no-vsync shows frames without it, so that "driver" is the graphics driver's work alone.
"""

import argparse
import contextlib
import datetime
import ipaddress
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BUDGET = 1000 / 60
# The first columns of a line of frame times; what the render device did follows them in newer files, named by the
# launch's header line.
PLACE_COLUMNS = ["sinceShown", "busy", "drawing", "presenting", "state", "stage", "popup"]
# What the summary shows of those for the worst frames, as a heading, a column, a unit to divide by and the decimals:
# the pixels filled in screens of the usual size; "after" is the milliseconds that the device went on working after
# showing the frame, which the frame's own times leave out and which delay the next frame's start.
SCREEN = 540 * 960
WORK_SHOWN = [("uploads", "uploads", 1, 0), ("kpx up", "uploaded", 1000, 0), ("up ms", "uploading", 1, 2),
              ("late", "uploadsAfterUse", 1, 0),
              ("made", "texturesMade", 1, 0), ("after", "afterShown", 1, 2), ("targets", "targets", 1, 0),
              ("batches", "batches", 1, 0), ("kverts", "vertices", 1000, 1), ("screens", "filled", SCREEN, 2),
              ("scaled", "scaled", SCREEN, 2), ("faded", "faded", SCREEN, 2), ("redrawn", "redrawn", SCREEN, 2),
              ("changed", "changed", SCREEN, 2), ("drv run", "driverRunning", 1, 1), ("drvwait", "driverWaiting", 1, 2),
              ("mainwt", "mainWaiting", 1, 2), ("main rn", "mainRunning", 1, 1), ("picts", "picturesRunning", 1, 1),
              ("others", "othersRunning", 1, 1), ("stalled", "machineStalled", 1, 1),
              ("faults", "faults", 1, 0), ("wk flt", "workerFaults", 1, 0), ("pr run", "presentingRunning", 1, 2),
              ("pr wts", "presentingWaits", 1, 0)]
PATIENCE_SECONDS = 30
# How far past a sixtieth of a second the summary tells the late intervals apart by, in milliseconds: a little, more
# than a millisecond, half a frame, and a whole frame (a refresh missed).
LATE_BY = [0.1, 1, BUDGET / 2, BUDGET]

# The player of the run: well on in the first worlds, with every feature open, and with enough in the purse, the pack
# and the keys for each visit of a round to do what it does round after round. It plays for a little longer than the
# autoplay, and so ends before the window opens.
AUTOPLAY_MINUTES = 60
HEROES = [f"hero_{number}" for number in (1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1015,
                                         1016, 1017, 1018, 1019, 1020)]
PETS = ["pet_pudding", "pet_bumble", "pet_hopper", "pet_lambkin", "pet_batling", "pet_ember", "pet_wisp", "pet_scout",
        "pet_pebble", "pet_sunny"]
# Shards of the relics of the first summon level, enough to raise them all to their last level, which opens the next
# summon level: a round's summons bring the shards of the next level's relics, and so each round opens a summon level
# until the relics are all at their last, after about four rounds.
RELICS = ["relic_ember_flask", "relic_iron_buckle", "relic_fletch_charm", "relic_hearthstone", "relic_drill_horn"]
# The summons that the first level of the hero summons asks for, less the one of the round: the round's summon then
# raises the level, as a player meets it.
SUMMONS_BEFORE_LEVEL = 29
# The days for which the player logs in before the run, and so the letters in its mailbox.
LOGIN_DAYS = 6
# The stage that the player is taken on to with its full team, which beats each boss of the next few stages: the
# boss of this one opens another place in the team, which the first round sees.
LAST_STAGE = "world_3-50"
PLAYER = [
    "play",
    # Spent on the team, this takes the player past every feature's stage within the hour.
    "give currency(softCurrency,100000000) currency(hardCurrency,50000)",
    f"autoplay {AUTOPLAY_MINUTES}",
    # The first star of a hero opens the accessories; what follows is for the round to spend. A sweep takes all the
    # keys that it can, up to 99, and the battle after it one more. The relics of the last summon levels ask for
    # hundreds of thousands of gold a level.
    "count AdvanceCharacterStar-hero_1002",
    "give currency(softCurrency,1000000000) currency(hardCurrency,200000) currency(basicSummonTicket,400)"
    " currency(basicVuzidarozTicket,200) currency(vuzidarozEXP,500000) currency(ArtifactsShard,200000)"
    " currency(MasteryOrb,20000) currency(GoldVaultKey,3000) currency(ChallengeDungeonKey,50)"
    " currency(ShardHollowKey,50) currency(MoonHuntTrail,50) consumable(chestSupply,50) consumable(chestChoice,50)"
    " consumable(mealJerky,50)",
    "give " + " ".join(f"characterShard({hero},500)" for hero in HEROES),
    "give " + " ".join(f"petShard({pet},500)" for pet in PETS),
    "give " + " ".join(f"relicShard({relic},20)" for relic in RELICS),
    "save",
    # Days of logins, each of which mails that day's reward of the calendar: the mailbox holds a letter for each round
    # to open. The days also end the offers' cooldowns, so that a star that a round advances opens one by itself.
    *["relaunch 86400", "play"] * LOGIN_DAYS,
    "save",
]
# Then, started again on that save: summons without their reveal, up to one short of the next summon level, a weak
# second team, a full first one, and the stage where the round begins.
SUMMONS = [
    "play",
    "goto UI_Gacha",
    "wait 2",
    "tap GachaUI/SkipReveal",
    "wait 1",
    "tap GachaUI/RollButton[2]",
    "wait 3",
    # Without the reveal a result comes at once, and offers its summons again.
    *[command for count in [10] * (SUMMONS_BEFORE_LEVEL // 10 - 1) + [1] * (SUMMONS_BEFORE_LEVEL % 10)
      for command in (f"tap GachaResultUI/RollButton[{1 if count == 1 else 2}]", "wait 3")],
    "tap GachaResultUI/closeButton",
    "wait 2",
    "tap GachaUI/SkipReveal",
    # The second team, which a round puts in the battle to lose a boss fight, is a single fighter of the first level:
    # the weakest, first when the fighters are sorted the other way, takes the place of the one that the hour left
    # there, who follows it. The sort order is put back.
    "goto UI_Formation",
    "wait 1.5",
    "tap FormationUI/formationPage/Head",
    "wait 1",
    "tap FormationUI/formationPage/PageOption[2]",
    "wait 1",
    "tap FormationUI/sortButton",
    "wait 1",
    "tap FormationUI/Card[2]/addButton",
    "wait 1",
    "tap FormationUI/Card[2]/removeButton",
    "wait 1",
    "tap FormationUI/sortButton",
    "wait 1",
    "tap FormationUI/saveButton",
    "wait 1",
    "tap FormationUI/formationPage/Head",
    "wait 1",
    "tap FormationUI/formationPage/PageOption[1]",
    "wait 1",
    # The team that the hour left has a single fighter, who cannot get past the boss of the stage: a full one beats it
    # when the round calls the boss, and so moves on to the next stage behind the screens.
    "tap FormationUI/autoButton",
    "wait 1",
    "tap FormationUI/saveButton",
    "wait 1",
    "goto UI_Home",
    f"progress {LAST_STAGE}",
    "save",
]
PLAYER_MINUTES = AUTOPLAY_MINUTES + 2 + LOGIN_DAYS * 24 * 60
# The summons take a minute or two; then the player leaves the game for longer than the time after which it greets a
# returning player with what the battle won meanwhile, as a player comes back to it.
SUMMONS_MINUTES = 2
AWAY_MINUTES = 6

# Each visit starts on the home screen and ends back there. A tap may name the state or the popup that it opens (a popup
# by its template's own name), and the next step waits for that; a visit ends early when it does not come. In the window
# a tap that left the game where it was is pressed again. "once" marks what opens only in the first round, and "patient"
# a button that may be away or not answer for a while, which is pressed again until it does. A back key waits for what
# was in front to go. "until" waits for a state or for what a path names to be shown, in the window for the popup that
# is the path's first name to be in front. "dismiss" closes a popup that comes only now and then, when it comes within
# the seconds given, and "stage" waits that long at most for the battle to move on to another stage. "reveal" waits for
# what its second path names, as long as that took without a window, while each time the popup that its first path names
# comes, it is left on show for a moment and then pressed there; a "dismiss" right after it ends the wait too when its
# popup comes. What follows a "finally" is played even when the visit stops before it: from the home screen, after the
# steps of the visit that it names, so that what the visit changed is put back. A path's `NAME{INNER,!OTHER}[N]` is the
# Nth of the objects of that name that hold an object named INNER and none named OTHER, and `[-N]` is the Nth from the
# last.
ROUND = [
    # The boss of the stage called, which the full team beats, so that the battle behind the screens moves on to the
    # next stage; in the first round that stage opens another place in the team, and the home screen tells of it. The
    # buttons of the boss are away while a boss fight lasts, and the round waits for them: it calls the boss first and
    # opens its settings last, as a fight may last for minutes.
    [("tap", "HomeUI/nextBossButton", "BossAppearUI", "patient"), ("stage", 60),
     ("dismiss", "UnlockFormationSlotUI", 3), ("wait", 1)],
    # A lost fight: the second team, of a single weak fighter, is put in the battle, and the boss of the stage called
    # beats it before the home screen, which shows the defeat. Tried again, the boss beats it while the player is on
    # the team's screen, where the defeat answers itself when its countdown runs out; the battle goes on with the stage,
    # which that team loses too, and so falls back a stage. The full team is put back at once, before the next defeat,
    # and home the player is told of what happened meanwhile. That team falls to the stage's own fighters within a few
    # seconds, and then no boss comes: the boss is called at once, and when the stage was lost first all the same, the
    # full team is still put back, as a weak team left in the battle loses stage after stage.
    [("tap", "HomeMenuUI/UI_Formation", "UI_Formation"), ("wait", 1.5),
     ("tap", "FormationUI/formationPage/Head", None), ("wait", 1),
     ("tap", "FormationUI/formationPage/PageOption[2]", None), ("wait", 1), ("back",),
     ("until", "BooleanRequestConfirmationUI/confirmButton", 3), ("wait", 1),
     ("tap", "BooleanRequestConfirmationUI/confirmButton", "UI_Home"), ("wait", 0.5),
     ("tap", "HomeUI/nextBossButton", "BossAppearUI", "patient"), ("until", "LoseUI/retryButton", 60), ("wait", 1.5),
     ("tap", "LoseUI/retryButton", "BossAppearUI"),
     # The team's screen meanwhile: a fighter's stats, the list of another filter, which a tap beside it closes again.
     ("tap", "HomeMenuUI/UI_Formation", "UI_Formation"), ("wait", 1.5), ("tap", "FormationUI/detailButton", None),
     ("wait", 1.5), ("back",), ("wait", 1), ("tap", "FormationUI/Head[2]", None), ("wait", 1.5),
     # The screen shows the team again once the battle has fallen back.
     ("tap", "FormationUI/raycastBlocker", None), ("stage", 90), ("wait", 2.5), ("finally", 0, 1),
     ("tap", "FormationUI/formationPage/Head", None), ("wait", 0.5),
     ("tap", "FormationUI/formationPage/PageOption[1]", None), ("wait", 0.5), ("back",),
     ("until", "BooleanRequestConfirmationUI/confirmButton", 3), ("wait", 0.5),
     ("tap", "BooleanRequestConfirmationUI/confirmButton", "UI_Home"), ("dismiss", "DefeatNoticeUI", 10),
     ("wait", 1)],
    # A hero's page: its level, its star, its story, accessories, stats and level reset; the list's advance-all. The
    # hero is the first that is no squad, as the shards that the player has are heroes' and the squad of the second
    # team comes first while that team fights. In the first round the star opens an offer by itself, as the days
    # before have ended its cooldown.
    [("tap", "HomeMenuUI/UI_Character", "UI_Character"), ("wait", 1.5),
     ("tap", "HeroRow{!squad}[1]", "CharacterDetailUI"),
     ("wait", 1.5), ("tap", "levelUpButton", None), ("wait", 1), ("tap", "advanceButton", "CharacterAdvanceResultUI"),
     ("wait", 1.5), ("back",), ("dismiss", "PopupBundleUI", 3), ("wait", 1), ("tap", "storyButton", "CharacterStoryUI"),
     ("wait", 1.5), ("back",),
     ("wait", 1), ("tap", "accessoryButton", "AccessoryUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "detailButton", None), ("wait", 1.5), ("tap", "resetButton", "CharacterResetLevelUI"), ("wait", 1.5),
     ("back",), ("wait", 1), ("back",), ("wait", 1), ("tap", "advanceAllButton", "CharacterAdvanceAllResultUI"),
     ("wait", 2)],
    # A fighter's stats, from a press on its slot longer than a second: the first that is standing, as one who is down
    # has none to show until the stage starts again. In the window the press goes to each fighter in turn, as the one
    # who stood without a window may be down there.
    [("hold", "HomeUI/FormationSlot{Picture,!Skull}[1]", 1.5, "CharacterStatUI", "patient"), ("wait", 1.5)],
    # Pets: level one, its star, another pet, their collection's effect, and advance-all.
    [("tap", "HomeMenuUI/UI_Character", "UI_Character"), ("wait", 1), ("tap", "HomeMenuUI/menuBar/Tab[3]", "UI_Pet"),
     ("wait", 1.5), ("tap", "levelUpButton", None), ("wait", 1), ("tap", "PetUI/advanceButton", "PetAdvanceResultUI"),
     ("wait", 1.5), ("back",), ("wait", 1), ("tap", "PetRow[2]", None), ("wait", 1),
     ("tap", "collectionEffectButton", "PetCollectionEffectUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "PetUI/advanceAllButton", "PetAdvanceAllResultUI"), ("wait", 1.5)],
    # The codex, a page of it and all its effects.
    [("tap", "HomeMenuUI/UI_Character", "UI_Character"), ("wait", 1), ("tap", "HomeMenuUI/menuBar/Tab[4]", "UI_Codex"),
     ("wait", 1.5), ("tap", "CodexUI/FirstMarch", "CodexDetailUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "CodexUI/allEffectsButton", "CodexAllEffectsUI"), ("wait", 1.5)],
    # Goals: the tabs, and the kitchen beside them.
    [("tap", "HomeMenuUI/UI_Achievement", "UI_Achievement"), ("wait", 1.5), ("tap", "Weekly", None), ("wait", 1.5),
     ("tap", "Repeated", None), ("wait", 1.5), ("tap", "Tab[2]", "UI_DailyDish"), ("wait", 1.5)],
    # Powers: a trait learned, then two levels at once, which asks first, and all of it reset, so that the next round
    # finds the same (a trait's levels go up its column: the last node with a veil on it is the next); relics
    # summoned and levelled, which opens their next summon level while there is one (once the results are closed by
    # their button: the back key shows no new level), with their drop rates; and influence bought.
    [("tap", "HomeMenuUI/UI_Traits", "UI_Traits"), ("wait", 1.5), ("tap", "Nodes[1]/Place{inactive}[-1]", None),
     ("wait", 1), ("tap", "traitSkillDetailUI/upgradeButton", "TraitUpgradeResultUI"), ("wait", 1.5), ("back",),
     ("wait", 1), ("tap", "Nodes[1]/Place{inactive}[-2]", None), ("wait", 1),
     ("tap", "traitSkillDetailUI/upgradeButton", "TraitUpgradeConfirmUI"), ("wait", 1.5),
     ("tap", "TraitUpgradeConfirmUI/Buy", "TraitUpgradeResultUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "TraitUI/resetAllButton", "ConfirmCurrencyMessageUI"), ("wait", 1.5),
     ("tap", "ConfirmCurrencyMessageUI/confirmButton", "RewardNoticeUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "HomeMenuUI/menuBar/Tab[2]", "UI_Relics"), ("wait", 1.5),
     ("tap", "summonMultipleRelicsButton", "RewardNoticeUI"), ("wait", 1.5), ("back",), ("wait", 1),
     # A relic at its last level is melted down by a tap, and tells what that gave.
     ("tap", "RelicRow", None), ("dismiss", "RewardNoticeUI", 1), ("wait", 1),
     ("tap", "levelUpAllButton", "RelicUpgradeResultUI"), ("wait", 1.5),
     ("tap", "RelicUpgradeResultUI/closeButton", None), ("dismiss", "RelicLevelUpUI", 3), ("wait", 1),
     ("tap", "dropRateButton", "RelicDropRateUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "HomeMenuUI/menuBar/Tab[3]", "UI_Influence"), ("wait", 1.5), ("tap", "Stats/Button[1]", None),
     ("wait", 1.5)],
    # A side dungeon: its battle to the victory, its first-clear rewards and a sweep.
    [("tap", "HomeMenuUI/UI_Challenge", "UI_Challenge"), ("wait", 1.5), ("tap", "DungeonCard", "UI_SideDungeon"),
     ("wait", 1.5), ("tap", "enterButton", "SIDE_DUNGEON_GAME"), ("wait", 3), ("back",),
     ("until", "BooleanRequestConfirmationUI", 3), ("wait", 1),
     ("tap", "BooleanRequestConfirmationUI/cancelButton", None), ("until", "SideDungeonVictoryUI", 90), ("wait", 1),
     ("tap", "SideDungeonVictoryUI/Leave", "UI_SideDungeon"), ("wait", 1.5),
     ("tap", "rewardButton", "SideDungeonFirstClearRewardUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "clearButton", "SideDungeonSweepUI"), ("wait", 1),
     ("tap", "SideDungeonSweepUI/confirmButton", "RewardNoticeUI"),
     ("wait", 1.5), ("back",), ("wait", 1), ("back",), ("wait", 1)],
    # The hunts.
    [("tap", "HomeMenuUI/UI_Challenge", "UI_Challenge"), ("wait", 1), ("tap", "menuBar/Tab[2]", "UI_SpecialDungeon"),
     ("wait", 1.5), ("tap", "DungeonCard", "UI_SideDungeon"), ("wait", 2)],
    # Summons: ten with their reveal, which raise the summon level in the first round and present each squad that is
    # new and each hero on its own (the player has every hero, and most squads come new for many rounds), the drop
    # rates, the summons' goals and help; the pets' banner.
    [("tap", "HomeMenuUI/UI_Gacha", "UI_Gacha"), ("wait", 1.5), ("tap", "GachaUI/RollButton[2]", None),
     ("reveal", "NewCharacterUI/Dim", "GachaResultUI/finish/closeButton", 90), ("dismiss", "UnlockGachaLevelUI", 3),
     ("wait", 1), ("tap", "GachaResultUI/finish/closeButton", None),
     ("wait", 1.5), ("tap", "GachaUI/detailButton", "GachaDropRateUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "GachaUI/achievementButton", "AchievementCategoryEnquiryUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "GachaUI/helpButton", "InformationUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "gachaGroupBar/Tab[2]", None), ("wait", 1.5)],
    # The shop's tabs and a purchase window paid for by a video, which is closed before its end and so pays nothing;
    # the month cards.
    [("tap", "HomeMenuUI/UI_Shop", "UI_Shop"), ("wait", 1.5), ("tap", "Limited", None), ("wait", 1),
     ("tap", "Event", None), ("wait", 1), ("tap", "Basic", None), ("wait", 1),
     ("tap", "ShopUI/inquireButton[2]", "PurchaseWindowUI"), ("wait", 1.5),
     ("tap", "PurchaseWindowUI/buyButton", "CountdownVideoUI"), ("wait", 1.5),
     ("tap", "CountdownVideoUI/closeButton", "PurchaseWindowUI"), ("wait", 1), ("back",), ("wait", 1),
     ("tap", "Gem", None),
     ("wait", 1), ("tap", "HomeMenuUI/menuBar/Tab[3]", "UI_MonthCard"), ("wait", 1.5)],
    # The pack: a meal looked at, a chest opened and one of choice.
    [("tap", "HomeUI/inventoryButton", "UI_Potion"), ("wait", 1.5), ("tap", "HomeMenuUI/menuBar/Tab[2]", "UI_Dish"),
     ("wait", 1), ("tap", "InventoryUI/Item", "InventoryConsumeUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "HomeMenuUI/menuBar/Tab[3]", "UI_GeneralGood"), ("wait", 1),
     ("tap", "InventoryUI/Item", "InventoryConsumeUI"), ("wait", 1),
     ("tap", "InventoryConsumeUI/detailButton", "ConsumableRewardContentUI"), ("wait", 1.5), ("back",), ("wait", 1),
     ("tap", "InventoryConsumeUI/confirmButton", None), ("wait", 2), ("back",), ("wait", 1),
     ("back",), ("wait", 1), ("tap", "InventoryUI/Item[3]", "InventoryConsumeSelectRewardUI"), ("wait", 1),
     ("tap", "InventoryConsumeSelectRewardUI/Rewards/Content/ItemTile[2]", None), ("wait", 0.5),
     ("tap", "InventoryConsumeSelectRewardUI/confirmButton", None), ("wait", 2)],
    [("tap", "HomeUI/stageProgressButton", "StageSelectUI"), ("wait", 1.5),
     ("tap", "StageSelectUI/EnemyButton[1]", None), ("wait", 1.5)],
    # A letter of the mail that the days of logins brought, the first of those not yet opened.
    [("tap", "HomeUI/mailButton", "MailUI"), ("wait", 1.5), ("tap", "MailUI/MailRow", "RewardNoticeUI"),
     ("wait", 1.5)],
    [("tap", "HomeUI/calendarButton", "DailyLoginUI"), ("wait", 2)],
    [("tap", "HomeUI/settingButton", "SettingUI"), ("wait", 1.5), ("tap", "SettingUI/accountTabButton", None),
     ("wait", 1.5)],
    [("tap", "HomeUI/dailyDishButton", "UI_DailyDish"), ("wait", 2)],
    [("tap", "HomeUI/QuestButton", None), ("wait", 2)],
    [("tap", "HomeUI/formationButton", "UI_Formation"), ("wait", 2)],
    # The purse and a currency's tooltip.
    [("tap", "HomeMenuUI/softCurrency", None), ("wait", 1), ("tap", "currencyList/CurrencyRow[2]", "TooltipUI"),
     ("wait", 1.5), ("back",), ("wait", 1), ("tap", "currencyList/Dismiss", None), ("wait", 1)],
    # The profile: a rename to the name that the player has already, which the error popup refuses (it takes no back
    # key: its button closes it), and the portraits.
    [("tap", "HomeUI/Card", "PlayerInfoPopupUI"), ("wait", 1.5),
     ("tap", "PlayerInfoPopupUI/editNameButton", "ChangeNameOverframeUI"), ("wait", 1.5),
     ("tap", "ChangeNameOverframeUI/confirmButton", "ErrorConfirmationUI"), ("wait", 1.5),
     ("tap", "ErrorConfirmationUI/ignoreButton", "ChangeNameOverframeUI"), ("wait", 1), ("back",), ("wait", 1),
     ("tap", "PlayerInfoPopupUI/editPortraitButton", "ChangeIconOverFrameUI"), ("wait", 1.5)],
    [("tap", "HomeUI/popupPackageButton", "PopupBundleUI"), ("wait", 1.5),
     ("tap", "PopupBundleUI/packageListButton", "AllBundlePopupUI"), ("wait", 1.5)],
    [("tap", "HomeUI/monthCardPromotionButton", "MonthCardPromotionUI"), ("wait", 1.5)],
    [("tap", "HomeUI/potionSettingButton", "PotionSettingUI"), ("wait", 1.5)],
    # The boss's settings, left as they are.
    [("tap", "HomeUI/autoBossCombatButton", "BossSummonSettingUI", "patient"), ("wait", 2)],
]
# Online only: the account. A link to the platform's identity, which another machine of this person linked first,
# with progress of its own, offers the choice between the two saves; the cloud's is asked about once more and that is
# declined, then the device's is kept, which signs out again and tells so, and the game starts again from its save.
ACCOUNT = [("tap", "HomeUI/settingButton", "SettingUI"), ("wait", 1.5), ("tap", "SettingUI/accountTabButton", None),
           ("wait", 1.5), ("tap", "SettingUI/linkFacebookButton", "CloudSaveDataPopupUI"), ("wait", 1.5),
           ("tap", "CloudSaveDataPopupUI/confirmButton", "LocalConfirmationUI"), ("wait", 1.5),
           ("tap", "LocalConfirmationUI/buttons/ConfirmationOption[1]", "CloudSaveDataPopupUI"), ("wait", 1),
           ("tap", "CloudSaveDataPopupUI/cancelButton", "ErrorConfirmationUI"), ("wait", 1.5),
           ("tap", "ErrorConfirmationUI/softRestartButton", None), ("wait", 3), ("until", "UI_Home", 60),
           ("wait", 2)]
# The second part's new player, from the home screen that follows the story: the guide's first quest, five enemies
# defeated, which the battle does by itself within a minute; its reward taken and shown, after which the boss fight
# opens and says so.
NEW_PLAYER = [
    [("tap", "HomeUI/QuestButton", "RewardNoticeUI", "patient"), ("wait", 1.5), ("back",),
     ("until", "UnlockBossFightUI", 5), ("wait", 1.5), ("back",), ("wait", 2)],
]
# Online only: the player's own name, as a player online has one: the back end names a new player by its id, whose
# digits the name's field leaves out, so that the round's rename to the name that the player has would be a rename.
NAMED = [
    "play",
    "tap HomeUI/Card",
    "wait 1.5",
    "tap PlayerInfoPopupUI/editNameButton",
    "wait 1.5",
    "tap ChangeNameOverframeUI/confirmButton",
    "wait 1.5",
    "save",
]
# Online only: the other machine of the person, a new player who links the account first and saves its own progress
# there, later than the round's player does.
OTHER_MACHINE_AHEAD_HOURS = 6
OTHER_MACHINE = [
    "play",
    # Its clock runs ahead: the game stamps a save with the server's time as the device's clock has moved since the
    # login, and the cloud's save is then the later for as long as the run lasts, however often the round saves.
    f"away {OTHER_MACHINE_AHEAD_HOURS * 3600}",
    "play",
    "tap HomeUI/settingButton",
    "wait 1.5",
    "tap SettingUI/accountTabButton",
    "wait 1.5",
    "tap SettingUI/linkFacebookButton",
    "until shown LocalConfirmationUI/buttons",
    "wait 1",
    "tap LocalConfirmationUI/buttons/ConfirmationOption",
    "wait 1",
    "save",
    # The save queue takes the cloud's copy within seconds.
    "wait 5",
]
# The person's account on the identity platforms, which a desktop lacks.
PLATFORM_ACCOUNT = "window-frames"
# What the game logs as errors on the way, and the scripted player is to let pass: the cloud's answer to the first link
# of an account that has never saved, and the declined choice of a save.
FIRST_LINK_ERRORS = ["cloud_save_player_data_not_found"]
DECLINED_LINK_ERRORS = ["Player data sync conflicted", "Sign-in was cancelled",
                        "ZuGameEngine::KelvoServiceException: cloud_save_conflict"]
# How often a scripted player online starts again on a fresh copy when it did not play again what it played before.
REPLAY_TRIES = 3
# How long the new player may take from launch to the home screen: the opening battle and the story.
NEW_PLAYER_HOME_SECONDS = 180
IDLE_SECONDS = 40
# How long the battle takes to fall back a stage after the weak team's second boss fight begins, as the window shows:
# the defeat, its countdown, the stage lost and its countdown.
FALL_BACK_SECONDS = 32
# How long a "patient" tap waits for its button: for the end of a boss fight.
PATIENT_SECONDS = 90
# What closes the reward of the time away, which the game shows at launch.
WELCOME = "OfflineRewardUI/confirmButton"
# What comes before it when the launch is the first of a day (in UTC) since the last: the calendars of the logins, one
# after another, each answered by the back key. Whether it comes hangs on the hour at which the player was made, the
# learning played and the window opened, which need not share a day: shortly after midnight one may and the other not.
LOGIN = "DailyLoginUI"
# Its rewards differ from launch to launch, and with them the rows of tiles above that button: this is how far a row of
# them moves it, on a screen 960 pixels high.
WELCOME_ROW = 45
# What closes the defeat popup, which takes no back key while it is shown; it answers as its countdown would at its end.
DEFEAT = "LoseUI/closeButton"
# Longer than the defeat popup's countdown.
DEFEAT_SECONDS = 12
# What declines the rating prompt. It comes at a quiet moment on the home screen after a stage has begun, and the back
# key closes it without an answer, so that it came again with every stage until it was answered.
RATING = "RatingUI/closeButton"
# How long each hero presented by a summon's reveal is left on show before a tap moves the reveal on, and how long the
# reveal goes on without presenting one before the window's round takes it to have ended.
REVEAL_SECONDS = 1.5
REVEAL_QUIET_SECONDS = 3
# How long the stats of a fighter held take to come after the hold's release: they open while it is held.
HOLD_ANSWER_SECONDS = 1.5


# --- the development server ----------------------------------------------------------------------------------------

class DevelopmentServer:
    """The development server that is built beside the game, on a free loopback port, serving content published into a
    folder of its own, with its state in a folder that can be put back as it was at a snapshot; and the deployment
    settings that make the game play against it."""

    def __init__(self, build, folder):
        self.build, self.folder = pathlib.Path(build), pathlib.Path(folder)
        self.data, self.settings = self.folder / "server", self.folder / "settings.json"
        self.process, self.url = None, None
        for name in ("marchfall-server", "compile_content", "content"):
            if not (self.build / name).exists():
                raise RuntimeError(f"{self.build / name} is missing: build the targets marchfall-server, "
                                   "compile_content and content")
        published = subprocess.run([self.build / "compile_content", "publish", self.build / "content",
                                    self.folder / "content"], capture_output=True, text=True)
        if published.returncode:
            raise RuntimeError(f"publishing the content failed: {published.stderr.strip()}")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def start(self, snapshot=None):
        """Starts it, on the state of the snapshot folder when one is named, and writes the settings that name it."""
        self.stop()
        if snapshot:
            shutil.rmtree(self.data, ignore_errors=True)
            shutil.copytree(snapshot, self.data)
        output = self.folder / "server.log"
        with open(output, "w") as log:
            self.process = subprocess.Popen(
                [self.build / "marchfall-server", "--port", "0", "--host", "127.0.0.1", "--data", self.data,
                 "--content", self.folder / "content"], stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + PATIENCE_SECONDS
        # The first line that it prints names where it listens.
        while "\n" not in (text := output.read_text()):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"the development server did not start: {text.strip()}")
            time.sleep(0.1)
        line = text.partition("\n")[0]
        match = re.fullmatch(r"listening on (http://([\d.]+):\d+)", line.strip())
        # Nothing of the run may reach beyond this machine.
        if not match or ipaddress.ip_address(match.group(2)) not in ipaddress.ip_network("127.0.0.0/8"):
            self.stop()
            raise RuntimeError(f"the development server is not on a loopback address: {line.strip()}")
        self.url = match.group(1)
        self.settings.write_text(json.dumps({
            "deploymentStage": {"stageName": "Local", "displayName": "Local server", "type": "Development",
                                "apiEndpointRoot": self.url, "webStorageEndpointRoots": [self.url]},
            "bootstrapOption": ["CheckGameStatus", "LoadGameInfos", "LoadBundle", "ShowTutorials", "EnableAnalytics",
                                "UseLocalImages"],
            "userDataLocation": "ServerAndLocal", "byteDataLocation": "ServerAndLocal",
            "bundleLocation": "ServerAndLocal", "platformAccount": PLATFORM_ACCOUNT}, indent=4))

    def tolerating(self, errors=()):
        """The scripted player's options for playing against it, letting pass the errors named."""
        return ["--settings", self.settings, *(["--tolerate", "|".join(errors)] if errors else [])]

    def snapshot(self, folder):
        """Stops it and keeps its state in the folder, to start again from."""
        self.stop()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.data, folder)

    def stop(self):
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(PATIENCE_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None


class Online:
    """What a run against the development server takes along: the server, and the snapshot of its state that each
    copy of the player's folder starts from, as a login ends the user's other sessions."""

    def __init__(self, server, snapshot):
        self.server, self.snapshot = server, snapshot

    def restore(self):
        self.server.start(self.snapshot)


# --- where the buttons are -------------------------------------------------------------------------------------------

TREE_LINE = re.compile(r"^( *)(.*?) \[(-?\d+),(-?\d+) (\d+)x(\d+)\]( \*)?")
STATS_LINE = re.compile(r"^\d+ frames, median ")


def parse_tree(lines):
    """The objects of a `tree` dump, in its order: their chains of names from the root, their rectangles, whether they
    take clicks and the places in the list of their ancestors."""
    chain, above, objects = [], [], []
    for line in lines:
        match = TREE_LINE.match(line)
        if not match:
            continue
        depth = len(match.group(1)) // 2
        del chain[depth:]
        del above[depth:]
        chain.append(match.group(2))
        left, top, width, height = (int(match.group(i)) for i in range(3, 7))
        objects.append((list(chain), (left, top, width, height), bool(match.group(7)), set(above)))
        above.append(len(objects) - 1)
    return objects


def panels_of(objects):
    """The panels shown, back to front."""
    return [chain[-1] for chain, *_ in objects if len(chain) == 3 and chain[:2] == ["UIRoot", "Panels"]]


def holds(objects, index, name):
    """Whether an object named so is shown within the object at that index."""
    return any(index in above and chain[-1] == name for chain, _, _, above in objects)


def concrete(objects, path):
    """The PATH as playtest reads it, with each `[-N]` (the Nth match from the last) and each `NAME{INNER,!OTHER}[N]`
    (the Nth of those that hold an object named INNER and none named OTHER) written as the place that it has among the
    objects shown; None when there are fewer matches than that."""
    matches, steps = None, []
    for step in path.split("/"):
        name, inner, place = step, None, None
        if match := re.fullmatch(r"([^{\[]*)(?:\{(.*)\})?(?:\[(-?\d+)\])?", step):
            name, inner = match.group(1), match.group(2)
            place = int(match.group(3)) if match.group(3) else None
        found = [i for i, (chain, _, _, above) in enumerate(objects)
                 if chain[-1] == name and (matches is None or above & matches)]
        chosen = [i for i in found if all(holds(objects, i, name.lstrip("!")) != name.startswith("!")
                                          for name in inner.split(","))] if inner else found
        if place is not None:
            if not -len(chosen) <= place - (place > 0) < len(chosen):
                return None
            place = found.index(chosen[place - 1 if place > 0 else place]) + 1
        elif inner:
            return None  # a filtered name takes a place
        matches = set(found[place - 1:place] if place else found)
        steps.append(name if place is None else f"{name}[{place}]")
    return "/".join(steps), matches


def others(objects, path):
    """Where the other objects are that the path would name without its `!OTHER` conditions and its place."""
    loose = re.sub(r"\{([^}]*)\}(\[-?\d+\])?$", lambda match: "{" + ",".join(
        name for name in match.group(1).split(",") if not name.startswith("!")) + "}", path)
    if loose == path or loose.endswith("{}"):
        return []
    found, number = [], 1
    while place := resolve(objects, f"{loose}[{number}]"):
        found.append(place)
        number += 1
    return [place for place in found if place != resolve(objects, path)]


def resolve(objects, path):
    """The middle of what a script's PATH names, as playtest reads it: each name within an object of the name before
    it, `[N]` the Nth of those and `[-N]` the Nth from the last."""
    found = concrete(objects, path)
    if not found or not found[1]:
        return None
    left, top, width, height = objects[min(found[1])][1]
    return left + width // 2, top + height // 2


def is_state(name):
    return name.isupper() or name.startswith("UI_")


def condition(name):
    """What `until` waits for: a state, or what a path names to be shown."""
    return f"{'state' if is_state(name) else 'shown'} {name}"


class ScriptedPlayer:
    """The scripted player on a copy of the player's folder, told one command at a time. A command that fails ends
    that player; it then starts again on a fresh copy and plays what went before, which gives the same game. Online,
    each copy plays against the server's state as it was when the player was made (on a port of its own), and the
    errors that the game logs while a link is declined or a picture is fetched fail nothing."""

    def __init__(self, playtest, folder, size, clock, online=None):
        self.command = [playtest, "--data-dir", folder.parent / "places", "--size", size, "--clock", clock, "-"]
        self.folder, self.online, self.history, self.process, self.failure = folder, online, [], None, ""

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *_):
        self.stop()

    def start(self):
        # Online, what went before may play out otherwise once in a while, as the server answers in real time: it is
        # played again on another fresh copy.
        for _ in range(REPLAY_TRIES if self.online else 1):
            shutil.rmtree(self.command[2], ignore_errors=True)
            shutil.copytree(self.folder, self.command[2])
            command = self.command
            if self.online:
                self.online.restore()
                command = [*command[:-1], *self.online.server.tolerating(DECLINED_LINK_ERRORS), command[-1]]
            self.errors = tempfile.TemporaryFile("w+")
            self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=self.errors, text=True)
            for command in self.history:
                self.process.stdin.write(command + "\n")
            if not self.history or self.answer("") is not None:
                return
            self.process.wait(PATIENCE_SECONDS)
            self.errors.seek(0)
            failure = (self.errors.read().strip().splitlines() or ["it ended"])[-1]
            self.errors.close()
        raise RuntimeError(f"the scripted player did not play again what it played before: {failure}")

    def stop(self):
        if self.process:
            try:
                self.process.stdin.close()
            except BrokenPipeError:
                pass
            self.process.wait(PATIENCE_SECONDS)
            self.errors.close()
            shutil.rmtree(self.command[2], ignore_errors=True)

    def answer(self, command):
        """What the command printed, or None when it failed. A `stats` after it tells where its output ends."""
        try:
            self.process.stdin.write((command + "\n" if command else "") + "stats\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            return None
        lines = []
        while line := self.process.stdout.readline():
            if STATS_LINE.match(line):
                return lines
            lines.append(line)
        return None

    def seconds_until(self, path, patience):
        """How long the game took to show what the path names, in steps of a quarter of a second; None when it did not
        in time."""
        waited = 0
        while not resolve(parse_tree(self.do("tree") or []), path):
            if waited >= patience:
                return None
            self.do("wait 0.25")
            waited += 0.25
        return waited

    def seconds_through(self, path, until, patience, places, key, popup=None):
        """How long the game took to show what `until` names, or the popup named so, without the time for which the
        popup that `path` names was in front: each time it comes, it is left on show for a moment and then tapped where
        the path names, and where that is, is learnt under `key`; None when neither came in time. `revealed` counts
        the taps."""
        waited, shown, self.revealed = 0, 0, 0
        while True:
            objects = parse_tree(self.do("tree") or [])
            if resolve(objects, until) or (popup and popup in panels_of(objects)):
                return shown
            if waited >= patience:
                return None
            if place := resolve(objects, path):
                places.setdefault(key, place)
                self.do(f"wait {REVEAL_SECONDS}")
                self.do(f"tap {concrete(objects, path)[0]}")
                self.revealed += 1
                waited += REVEAL_SECONDS
                # Until it has gone: the next one may follow at once.
                for _ in range(8):
                    if not resolve(parse_tree(self.do("tree") or []), path):
                        break
                    self.do("wait 0.25")
                    waited += 0.25
                continue
            self.do("wait 0.25")
            waited += 0.25
            shown += 0.25

    def stage_title(self):
        return "".join(self.do("tree HomeUI/stageProgressButton/Title") or [])

    def seconds_until_stage_changes(self, patience):
        """How long the battle took to move on to another stage, or the patience when it did not. Off the home screen
        the stage is not shown, and the wait is as long as the weak team takes to fall back a stage there."""
        before, waited = self.stage_title(), 0
        if not before:
            self.do(f"wait {FALL_BACK_SECONDS}")
            return FALL_BACK_SECONDS
        while waited < patience and self.stage_title() == before:
            self.do("wait 0.5")
            waited += 0.5
        return waited

    def has_opened(self, name, patience):
        """Whether the state or the popup named comes within that many seconds. Only a state is asked of playtest
        itself, as a failed command starts the player again."""
        if is_state(name):
            return self.do(f"until state {name} {patience}") is not None
        return self.seconds_until(name, patience) is not None

    def do(self, command):
        lines = self.answer(command)
        if lines is not None:
            if command != "tree":
                self.history.append(command)
            return lines
        self.process.wait(PATIENCE_SECONDS)
        self.errors.seek(0)
        self.failure = (self.errors.read().strip().splitlines() or [f"{command}: it ended"])[-1]
        self.errors.close()
        self.start()
        return None


def learn_places(playtest, folder, size, clock, visits, online=None, tell=None):
    """Plays the visits once without a window. Answers where each tap and hold of them lands and how long each "until"
    took, by its visit and step, and which steps found nothing to press or did not open what they name."""
    places, durations, missing = {}, {}, {}
    dismissed = set()
    with ScriptedPlayer(playtest, folder, size, clock, online) as player:
        # The reward of the time away greets a returning player at launch, and takes no back key: its button closes
        # it. A new player has none.
        if visits is not NEW_PLAYER:
            learn_welcome(player, size, places, tell)
        player.do("play")
        home = set(panels_of(parse_tree(player.do("tree") or [])))
        for v, visit in enumerate(visits):
            order, stopped = list(range(len(visit))), False
            while order:
                s = order.pop(0)
                step, failed = visit[s], None
                if step[0] in ("tap", "hold"):
                    objects = parse_tree(player.do("tree") or [])
                    path = (concrete(objects, step[1]) or [step[1]])[0]
                    press = f"tap {path}" if step[0] == "tap" else f"hold {path} {step[2]}"
                    expected = opens(step)
                    if step[-1] == "patient" and player.seconds_until(step[1], PATIENT_SECONDS) is not None:
                        objects = parse_tree(player.do("tree") or [])
                    if not (place := resolve(objects, step[1])):
                        failed = "found no button"
                    elif player.do(press) is None:
                        failed = f"could not be pressed ({player.failure})"
                    else:
                        places[v, s] = place
                        if step[-1] == "patient":
                            places[v, s, "others"] = others(objects, step[1])
                        # A patient press is pressed again while what it opens does not come, on what the path
                        # names then: a fighter who stood at the first press may have fallen since, and one who is
                        # down shows no stats until the stage starts again.
                        presses = PATIENT_SECONDS // 10 if step[-1] == "patient" else 1
                        while expected and not player.has_opened(expected, 10):
                            presses -= 1
                            found = concrete(parse_tree(player.do("tree") or []), step[1])
                            if found:
                                press = f"tap {found[0]}" if step[0] == "tap" else f"hold {found[0]} {step[2]}"
                            if presses <= 0 or player.do(press) is None:
                                failed = f"did not open {expected}"
                                break
                elif step[0] == "until":
                    if is_state(step[1]):
                        if player.do(f"until state {step[1]} {step[2]}") is None:
                            failed = f"{step[1]} did not come"
                    elif (seconds := player.seconds_until(step[1], step[2])) is None:
                        failed = f"{step[1]} did not come"
                    else:
                        durations[v, s] = seconds
                elif step[0] == "reveal":
                    if (seconds := player.seconds_through(step[1], step[2], step[3], places, (v, s),
                                                          ending_popup(visit, s))) is None:
                        failed = f"{step[2]} did not come"
                    else:
                        durations[v, s] = seconds
                elif step[0] == "wait":
                    player.do(f"wait {step[1]}")
                elif step[0] == "stage":
                    durations[v, s] = player.seconds_until_stage_changes(step[1])
                elif step[0] == "dismiss":
                    # A popup that comes only now and then: closed when it came.
                    if player.seconds_until(step[1], step[2]) is not None:
                        dismissed.add((v, s))
                        player.do("back")
                elif step[0] == "finally":
                    pass
                else:
                    player.do("back")
                if tell:
                    shown = panels_of(parse_tree(player.do("tree") or []))
                    done = "closed it" if (v, s) in dismissed else "ok"
                    if step[0] == "reveal" and not failed:
                        done = f"ok, {player.revealed} presented"
                    tell(f"{v + 1:2d}.{s + 1:<2d} {' '.join(map(str, step[:2])):55s} {failed or done}; "
                         f"shown: {' '.join(name for name in shown if name not in home)}")
                if step[0] == "until" and step[1].startswith(DEFEAT.split("/")[0]) and not failed:
                    if place := resolve(parse_tree(player.do("tree") or []), DEFEAT):
                        places[DEFEAT] = place
                if failed:
                    missing.setdefault((v, s), failed)
                    order = [] if stopped else after_stop(visit, s)
                    stopped = True
                    if order:
                        player_home(player, home, places)
            player_home(player, home, places)
    return places, durations, dismissed, missing


def learn_welcome(player, size, places, tell=None):
    """Closes what greets the returning player at launch and learns where the button of the reward of the time away
    is: the calendars of a day's first login, which come before that reward and hold it back while they are shown,
    are closed by the back key on the way."""
    waited = 0
    while waited < PATIENT_SECONDS:
        objects = parse_tree(player.do("tree") or [])
        if learned := resolve(objects, WELCOME):
            # Where the window's rewards may have put it: a row more or fewer.
            row = round(WELCOME_ROW * int(size.split("x")[1]) / 960)
            places[WELCOME] = [(learned[0], learned[1] + row * k) for k in (0, 1, -1, 2, -2)]
            player.do(f"tap {WELCOME}")
            if tell:
                tell(f"   at launch {WELCOME:44s} ok")
            return
        if LOGIN in panels_of(objects):
            player.do("back")
            if tell:
                tell(f"   at launch {LOGIN:44s} closed it")
            player.do("wait 0.5")
            waited += 0.5
            continue
        player.do("wait 0.25")
        waited += 0.25


def player_home(player, home, places):
    """Takes the scripted player to the home screen, with the back key until only the home screen's own panels are
    shown, as in the window; the defeat popup and the rating prompt take their buttons instead, and their places are
    learnt."""
    if RATING.split("/")[0] in panels_of(parse_tree(player.do("tree") or [])):
        player_answer(player, RATING, places)
    for command in ["back", "wait 0.5", "goto UI_Home", "wait 1"]:
        player.do(command)
    for _ in range(6):
        shown = set(panels_of(parse_tree(player.do("tree") or [])))
        if shown <= home:
            break
        if DEFEAT.split("/")[0] in shown:
            if place := resolve(parse_tree(player.do("tree") or []), DEFEAT):
                places.setdefault(DEFEAT, place)
            player.do(f"tap {DEFEAT}")
            player.do("wait 1.5")
        elif RATING.split("/")[0] in shown:
            player_answer(player, RATING, places)
        else:
            player.do("close back")
            player.do("wait 0.5")


def player_answer(player, button, places):
    """Presses the button of a popup that the back key does not answer, and learns where it is."""
    if place := resolve(parse_tree(player.do("tree") or []), button):
        places.setdefault(button, place)
    player.do(f"tap {button}")
    player.do("wait 1")


def after_stop(visit, s):
    """The steps that a visit stopped at step S still plays, from the home screen: after a "finally" that follows S,
    the steps that it names and then those after it."""
    for f in range(s + 1, len(visit)):
        if visit[f][0] == "finally":
            return [*visit[f][1:], *range(f + 1, len(visit))]
    return []


def ending_popup(visit, s):
    """The popup that a "dismiss" right after step S closes, which may come in front of what that step waits for."""
    return visit[s + 1][1] if s + 1 < len(visit) and visit[s + 1][0] == "dismiss" else None


def opens(step):
    """What a tap or a hold opens, or None."""
    return step[3] if step[0] == "hold" else step[2]


def describe_step(visits, v, s):
    step = visits[v][s]
    return f"{step[1]} (visit {v + 1}, step {s + 1})"


def make_player(playtest, folder, server=None):
    """Plays the player into the folder, from a clock so far back that it ends a little while before now; answers
    now. Online, it plays against the server, and so does the other machine of the same person, in a folder beside it,
    which links the account first and saves its own progress there."""
    now = datetime.datetime.now(datetime.timezone.utc)

    def before(minutes):
        return (now - datetime.timedelta(minutes=minutes)).strftime("%Y-%m-%dT%H:%M:%SZ")

    plays = [(folder, PLAYER, PLAYER_MINUTES + SUMMONS_MINUTES + AWAY_MINUTES, []),
             (folder, SUMMONS, SUMMONS_MINUTES + AWAY_MINUTES, [])]
    if server:
        plays += [(folder, NAMED, AWAY_MINUTES, []),
                  (folder.parent / "other machine", OTHER_MACHINE, 0, FIRST_LINK_ERRORS)]
    for data, script, begin, tolerated in plays:
        online = server.tolerating(tolerated) if server else []
        played = subprocess.run([playtest, "--data-dir", data, "--clock", before(begin), *online, "-"],
                                input="\n".join(script) + "\n", capture_output=True, text=True)
        if played.returncode:
            # The scripted player names the line that failed last.
            raise RuntimeError(f"making the player failed: {(played.stderr.strip().splitlines() or ['?'])[-1]}")
    return before(0)


def round_visits(online):
    """The visits of a round: online, the account's too."""
    return ROUND + [ACCOUNT] if online else ROUND


def prepare(playtest, temporary, size, online, tell=None):
    """Makes the player and learns both parts' places without a window: answers the player's folder, the clock, and
    for the round and the new player each what `learn_places` answers."""
    folder = pathlib.Path(temporary) / "player"
    clock = make_player(playtest, folder, online and online.server)
    if online:
        online.server.snapshot(online.snapshot)
    visits = round_visits(online)
    if tell:
        tell("The round:")
    round_learned = learn_places(playtest, folder, size, clock, visits, online, tell)
    newcomer = pathlib.Path(temporary) / "newcomer"
    newcomer.mkdir()
    if tell:
        tell("The new player:")
    new_learned = learn_places(playtest, newcomer, size, clock, NEW_PLAYER, online, tell)
    return folder, clock, visits, round_learned, new_learned


# --- the window ------------------------------------------------------------------------------------------------------

class FrameLog:
    """Follows the file that the game writes, line by line, as it grows."""

    def __init__(self, path):
        self.path, self.offset, self.partial = path, 0, ""
        self.state, self.stage, self.popup = "-", "-", "-"

    def update(self):
        if not self.path.exists():
            return
        with open(self.path) as file:
            file.seek(self.offset)
            text = self.partial + file.read()
            self.offset = file.tell()
        lines = text.split("\n")
        self.partial = lines.pop()
        for line in reversed(lines):
            fields = line.split("\t")
            if len(fields) >= len(PLACE_COLUMNS) and not line.startswith(("#", "sinceShown")):
                self.state, self.stage, self.popup = fields[4], fields[5], fields[6]
                return


class Window:
    def __init__(self, game):
        self.game = game
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            found = subprocess.run(["xdotool", "search", "--name", "Marchfall"], capture_output=True, text=True)
            if found.stdout.split():
                self.id = found.stdout.split()[0]
                return
            assert game.poll() is None, "the game ended by itself"
            assert time.monotonic() < deadline, "no window came"
            time.sleep(0.2)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(x), str(y), "click", "1"], check=True)

    def hold(self, x, y, seconds):
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(x), str(y), "mousedown", "1", "sleep",
                        str(seconds), "mouseup", "1"], check=True)

    def back(self):
        subprocess.run(["xdotool", "key", "--window", self.id, "Escape"], check=True)


def wait_for(game, log, condition, seconds=PATIENCE_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        log.update()
        if condition():
            return True
        assert game.poll() is None, "the game ended by itself"
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)


def is_home(log):
    return log.state == "UI_Home" and log.popup == "-"


def welcome(game, log, window, places):
    """Closes what greets the player at launch: the calendars of a day's first login by the back key, each as it comes,
    whether or not the learning saw them, and then the reward of the time away by its button, before any other back
    key: one pressed while it comes may leave its button deaf."""
    for _ in range(10):
        if not wait_for(game, log, lambda: has_opened(log, LOGIN) or has_opened(log, WELCOME), 15) or \
                not has_opened(log, LOGIN):
            break
        print("  closing the calendars of the day's login", flush=True)
        # Each calendar is a popup of its own, the next one coming in where the last was, and a back key takes one
        # only once it has come in.
        wait_for(game, log, lambda: False, 1)
        window.back()
        wait_for(game, log, lambda: not has_opened(log, LOGIN), 2)
    if not has_opened(log, WELCOME):
        return
    if WELCOME not in places:
        print("  the reward of the time away came, but its button was not learnt", flush=True)
        return
    for tries in range(10):
        wait_for(game, log, lambda: False, 2 if tries < 2 else 0.5)
        window.click(*welcome_place(places, tries))
        if wait_for(game, log, lambda: not has_opened(log, WELCOME), 3):
            return
    print("  the reward of the time away did not close", flush=True)


def welcome_place(places, tries):
    """Where to press the button of the reward of the time away at a try: where it was learnt, then a row of rewards
    below and above that, in turn."""
    candidates = places[WELCOME]
    return candidates[tries % len(candidates)]


def go_home(game, log, window, places):
    """The back key, until the home screen is in front with no popup, and stays so for a second: a popup may come up
    as it arrives, and its buttons come in. The greeting of a returning player takes a press on its button, and so do
    the rating prompt, which the back key would leave unanswered, and the defeat popup, which takes no back key: its
    countdown answers it when its button was not learnt."""
    for presses in range(12):
        # Where a visit ends is seldom home; after a press, a popup may take a moment to go.
        if wait_for(game, log, lambda: is_home(log), 1.5 if presses else 0.3) and \
                not wait_for(game, log, lambda: not is_home(log), 1):
            return
        if has_opened(log, WELCOME) and WELCOME in places:
            # Its button takes presses once the popup has come in.
            wait_for(game, log, lambda: False, 2)
            window.click(*welcome_place(places, presses))
        elif has_opened(log, RATING) and RATING in places:
            # Declined, it does not come again.
            wait_for(game, log, lambda: False, 1)
            window.click(*places[RATING])
            wait_for(game, log, lambda: not has_opened(log, RATING), 3)
        elif has_opened(log, DEFEAT):
            if DEFEAT in places:
                wait_for(game, log, lambda: False, 1)
                window.click(*places[DEFEAT])
            wait_for(game, log, lambda: not has_opened(log, DEFEAT), 3 if DEFEAT in places else DEFEAT_SECONDS)
        else:
            window.back()
    print(f"  could not get home from {log.state} {log.popup}", flush=True)


def has_opened(log, name):
    """Whether the state or the popup in front is the one named; a popup by its template's name."""
    return log.state == name if is_state(name) else log.popup.rsplit("/", 1)[-1] == name.split("/")[0]


def where(log):
    return log.state, log.popup


def press_back(game, log, window):
    """The back key, and the wait until what was in front has gone."""
    before = where(log)
    window.back()
    wait_for(game, log, lambda: where(log) != before, 5)


def play_round(game, log, window, visits, learned, started, unopened, first, chosen=None):
    """Plays the visits once, or those of them whose indices are `chosen`; `first` when it is the run's first round, in
    which what comes only once comes."""
    places = learned[0]
    for v, visit in enumerate(visits):
        if chosen is not None and v not in chosen:
            continue
        go_home(game, log, window, places)
        order, stopped = list(range(len(visit))), False
        while order:
            s = order.pop(0)
            if not play_step(game, log, window, visits, learned, started, unopened, first, v, s):
                # What the visit changed is put back all the same.
                order = [] if stopped else after_stop(visit, s)
                stopped = True
                if order:
                    go_home(game, log, window, places)
    go_home(game, log, window, places)
    print(f"{time.monotonic() - started:7.1f} s  idling on the home screen", flush=True)
    wait_for(game, log, lambda: False, IDLE_SECONDS)


def play_step(game, log, window, visits, learned, started, unopened, first, v, s):
    """Plays step S of visit V in the window; False when the rest of the visit cannot follow it."""
    places, durations, dismissed = learned
    visit, step = visits[v], visits[v][s]
    # What a popup that an earlier step dismisses covers counts as shown while it is in front.
    covering = {earlier[1] for earlier in visit[:s] if earlier[0] == "dismiss"}
    if step[0] in ("tap", "hold"):
        if (v, s) not in places:
            return False
        print(f"{time.monotonic() - started:7.1f} s  {step[0]} {step[1]}", flush=True)
        expected, once = opens(step), step[-1] == "once"
        before = where(log)
        # A patient press goes in turn to each object that the path could have named: a fighter who stood
        # without a window may be down in it.
        choices = [places[v, s]] + places.get((v, s, "others"), [])
        for attempt in range(PATIENT_SECONDS // 5 if step[-1] == "patient" else 2):
            if step[0] == "tap":
                window.click(*choices[attempt % len(choices)])
            else:
                window.hold(*choices[attempt % len(choices)], step[2])
            answer = 5 if step[0] == "tap" else HOLD_ANSWER_SECONDS
            if not expected or wait_for(game, log, lambda: has_opened(log, expected), answer):
                break
            # A press that the game did not take, while it was busy, is pressed again; one that it took
            # and that opened something else is not.
            if where(log) != before:
                break
            print(f"{time.monotonic() - started:7.1f} s  {step[0]} {step[1]} again", flush=True)
        if expected and not has_opened(log, expected):
            if once and not first:
                return True  # it had its one showing in the first round
            print(f"  {expected} did not open", flush=True)
            unopened.setdefault((v, s), expected)
            return False
    elif step[0] == "until":
        # As long as it took without a window at least, for what shows inside a popup after it opens.
        began = time.monotonic()
        if not wait_for(game, log, lambda: has_opened(log, step[1]) or log.popup.rsplit("/", 1)[-1] in covering,
                        step[2]):
            print(f"  {step[1]} did not come", flush=True)
            unopened.setdefault((v, s), step[1])
            return False
        wait_for(game, log, lambda: False, durations.get((v, s), 0) - (time.monotonic() - began))
    elif step[0] == "dismiss":
        # As long as it may take to come where it came without a window, and a moment elsewhere; after the
        # first round an "until" after it ends the wait when what that waits for comes first.
        after = visit[s + 1] if s + 1 < len(visit) and not first else ("",)
        then = after[1] if after[0] == "until" else after[2] if after[0] == "reveal" else None
        patience = step[2] if (v, s) in dismissed else 1
        if wait_for(game, log, lambda: has_opened(log, step[1]) or (then and has_opened(log, then)), patience) \
                and has_opened(log, step[1]):
            print(f"{time.monotonic() - started:7.1f} s  closing {step[1]}", flush=True)
            press_back(game, log, window)
    elif step[0] == "reveal":
        if not reveal(game, log, window, step, places.get((v, s)), durations.get((v, s), 0), started,
                      ending_popup(visit, s)):
            print(f"  {step[2]} did not come", flush=True)
            unopened.setdefault((v, s), step[2])
            return False
    elif step[0] == "wait":
        wait_for(game, log, lambda: False, step[1])
    elif step[0] == "stage":
        stage = log.stage
        wait_for(game, log, lambda: log.stage != stage, step[1])
    elif step[0] != "finally":
        press_back(game, log, window)
    return True


def reveal(game, log, window, step, place, needed, started, ending):
    """Waits, as long as it took without a window, with what `step[2]` names in front, while each popup that `step[1]`
    names is left on show for a moment and then pressed where it was learnt (or left to go by itself), or until the
    popup named `ending` comes; False when that did not end within the step's seconds. A window that draws slowly
    turns the cards more slowly: the wait goes on while they still bring a popup every few seconds."""
    popup, result = step[1].split("/")[0], step[2].split("/")[0]
    deadline, counted, last = time.monotonic() + step[3], 0.0, time.monotonic()
    presented = last
    while (counted < needed + 1 or last - presented < REVEAL_QUIET_SECONDS) and \
            not (ending and has_opened(log, ending)):
        log.update()
        assert game.poll() is None, "the game ended by itself"
        now = time.monotonic()
        if now > deadline:
            return False
        if has_opened(log, popup):
            print(f"{now - started:7.1f} s  presented: {popup}", flush=True)
            wait_for(game, log, lambda: False, REVEAL_SECONDS)
            if place:
                window.click(*place)
            wait_for(game, log, lambda: not has_opened(log, popup), 3 if place else 12)
            last = presented = time.monotonic()
            continue
        if has_opened(log, result):
            counted += now - last
        last = now
        time.sleep(0.1)
    return True


def tell_missing(visits, missing, unopened):
    """The steps of the visits that the run had to leave out, so that a screen not reached is seen."""
    part = "the new player's " if visits is NEW_PLAYER else ""
    for (v, s), why in sorted(missing.items()):
        print(f"without a window, {part}{describe_step(visits, v, s)} {why}; the rest of that visit is left out")
    for (v, s), name in sorted(unopened.items()):
        print(f"in the window, {part}{describe_step(visits, v, s)} did not open {name} at least once")


def new_player_times(times):
    """The file of the second part's frame times, beside the round's."""
    return times.with_name(f"{times.stem}-new-player{times.suffix}")


def start_game(program, folder, size, times, vsync, online):
    command = [program, "--data-dir", folder, "--size", size, "--frame-times", times]
    if online:
        command += ["--settings", online.server.settings]
    environment = os.environ | {"SDL_AUDIODRIVER": "dummy", "SDL_VIDEODRIVER": "x11"}
    if not vsync:
        environment["SDL_RENDER_VSYNC"] = "0"
    return subprocess.Popen(command, env=environment)


def end_game(game):
    game.terminate()
    try:
        game.wait(PATIENCE_SECONDS)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()


def chosen_visits(numbers, visits):
    """The indices of the visits that the numbers name, counted from 1, or from the end when negative; None for all."""
    if not numbers:
        return None
    chosen = set()
    for number in numbers:
        if not (number and -len(visits) <= number <= len(visits)):
            raise SystemExit(f"there is no visit {number}: the round has {len(visits)}")
        chosen.add(number - 1 if number > 0 else len(visits) + number)
    return chosen


@contextlib.contextmanager
def run_folder(build, server):
    """A temporary folder for a run, and with `server` what the run takes along online, the development server of the
    build started with its state in that folder; None offline. The server stops as the folder goes."""
    with tempfile.TemporaryDirectory() as temporary:
        if not server:
            yield temporary, None
            return
        with DevelopmentServer(build, temporary) as development:
            development.start()
            yield temporary, Online(development, pathlib.Path(temporary) / "server snapshot")


def run(program, playtest, minutes, size, keep, vsync, server, numbers=None):
    chosen = chosen_visits(numbers, round_visits(server))
    with run_folder(pathlib.Path(program).parent, server) as (temporary, online):
        folder, _, visits, (*learned, missing), (*new_learned, new_missing) = prepare(playtest, temporary, size,
                                                                                        online)
        tell_missing(visits, missing, {})
        tell_missing(NEW_PLAYER, new_missing, {})
        times = pathlib.Path(keep) if keep else pathlib.Path(temporary) / "frames.tsv"
        newcomer_times = new_player_times(times)
        for path in (times, newcomer_times):
            path.unlink(missing_ok=True)
        if online:
            online.restore()
        unopened, new_unopened = {}, {}
        game = start_game(program, folder, size, times, vsync, online)
        try:
            log = FrameLog(times)
            window = Window(game)
            assert wait_for(game, log, lambda: log.state == "UI_Home", 120), "the home screen did not come"
            welcome(game, log, window, learned[0])
            started, first = time.monotonic(), True
            while time.monotonic() - started < minutes * 60:
                play_round(game, log, window, visits, learned, started, unopened, first, chosen)
                first = False
            end_game(game)
            # The second part: a new player, from the first launch.
            print(f"{time.monotonic() - started:7.1f} s  a new player", flush=True)
            newcomer = pathlib.Path(temporary) / "newcomer in the window"
            newcomer.mkdir()
            game = start_game(program, newcomer, size, newcomer_times, vsync, online)
            log = FrameLog(newcomer_times)
            window = Window(game)
            # The popups of its first login may come in front of the home screen at once; the round closes them.
            assert wait_for(game, log, lambda: log.state == "UI_Home", NEW_PLAYER_HOME_SECONDS), \
                "the home screen did not come"
            play_round(game, log, window, NEW_PLAYER, new_learned, started, new_unopened, True)
            go_home(game, log, window, new_learned[0])
            end_game(game)
        finally:
            game.kill()
        summarise(times)
        print()
        tell_missing(visits, missing, unopened)
        tell_missing(NEW_PLAYER, new_missing, new_unopened)


def learn_only(playtest, size, server):
    """Plays the round and the new player's part once without a window and tells what each step found and what was
    shown after it."""
    with run_folder(pathlib.Path(playtest).parent, server) as (temporary, online):
        _, _, visits, (*_, missing), (*_, new_missing) = prepare(playtest, temporary, size, online,
                                                                 lambda line: print(line, flush=True))
        print()
        tell_missing(visits, missing, {})
        tell_missing(NEW_PLAYER, new_missing, {})


# --- what the frames say ---------------------------------------------------------------------------------------------

def read_frames(path, before_home=False):
    """The frames of the last launch from the home screen's first one on, each with its time since that one and, where
    the file has them, what the render device did for it ("work", by column name). A frame's busy time includes what
    the device went on doing after showing the frame before, which kept this one from starting. With `before_home`,
    the frames of the last launch before the home screen's first instead, timed from the launch's first."""
    frames, at, counting, columns = [], 0.0, False, PLACE_COLUMNS
    earlier = []
    for line in pathlib.Path(path).read_text().splitlines():
        if line.startswith("#"):
            frames, at, counting, columns = [], 0.0, False, PLACE_COLUMNS
            earlier = []
            continue
        fields = line.split("\t")
        if fields[0] == "sinceShown":
            columns = fields
            continue
        if len(fields) != len(columns):
            continue
        interval, busy, drawing, presenting = (float(field) for field in fields[:4])
        counting = counting or fields[4] == "UI_Home"
        work = {name: float(field) for name, field in zip(columns[7:], fields[7:])}
        if not counting:
            earlier.append({"at": earlier[-1]["at"] + interval / 1000 if earlier else 0.0, "interval": interval,
                            "busy": busy, "driver": drawing + presenting, "state": fields[4],
                            "stage": fields[5], "popup": fields[6], "work": work})
            continue
        if frames:
            at += interval / 1000
            # What the device did after showing the frame before held this one back from starting: it counts here.
            busy += frames[-1]["work"].get("afterShown", 0.0)
        frames.append({"at": at, "interval": interval, "busy": busy, "driver": drawing + presenting,
                       "state": fields[4], "stage": fields[5], "popup": fields[6], "work": work})
    return earlier if before_home else frames


def work_heading(frames):
    return "".join(f" {heading:>7s}" for heading, column, *_ in WORK_SHOWN if column in frames[0]["work"])


def work_of(frame):
    """What the render device did for the frame, as the summary shows it."""
    return "".join(f" {frame['work'][column] / unit:7.{decimals}f}" for _, column, unit, decimals in WORK_SHOWN
                   if column in frame["work"])


def name_events(frames):
    """Where each frame is: the screen and popup in front, and an event when the frame is near one."""
    seen, last_change, last_stage, last_opening = set(), -10.0, None, ("", -10.0)
    for frame in frames:
        screen = frame["state"] + ("" if frame["popup"] == "-" else " + " + frame["popup"])
        if frame["stage"] != last_stage:
            if last_stage is not None:
                last_change = frame["at"]
            last_stage = frame["stage"]
        if screen not in seen:
            seen.add(screen)
            last_opening = (screen, frame["at"])
        if frame["at"] - last_change < 3:
            frame["where"] = f"stage change to {frame['stage']} ({screen})"
        elif frame["at"] - last_opening[1] < 2 and last_opening[0] == screen:
            frame["where"] = f"first opening of {screen}"
        else:
            frame["where"] = screen


def summarise(path):
    """What the frame times of a run tell, with those of its new player's part when it has one: where a frame is, is
    then said with the part that it came from."""
    newcomer = new_player_times(pathlib.Path(path))
    parts = [("", pathlib.Path(path))] + ([("new player: ", newcomer)] if newcomer.exists() else [])
    frames, minutes = [], 0.0
    for part, file in parts:
        these = read_frames(file)
        if len(these) < 2:
            print(f"{part}no frames after the home screen")
            continue
        name_events(these)
        these = these[1:]  # the first has no frame before it
        for frame in these:
            frame["where"] = part + frame["where"]
        frames += these
        minutes += these[-1]["at"] / 60
        if part:
            tell_before_home(part, file)
            print(f"{part}{len(these)} frames in {these[-1]['at'] / 60:.1f} minutes after its home screen first "
                  f"appeared; frames busy for longer than {BUDGET:.1f} ms: "
                  f"{sum(frame['busy'] > BUDGET for frame in these)}")
    if len(frames) < 2:
        return
    late = [frame for frame in frames if frame["interval"] > BUDGET]
    busy = [frame for frame in frames if frame["busy"] > BUDGET]
    print(f"{len(frames)} frames in {minutes:.1f} minutes after the home screen first appeared")
    print(f"intervals above {BUDGET:.1f} ms: {len(late)}; frames busy for longer than that: {len(busy)}")
    # Where the host paces the frames by its own clock, the intervals scatter by a few hundredths of a millisecond
    # around a sixtieth of a second, and half of them come out above it: how far past it they were tells those from
    # a refresh missed.
    print("of those intervals, past it by more than " + ", ".join(
        f"{past:.1f} ms: {sum(frame['interval'] > BUDGET + past for frame in late)}" for past in LATE_BY))
    total_busy = sum(frame["busy"] for frame in frames)
    total_driver = sum(frame["driver"] for frame in frames)
    print(f"the driver's share of the busy time: {total_driver / total_busy:.0%} of all frames, "
          f"{sum(f['driver'] for f in busy) / max(sum(f['busy'] for f in busy), 1e-9):.0%} of the busy ones")
    ordered = sorted(frames, key=lambda frame: frame["interval"])
    print(f"interval median {ordered[len(ordered) // 2]['interval']:.2f} ms, "
          f"99th percentile {ordered[len(ordered) * 99 // 100]['interval']:.2f} ms")
    print(f"\nworst frames:   interval    busy  driver   ours{work_heading(frames)}   where")
    for frame in sorted(frames, key=lambda frame: -frame["interval"])[:20]:
        print(f"  {frame['at']:8.1f} s  {frame['interval']:7.2f} {frame['busy']:7.2f} {frame['driver']:7.2f} "
              f"{frame['busy'] - frame['driver']:6.2f}{work_of(frame)}   {frame['where']}")
    if frames[0]["work"]:
        print(f"\nbusiest frames:     busy  driver{work_heading(frames)}   where")
        for frame in sorted(frames, key=lambda frame: -frame["busy"])[:20]:
            print(f"  {frame['at']:8.1f} s  {frame['busy']:7.2f} {frame['driver']:7.2f}{work_of(frame)}   "
                  f"{frame['where']}")
    places = {}
    for frame in late:
        place = places.setdefault(frame["where"], [0, 0.0])
        place[0] += 1
        place[1] = max(place[1], frame["interval"])
    print("\nlate frames by where: count, worst")
    for where, (count, worst) in sorted(places.items(), key=lambda entry: -entry[1][1]):
        print(f"  {count:5d} {worst:7.2f} ms   {where}")
    opened = {}
    for frame in frames:
        for name in (frame["state"], frame["popup"]):
            opened[name] = opened.get(name, 0) + 1
    opened.pop("-", None)
    for kind, names in (("screens", [n for n in opened if is_state(n)]), ("popups", [n for n in opened if "/" in n])):
        print(f"\n{len(names)} {kind} opened, by their frames:")
        print("\n".join(f"  {opened[name]:6d}  {name}" for name in sorted(names)))


def tell_before_home(part, path):
    """The frames before a launch's first home screen, which count for nothing: the opening battle and the story of a
    new player, as the frames where each screen and popup was in front came."""
    places = {}
    for frame in read_frames(path, before_home=True):
        place = places.setdefault(frame["state"] + ("" if frame["popup"] == "-" else " + " + frame["popup"]),
                                  [0, 0, 0.0])
        place[0] += 1
        place[1] += frame["busy"] > BUDGET
        place[2] = max(place[2], frame["interval"])
    print(f"{part}before its home screen, not counted: frames, busy ones, worst interval")
    for where, (count, busy, worst) in places.items():
        print(f"  {count:6d} {busy:5d} {worst:7.2f} ms   {where}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?")
    parser.add_argument("playtest", nargs="?")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--keep", help="also keep the frame times in this file")
    parser.add_argument("--no-vsync", action="store_true", help="show frames without waiting for the refresh")
    parser.add_argument("--summarise", metavar="FILE", help="only tell what an earlier run's frame times say")
    parser.add_argument("--round-only", action="store_true",
                        help="only play the round without a window, and tell what each step found")
    parser.add_argument("--server", action="store_true",
                        help="play online, against the development server built beside the game")
    parser.add_argument("--visits", type=lambda text: [int(number) for number in text.split(",")], metavar="N,N",
                        help="in the window, play only these visits of the round, counted from 1 or, when negative, "
                             "from the end (online, -1 is the account's)")
    arguments = parser.parse_args()
    # Ended from outside, the run unwinds as on a failure, so that the game and the server it started stop too.
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, lambda number, _: sys.exit(128 + number))
    if arguments.summarise:
        summarise(arguments.summarise)
    elif arguments.round_only and arguments.playtest:
        learn_only(arguments.playtest, arguments.size, arguments.server)
    elif arguments.program and arguments.playtest:
        run(arguments.program, arguments.playtest, arguments.minutes, arguments.size, arguments.keep,
            not arguments.no_vsync, arguments.server, arguments.visits)
    else:
        parser.error("name the game and the scripted player, or --summarise a file")


if __name__ == "__main__":
    main()
