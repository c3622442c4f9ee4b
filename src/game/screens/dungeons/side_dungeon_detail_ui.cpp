/*
 * Fills one screen from a dungeon record and one of its levels. setDungeon picks the highest
 * unlocked level and hands it to setLevel, then sets up the formation pages, the notification path
 * and the favoured heroes. The level arrows call setLevel directly, so it leaves formation and
 * heroes alone. The currencies of the costs are watched, and a change works out the enter and
 * clear buttons again. Several click handlers hold references or pointers to dungeon and mission
 * records, which must therefore outlive them. hidePanel drops the registrations made while the
 * screen was up.
 */
#include "game/screens/dungeons/side_dungeon_detail_ui.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/numbers/number_display.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/strings.h"
#include "core/values/pair.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/error_handler.h"
#include "framework/formation/formation_controller.h"
#include "framework/mission/mission_controller.h"
#include "framework/options/options_controller.h"
#include "framework/panels/loading_ui.h"
#include "framework/tables/records/mission_info.h"
#include "game/battle/combat/bonus_effects.h"
#include "game/battle/world/side_dungeon_util.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/dungeons/side_dungeon_levels.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/battle_texts.h"
#include "game/info/enemy_info.h"
#include "game/info/formation_info.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/info/stage_info.h"
#include "game/screens/dungeons/dungeon_list.h"
#include "game/screens/dungeons/first_clear_reward_ui.h"
#include "game/screens/dungeons/side_dungeon_popups.h"
#include "game/screens/formation/formation_state.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/widgets/item_lists.h"
#include "game/stats/global_modifier.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

// ---- Rows ----

SideDungeonDetailUI::CharacterElement::CharacterElement(const CharacterItemPtr& hero) {
    // setFormation passes null for a blank id, for a hero it cannot find and for the places that
    // pad the page, so the other branch serves all three.
    if (hero) {
        setCurrentState(ActiveInactiveState::active);
        character.setCharacter(*hero);
        character.setEnabled(true);
    } else {
        // The hero element is switched off along with the state, because no hero has been set on
        // it.
        setCurrentState(ActiveInactiveState::inactive);
        character.setEnabled(false);
    }
}

// The percentage arrives already multiplied by 100, so 25 is written as 25%.
SideDungeonDetailUI::CharacterRewardMultiplierElement::CharacterRewardMultiplierElement(const CharacterItem& hero,
                                                                                        float percentage) {
    CharacterItemElement::setCharacter(hero);
    setProperty(percentageLabel, formatText("{0}%", percentage));
}

// A hero that is not owned is drawn from the table record, and the label is emptied so that no
// share is claimed for it.
SideDungeonDetailUI::CharacterRewardMultiplierElement::CharacterRewardMultiplierElement(const CharacterInfo& info) {
    setCharacter(info);
    setProperty(percentageLabel, std::string());
}

// ---- The screen ----

SideDungeonDetailUI::SideDungeonDetailUI() {
    pageBlocker.setEnabled(false);
    // A click on the blocker only ends the selection; the end callback below is what switches the
    // blocker off again. Code that ends the selection elsewhere thus need not know about the
    // blocker.
    pageBlocker.setLeftClick([this] { pageSelection.endSelection(); });
    pageSelection.setOnStartSelection([this] { pageBlocker.setEnabled(true); });
    pageSelection.setOnEndSelection([this] { pageBlocker.setEnabled(false); });
}

void SideDungeonDetailUI::initializeCallback(std::function<void(const StateParamPtr&)> callback) {
    onChangeDungeonParamCallback = std::move(callback);
}

// A parameter of another type, or none, leaves the content of the last showing in place. The
// exchange keeps the back button to a single registration when the panel is shown again without
// having been hidden.
void SideDungeonDetailUI::onPanelShown(const StateParamPtr& param, int prevState) {
    UIPanelElement::onPanelShown(param, prevState);
    if (const auto shown = std::dynamic_pointer_cast<const Param>(param))
        setDungeon(*shown);
    if (!std::exchange(backButtonRegistered, true))
        HomeMenuUI::instance().registerBackButton(*this);
}

// The flag is set in onPanelShown, so a repeated call, or one before the first showing, does not
// unregister the back button a second time.
void SideDungeonDetailUI::hidePanel() {
    // Entering a level hides the screen before its state is left, which hides it again.
    if (std::exchange(backButtonRegistered, false))
        HomeMenuUI::instance().unregisterBackButton(*this);
    bossSkill.clearSelection();
    characterList.release();
    UIPanelElement::hidePanel();
    // From here on a change of currency no longer reaches setEnterButton and setClearButton, so it
    // cannot arm the buttons of a hidden screen.
    costsRegs.unregister();
    pageSelection.endSelection();
    watchAdButton.unsetAdvertisement();
    // The group is empty until setDungeon has run. It is kept after hiding, so ChallengeUI is
    // given the group of the dungeon shown last.
    if (!dungeonGroup.empty())
        ChallengeUI::instance().selectDungeonType(dungeonGroup);
}

// Needs a parameter that is not null. The page selection ends first, as it belongs to the dungeon
// being left, and the callback comes last, when the screen has already taken over the new one.
void SideDungeonDetailUI::onChangeDungeon(const std::shared_ptr<Param>& param) {
    pageSelection.endSelection();
    setDungeon(*param);
    // The copy keeps the function alive while it runs, even if it replaces the callback through
    // initializeCallback.
    if (const auto callback = onChangeDungeonParamCallback)
        callback(param);
}

void SideDungeonDetailUI::setDungeon(const Param& param) {
    const SideDungeonInfo& dungeon = *param.info;
    dungeonIdState.setCurrentState(dungeon.dungeonId);
    // Has to be set before setLevel: without a level that calls hidePanel, which passes this group
    // on.
    dungeonGroup = dungeon.dungeonGroup;
    const MissionInfo* highest = SideDungeonLevels::getHighestUnlockedStage(dungeon.worldId);
    // With no unlocked stage this still runs, with null and 0, because setLevel is what logs the
    // case and hides the panel. The return below then skips the rest.
    setLevel(dungeon, highest, highest ? highest->stage : 0);
    if (!highest)
        return;
    setNextDungeonButtons(param.infos, param.index);

    const int pages = FormationController::instance().getUnlockedFormationPage(dungeon.formationKey);
    pageSelection.initPages(pages);
    // The index is copied because `param` may be gone by the time a page is chosen. setFormation
    // takes no page argument and reads it from the preferences, so the choice is stored before the
    // call.
    pageSelection.setOnPageChanged([this, &dungeon, index = param.index](int page) {
        OptionsController::instance().setPreference(dungeon.formationPreferenceKey(), page);
        setFormation(dungeon.dungeonId, dungeon.formationKey, index);
    });
    setFormation(dungeon.dungeonId, dungeon.formationKey, param.index);
    adNotification.setNotificationPath(
        NotificationPath::getTempSideDungeonAdNotificationPath(dungeon.dungeonGroup, dungeon.dungeonId));
    setRewardMultiplierList(dungeon);
}

// `highest` is the upper limit for browsing and passes unchanged from level to level; only `shown`
// moves.
void SideDungeonDetailUI::setLevel(const SideDungeonInfo& dungeon, const MissionInfo* shown, int highest) {
    // The previous level's watchers go first, or they would pile up with each step of the arrows
    // and keep reacting to costs no longer shown.
    costsRegs.unregister();
    watchAdButton.unsetAdvertisement();
    // Set before setCosts, whose watchers read this field instead of a captured level. It also
    // takes a null, and shownMission then returns null.
    mission = shown;
    if (!shown) {
        LogUtil::logError("LEVEL DOES NOT EXIST " + dungeon.dungeonId);
        return hidePanel();
    }
    const SideDungeonLevels::LevelView level = SideDungeonLevels::viewLevel(*shown, highest);
    monsterIcon_bg.setSpriteName(dungeon.monsterBackgroundImage);
    setProperty(titleLabel, dungeon.texts->name.toStringOrEmpty());
    setProperty(levelLabel, static_cast<std::int32_t>(shown->stage));
    setBoss(level);
    setBonus(level);
    setCosts(*shown, dungeon);
    setRewardButton(dungeon.achievementCategory, dungeon.dungeonGroup, dungeon.dungeonId, highest);

    std::vector<std::shared_ptr<ButtonElement>> rewards;
    for (const GameItemPtr& item : GameItemFactory::decodeList(shown->rewards))
        rewards.push_back(GameElementExtension::createGameElement(item));
    rewardList.setSequence(std::move(rewards));
    setLevelButtons(dungeon, level, highest);
}

// Missing values are blanked instead of skipped, because the elements may still hold the previous
// level's boss: no enemy gives an empty name and model, and no power gives 0.
void SideDungeonDetailUI::setBoss(const SideDungeonLevels::LevelView& level) {
    const EnemyInfo* enemy = level.boss;
    setProperty(monsterNameLabel, enemy ? enemy->texts->displayName.toStringOrEmpty() : std::string());
    setProperty(monsterPowerLabel, level.bossPower ? toDisplayString(*level.bossPower) : "0");
    model.setModel(enemy ? enemy->uiModelPath : std::string());
    // The row goes away for a boss none of whose skills has a text to show.
    bossSkill.setEnabled(level.showsBossSkills);
    if (enemy && level.showsBossSkills) {
        bossSkill.setCharacter(*enemy);
        // A row scrolled along for the previous boss starts from its left end again.
        bossSkill.scrollToLeft();
    }
}

// The icon needs only the effect, but the text also needs the stage, whose modifier and effect
// lists supply its numbers. An effect without a stage therefore shows its icon with an empty text.
void SideDungeonDetailUI::setBonus(const SideDungeonLevels::LevelView& level) {
    const SideDungeonBonusEffectInfo* effect = level.bonus;
    effectIcon.setSpriteName(effect ? effect->iconName : std::string());
    effectIcon.setEnabled(effect != nullptr);
    if (effect && level.stage)
        setBonusEffectDescription(*effect, level.stage->bonusModifiers, level.stage->bonusEffects);
    else
        setProperty(effectDescriptionLabel, std::string());
}

void SideDungeonDetailUI::setCosts(const MissionInfo& shown, const SideDungeonInfo& dungeon) {
    std::vector<std::shared_ptr<DungeonCostElement>> lines;
    for (const StackableItemPtr& cost : CostHelper::asStackableCosts(shown.costs)) {
        if (auto line = createCostElement(cost))
            lines.push_back(std::move(line));
        // A cost is watched even if it got no line above, since it still counts for entry. The
        // watcher looks up `mission` at the time of the change, and setLevel drops it before
        // another level is drawn.
        costsRegs += InventoryController::instance().currencyMap()->monitor(cost->templateId(), [this, &dungeon] {
            if (!mission)
                return;
            setEnterButton(*mission, dungeon);
            setClearButton(*mission, dungeon);
        });
    }
    costList.setSequence(std::move(lines));
    setEnterButton(shown, dungeon);
    setClearButton(shown, dungeon);
}

// A null neighbour marks the end of the range, and its button loses both handler and
// interactivity. Otherwise a click runs setLevel for the neighbour, which comes back here and arms
// both arrows afresh around the new level.
void SideDungeonDetailUI::setLevelButtons(const SideDungeonInfo& dungeon, const SideDungeonLevels::LevelView& level,
                                          int highest) {
    for (const auto& step : {std::pair(&previousButton, level.previous), std::pair(&nextButton, level.next)}) {
        const MissionInfo* other = step.second;
        step.first->setInteractable(other != nullptr);
        step.first->setLeftClick({});
        if (other)
            step.first->setLeftClick([this, &dungeon, other, highest] { setLevel(dungeon, other, highest); });
    }
}

// Null stands for a cost that has no line, and setCosts leaves it out of the list.
std::shared_ptr<DungeonCostElement> SideDungeonDetailUI::createCostElement(const StackableItemPtr& cost) {
    if (cost->itemType() != ItemTypes::Currency)
        return nullptr;
    return std::make_shared<DungeonCostElement>(ICurrencyItem::create(cost->templateId(), 0), "", "", "", "");
}

// Chooses between three cases. An allowed entry arms the enter button and locks the video; an
// entry short of nothing but costs turns to the video; one refused for any other reason keeps the
// enter state with neither button usable. As a change of currency runs this again, each branch
// also undoes what another may have set before.
void SideDungeonDetailUI::setEnterButton(const MissionInfo& shown, const SideDungeonInfo& dungeon) {
    const Quote entry = SideDungeonLevels::quoteEntry(shown);
    if (entry.isAllowed()) {
        enterButton.setInteractable(true);
        enterButton.setLeftClick([this, &shown, &dungeon] {
            SideDungeonUtil::enterDungeon(shown, dungeon);
            hidePanel();
        });
        watchAdButton.setLeftClick({});
        watchAdButton.setLocked();
        enterButtonState.setCurrentState(State::enter);
        return;
    }
    enterButton.setInteractable(false);
    enterButton.setLeftClick({});
    if (!entry.lacksOnlyCosts()) {
        // A video brings keys, which would not open this level.
        watchAdButton.setLeftClick({});
        watchAdButton.setLocked();
        return enterButtonState.setCurrentState(State::enter);
    }
    setAdvertisement(dungeon);
    enterButtonState.setCurrentState(State::ad);
}

void SideDungeonDetailUI::setAdvertisement(const SideDungeonInfo& info) {
    const DungeonVideoQuote video = AdvertisementController::instance().quoteDungeonVideo(info);
    // Without videos left the button is locked, but the count at the end is still written, for
    // example 0/3.
    if (video.remaining == 0) {
        watchAdButton.setLeftClick({});
        watchAdButton.setLocked();
    } else {
        // The button follows the video's own condition.
        watchAdButton.setAdvertisement(info.advertisementId);
        // The handler carries its own copy of the record. The failure has already gone through
        // ErrorHandler, so the last handler is empty. The advertisement is unset as soon as the
        // video has been requested, without waiting for its result; a watched currency that
        // changes afterwards leads back to setEnterButton.
        watchAdButton.setLeftClick([this, dungeon = info] {
            showMiniLoadingWhileWaiting(
                ErrorHandler::handleFailure(AdvertisementController::instance().showAdvertisement(dungeon)))
                .onFailure([] {});
            watchAdButton.unsetAdvertisement();
        });
    }
    watchAdButton.setProperty(amountLabel, formatText("{0}/{1}", video.remaining, video.limit));
}

// The sweep is quoted for the world, not for the level on display, and the quote brings its own
// mission. Browsing to another level therefore does not change which one is swept.
void SideDungeonDetailUI::setClearButton(const MissionInfo& shown, const SideDungeonInfo& dungeon) {
    const SideDungeonLevels::SweepQuote sweep = SideDungeonLevels::quoteSweep(shown.worldId);
    if (sweep.isAllowed()) {
        clearButton.setInteractable(true);
        clearButton.setLeftClick(
            [&dungeon, cleared = sweep.mission] { SideDungeonSweepUI::instance().enquire(&dungeon, cleared); });
        return;
    }
    clearButton.setInteractable(false);
    clearButton.setLeftClick({});
}

void SideDungeonDetailUI::setRewardButton(const std::string& category, const std::string& group,
                                          const std::string& dungeonId, int highest) {
    rewardNotification.setNotificationPath(
        NotificationPath::getTempSideDungeonRewardNotificationPath(group, dungeonId));
    rewardButton.setInteractable(true);
    // The strings are copied because the caller's references need not last until the click. The
    // category itself is looked up at the click, so the popup gets the entry as it is then.
    rewardButton.setLeftClick([category, group, dungeonId, highest] {
        SideDungeonFirstClearRewardUI::instance().inquire(AchievementController::instance().categories()->at(category),
                                                          category, group, dungeonId, highest);
    });
}

// The arrows go round in a circle: with three dungeons, index 2 leads on to 0 and back to 1, and
// index 0 leads back to 2. With fewer than two there is nowhere to go, so both are disabled and
// their handlers are left as they are.
void SideDungeonDetailUI::setNextDungeonButtons(const std::vector<const SideDungeonInfo*>& infos, int index) {
    const int count = static_cast<int>(infos.size());
    const bool several = count >= 2;
    nextDungeonButton.setEnabled(several);
    previousDungeonButton.setEnabled(several);
    if (!several)
        return;
    // The list is copied into the handlers, since a click builds a new Param from it long after
    // the reference passed in may have ended.
    const auto goTo = [this, infos](int other) { onChangeDungeon(std::make_shared<Param>(infos, other)); };
    nextDungeonButton.setLeftClick([goTo, next = index + 1 < count ? index + 1 : 0] { goTo(next); });
    previousDungeonButton.setLeftClick([goTo, previous = index > 0 ? index - 1 : count - 1] { goTo(previous); });
}

void SideDungeonDetailUI::setFormation(const std::string& dungeonId, const std::string& formationKey, int index) {
    characterList.release();
    const int unlocked = FormationController::instance().getUnlockedFormationPage(formationKey);
    // The default page follows the dungeon's place in its group: index 2 asks for page 3. The min
    // cuts that to the unlocked pages, so with two unlocked it becomes 2. The max is applied last,
    // so that page 1 results even when none is unlocked.
    const int page = std::max(1, std::min(OptionsController::instance().getPreferenceInt(
                                              "PREFERENCE_FORMATION_SELECTION-" + dungeonId, index + 1),
                                          unlocked));
    pageSelection.setPage(page);

    std::vector<std::shared_ptr<CharacterElement>> slots;
    BigInt power;
    // A page without a saved entry is no error: no hero adds to the power, and the slots come from
    // the padding below.
    const auto saved = FormationController::instance().getFormationGroup(formationKey)->tryGetValue(page);
    if (saved) {
        for (const std::string& id : saved->characters) {
            const CharacterItemPtr hero =
                isBlank(id) ? nullptr : CharacterGalleryController::instance().tryGetCharacter(id);
            if (hero)
                power += CharacterHelper::calculateCombatPower(*hero, false);
            // An empty place is added like a hero, so that the heroes after it keep their
            // positions on the page.
            slots.push_back(std::make_shared<CharacterElement>(hero));
        }
    }
    if (const FormationSizeInfo* size = FormationSizeInfo::manager().get(formationKey)) {
        // Pads but does not cut: a formation of 2 by 3 with four saved ids gets two empty slots,
        // while a longer saved list stays as long as it is.
        while (std::ssize(slots) < static_cast<std::ptrdiff_t>(size->row) * size->column)
            slots.push_back(std::make_shared<CharacterElement>(nullptr));
    }
    characterList.setSequence(std::move(slots));
    pageSelection.setProperty(teamLabel, static_cast<std::int32_t>(page));
    setProperty(powerLabel, toDisplayString(power));
    // Renewed with every call, so the formation screen opens on the page now shown. The captures
    // are copies, as the arguments end with this call.
    formationButton.setLeftClick([formationKey, page, dungeonId] {
        FormationState::goToFormation(formationKey, page, true, "PREFERENCE_FORMATION_SELECTION-" + dungeonId, false);
    });
}

void SideDungeonDetailUI::setRewardMultiplierList(const SideDungeonInfo& dungeon) {
    if (dungeon.dungeonRewardMultipliers.empty()) {
        // The heroes of the dungeon shown before are released too, not just hidden with their
        // block.
        multiplierCharacterList.release();
        return RewardMultipliers.setEnabled(false);
    }
    RewardMultipliers.setEnabled(true);
    std::vector<std::shared_ptr<CharacterRewardMultiplierElement>> heroes;
    float total = 0;
    for (const SideDungeonLevels::FavouredHero& hero : SideDungeonLevels::listFavouredHeroes(dungeon)) {
        // A hero that is not owned is listed but adds nothing to the total. Owned heroes at 0.25
        // and 0.5 make 25 + 50 = 75, however many others are listed.
        if (!hero.owned) {
            heroes.push_back(std::make_shared<CharacterRewardMultiplierElement>(*hero.character));
            continue;
        }
        // Shown as a share of a hundred: 0.25 raises the rewards by 25%.
        const float percentage = hero.rewardIncrease * 100;
        heroes.push_back(std::make_shared<CharacterRewardMultiplierElement>(*hero.owned, percentage));
        total += percentage;
    }
    multiplierCharacterList.setSequence(std::move(heroes));
    RewardMultipliers.setProperty(totalMultiplierLabel, formatText("{0}%", total));
}

// The arguments are numbered across both lists, modifiers first: two modifiers and one effect
// become {0}, {1} and {2}. A failed lookup is logged and still adds an empty argument, because
// leaving it out would move each later value to the wrong placeholder.
void SideDungeonDetailUI::setBonusEffectDescription(const SideDungeonBonusEffectInfo& effect,
                                                    const std::vector<StringPair>& modifiers,
                                                    const std::vector<std::string>& effects) {
    std::vector<FormatArg> args;
    for (std::size_t index = 0; index < modifiers.size(); ++index) {
        if (const auto action = GlobalModifier::tryGetAction(modifiers[index].key)) {
            args.emplace_back(action->skillValue);
        } else {
            LogUtil::logError(formatText("Failed to get action value: template: {0}, index: {1}, action: {2}",
                                         effect.effectId, index, modifiers[index].key));
            args.emplace_back(std::string());
        }
    }
    for (std::size_t index = 0; index < effects.size(); ++index) {
        if (const auto value = BonusEffectsHelper::tryGetEffectValue(effects[index])) {
            args.emplace_back(*value);
        } else {
            LogUtil::logError(formatText("Failed to get effect value: template: {0}, index: {1}, effect: {2}",
                                         effect.effectId, index, effects[index]));
            args.emplace_back(std::string());
        }
    }
    std::string text;
    // A description that does not fit its arguments may throw. The text then keeps its empty
    // value, and the rest of the level is still drawn.
    try {
        text = formatTextList(effect.description.toStringOrEmpty(), args);
    } catch (const std::exception& error) {
        LogUtil::logError(std::string("Bonus effect text of ") + effect.effectId + ": " + error.what());
    }
    setProperty(effectDescriptionLabel, text);
}

ZU_SINGLETON_ACCESSORS(SideDungeonDetailUI)

} // namespace Kelvo::Marchfall::UI
