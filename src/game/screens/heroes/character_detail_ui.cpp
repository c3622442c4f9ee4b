/*
 * Runs the hero detail page, for owned heroes and as a preview of others. The public ways of
 * opening it end in open(), which stores a pager, draws its current hero and returns the request's
 * future; turning a page goes through the same setArrows() and setCharacter(). Actions such as
 * levelling or advancing act on the pager's current hero and do not redraw it: the gallery's and
 * the accessories' registrations call setCharacterItem() with the new values. Hiding the page ends
 * a held level-up, closes the popups that depend on the hero and drops the update registrations.
 */
#include "game/screens/heroes/character_detail_ui.h"

#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/conditions/condition.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/exceptions.h"
#include "framework/feature/feature_unlock_controller.h"
#include "framework/tables/records/feature_info.h"
#include "framework/tables/records/feature_texts.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/accessories/accessory_controller.h"
#include "game/features/display/system_message.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/heroes/accessory_ui.h"
#include "game/screens/heroes/character_popups.h"
#include "game/screens/heroes/character_story_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/cost_buttons.h"
#include "game/screens/widgets/item_popups.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/skill_section.h"
#include "game/screens/widgets/stat_panels.h"
#include "game/screens/widgets/voice_button.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"
#include "ui/panels/close_popup.h"

namespace Kelvo::Marchfall::UI {

namespace {

constexpr const char* accessoryFeatureId = "Character_Accessory";

CharacterGalleryController& gallery() {
    return CharacterGalleryController::instance();
}

// Takes a LocalizationKey, so callers can pass a bare key such as "General_ComingSoon" and the
// text is looked up when the toast is shown.
void toast(const LocalizationKey& text) {
    SystemMessage::trigger(SystemMessage::Type::Toast, text.toString());
}

} // namespace

// levelUpButtonUpDown is added to levelUpButton, so levelUpButton must be declared before it in
// the class: members are initialized in the order of declaration, not in the order of this list.
CharacterDetailUI::CharacterDetailUI()
    : detailStat(add<StatInfoElement>("detailStat")), advanceButton(add<UpgradeCostButtonElement>("advanceButton")),
      levelUpButton(add<UpgradeCostButtonElement>("levelUpButton")),
      levelUpButtonUpDown(levelUpButton.add<ButtonUpDownElement>("")),
      accessoryButton(add<NotificationButtonElement>("accessoryButton")),
      storyButton(add<NotificationButtonElement>("storyButton")),
      voiceButton(add<CharacterVoiceButtonElement>("voiceButton")),
      skillSection(add<SkillSectionElement>("skillSection")) {
    detailButton.setLeftClick([this] {
        setDetailState(detailButton.currentState() == DetailState::Portrait ? DetailState::Detail
                                                                            : DetailState::Portrait);
    });
    // Set once for all heroes, as ending a hold needs no hero. The matching mouse-down is set per
    // hero, because a preview must not start one.
    levelUpButtonUpDown.setLeftMouseUp([this] { cancelLevelUpHold(); });
    potentialButton.setLeftClick([] { toast("General_ComingSoon"); });
    bonusStatsButton.setLeftClick([] { toast("General_ComingSoon"); });
    nextButton.setLeftClick([this] { turn(CharacterPager::Direction::Next); });
    previousButton.setLeftClick([this] { turn(CharacterPager::Direction::Previous); });
}

CharacterDetailUI::~CharacterDetailUI() = default;

Future<bool> CharacterDetailUI::inquire(const std::string& characterId) {
    return open(CharacterPager(characterId));
}

Future<bool> CharacterDetailUI::inspect(const std::string& characterId) {
    canvas.setCanvasState(CANVAS_STATE_INSPECT);
    return inquire(characterId);
}

Future<bool> CharacterDetailUI::inquireTooltip(const std::string& characterId) {
    canvas.setCanvasState(CANVAS_STATE_TOOLTIP);
    return inquire(characterId);
}

Future<bool> CharacterDetailUI::inspect(std::vector<std::string> characterList, int index,
                                        const std::string& characterId) {
    // Both parts must hold to fall back to the single hero: an empty list with index 0 still goes
    // to the pager below, together with the characterId.
    if (characterList.empty() && index < 0)
        return inspect(characterId);
    CharacterPager heroes("CharacterDetailUI", std::move(characterList), index, characterId);
    canvas.setCanvasState(CANVAS_STATE_INSPECT);
    return open(std::move(heroes));
}

// Does nothing unless a request is pending, so it can be called without knowing whether the page
// is open.
void CharacterDetailUI::abortIfShown() {
    if (hasPendingRequest())
        hideAndAbort();
}

// The handle is filled for as long as a hold runs, and cancelLevelUpHold() empties it, so no
// separate flag has to be kept in step.
bool CharacterDetailUI::isLevelUpHeld() const {
    return static_cast<bool>(levelUpLongPressCancelAction);
}

// The pager is stored first because setArrows() and setCharacter() read the hero from it. The
// request starts last, when the content is already in place.
Future<bool> CharacterDetailUI::open(CharacterPager heroes) {
    pager = std::move(heroes);
    setArrows();
    setCharacter();
    return enquire();
}

// Serves the page's own arrows and, through onNextClick and onPreviousClick, those of the
// accessory popup, which loads the hero whose id is returned. The reference leads into the pager,
// so a caller that keeps the id past the next turn must copy it.
const std::string& CharacterDetailUI::turn(CharacterPager::Direction direction) {
    pager.turn(direction);
    setArrows();
    setCharacter();
    return pager.current();
}

void CharacterDetailUI::setArrows() {
    const bool canTurn = pager.canTurn();
    nextButton.setEnabled(canTurn);
    previousButton.setEnabled(canTurn);
    // Having pages and being able to turn are asked separately: the first decides whether the
    // popup gets turn functions, the second whether this page's own arrows show.
    if (pager.hasPages()) {
        onNextClick = [this] { return turn(CharacterPager::Direction::Next); };
        onPreviousClick = [this] { return turn(CharacterPager::Direction::Previous); };
        AccessoryUI::instance().updateArrowButtons(onNextClick, onPreviousClick);
    } else {
        // A hero alone must not lend the accessory popup the arrows of an earlier list.
        onNextClick = nullptr;
        onPreviousClick = nullptr;
    }
}

// Draws the pager's current hero. The old registrations go first, since an update of the hero
// shown before would otherwise draw over the new one.
void CharacterDetailUI::setCharacter() {
    characterUpdateReg = {};
    characterStoryReg = {};
    accessoryReg = {};
    // levelUp() acts on whatever hero the pager is on, so a hold that outlived a turn would go on
    // levelling the next hero.
    cancelLevelUpHold();

    const std::string characterId = pager.current();
    // A hero missing from the gallery is not owned and gets the preview, which has no
    // registrations to follow.
    if (const CharacterItemPtr hero = gallery().tryGetCharacter(characterId)) {
        characterUpdateReg = gallery().characterMap()->monitorNewValue(
            characterId, [this](const CharacterItemPtr& updated) { setCharacterItem(*updated); });
        // Accessories change the hero's stats without changing the hero's own item, so they need
        // their own registration. The hero is looked up again at each change, because the one
        // found above may be out of date by then.
        accessoryReg = AccessoryController::instance()
                           .getCharacterAccessoryModifiers(characterId)
                           ->onAnyChange([this, characterId] {
                               if (const CharacterItemPtr current = gallery().tryGetCharacter(characterId))
                                   setCharacterItem(*current);
                           });
        setCharacterItem(*hero);
    } else {
        setCharacterPreview(characterId);
    }

    storyButton.setLeftClick([this] { openStory(); });
    setAccessoryButton(characterId);
}

// Runs at each update of the hero as well as on opening, so everything here must bear being set
// repeatedly.
void CharacterDetailUI::setCharacterItem(const CharacterItem& hero) {
    state.setCurrentState(State::Normal);
    setCommon(hero.characterInfo(), hero.levelRecord, hero.starLevelRecord, true);
    setLevelUpButton(hero);
    setAdvanceButton(hero);

    // The popup tells what the reset would cost, even when the player cannot pay it yet.
    const Quote reset = gallery().quoteResetCharacterLevel(hero.templateId());
    resetButton.setInteractable(reset.isAllowed() || reset.lacksOnlyCosts());
    resetButton.setLeftClick([this] { askToResetLevel(); });

    const std::string characterId = hero.templateId();
    // The badge counts 1 while the story's reward is unclaimed and 0 afterwards. The registration
    // below keeps it right while the page stays on this hero, and assigning it replaces the one
    // from the previous redraw, so they do not pile up.
    storyButton.setNotification(gallery().isStoryClaimed(characterId) ? 0 : 1);
    characterStoryReg = gallery().registerOnStoryClaimed(
        characterId, [this](bool claimed) { storyButton.setNotification(claimed ? 0 : 1); });
}

// Shows a hero that the player does not own, with level records built from the tables alone and no
// saved progress. The id must have a CharacterInfo row.
void CharacterDetailUI::setCharacterPreview(const std::string& characterId) {
    const CharacterInfo& info = CharacterInfo::manager().at(characterId);
    state.setCurrentState(State::Preview);
    setCommon(info, LevelRecord(info.levelTable), LevelRecord(info.starLevelTable), false);
    // The buttons are shared by all heroes, so the clicks left by an owned hero are removed here;
    // they would otherwise act on the previewed one.
    levelUpButton.setLeftClick({});
    levelUpButtonUpDown.setLeftMouseDown({});
    advanceButton.setLeftClick({});
    resetButton.setLeftClick({});
    storyButton.setNotification(0);
}

// Draws what owned and previewed heroes have in common. isOwned matters only for the stats, where
// it lets accessory bonuses in.
void CharacterDetailUI::setCommon(const CharacterInfo& info, const LevelRecord& levelRecord,
                                  const LevelRecord& starLevelRecord, bool isOwned) {
    const int level = levelRecord.level();
    const int starNumber = starLevelRecord.level();
    nameReg = localizeProperty(*this, displayNameLabel, info.texts->displayName);

    type.setCurrentState(info.type);
    // A hero without a squad count is shown as 1. One with 3 units at the present star and 5 at
    // the top star gets current 3 and max 5.
    type.setProperty("current", std::int64_t{CharacterHelper::tryGetSquadUnitCount(info, starNumber).value_or(1)});
    type.setProperty("max",
                     std::int64_t{CharacterHelper::tryGetSquadUnitCount(info, starLevelRecord.maxLevel()).value_or(1)});

    // Each redraw makes a new sprite and hands it to the portrait slot along with the template
    // path, so no reference to an earlier picture should be kept.
    auto picture = std::make_shared<SpriteElement>();
    picture->setSpriteName(info.portraitPath);
    portrait.set(info.portraitTemplatePath, std::move(picture));
    rarity.setCurrentState(info.rarity);
    characterClass.setCurrentState(info.class_);
    model.setModel(info.modelPath);
    star.setCurrentState(starNumber);

    setProperty(combatPowerLabel, CharacterHelper::calculateCombatPower(info, level, starNumber, true).toString());
    setProperty(levelLabel, std::to_string(level));
    setProperty(maxLevelLabel, std::to_string(levelRecord.maxLevel()));

    skillSection.setCharacter(info, starNumber);

    if (const AffiliationInfo* group = AffiliationInfo::manager().tryGetValue(info.affiliationId)) {
        affiliation.setSpriteName(group->iconName);
        affiliationNameReg = localizeProperty(affiliation, displayNameLabel, group->displayName);
        background.setSpriteName(group->backgroundPath);
    }

    AccessoryController& accessories = AccessoryController::instance();
    // Modifiers are gathered only for an owned hero with at least one accessory; all others take
    // the plain base stats for the same level and star.
    if (isOwned && accessories.isCharacterOwnAnyAccessory(info.characterId)) {
        const std::vector<Dungeon::GlobalModifierPtr> modifiers =
            accessories.getCharacterAccessoryModifiers(info.characterId)->toVector();
        detailStat.setStat(*CharacterHelper::getBaseStatComponent(info, level, starNumber, modifiers));
    } else {
        detailStat.setStat(CharacterHelper::getBaseStat(info, level, starNumber));
    }

    voiceButton.setCharacterGreetings(info);
}

// Since each update of the hero comes through here, a hold ends by itself at the first level for
// which showLevelUpCost() returns false.
void CharacterDetailUI::setLevelUpButton(const CharacterItem& hero) {
    if (!showLevelUpCost(levelUpButton, levelUpButtonUpDown, hero)) {
        cancelLevelUpHold();
        return;
    }
    // A tap gives one level through the click, while a press starts the hold, whose repeats call
    // the same levelUp().
    levelUpButton.setLeftClick([this] { levelUp(); });
    levelUpButtonUpDown.setLeftMouseDown([this] { startLevelUpHold(); });
}

void CharacterDetailUI::setAdvanceButton(const CharacterItem& hero) {
    if (showAdvanceCost(advanceButton, hero))
        advanceButton.setLeftClick([this] { advance(); });
}

void CharacterDetailUI::setAccessoryButton(const std::string& characterId) {
    // The method subscribes itself to the conditions, so the earlier subscriptions are dropped
    // first; otherwise each change would add another set and run this several times.
    accessoryConditionRegs.unregister();
    accessoryConditionRegs = {};
    FeatureUnlockController& features = FeatureUnlockController::instance();
    if (!features.isUnlocked(accessoryFeatureId)) {
        // A locked feature has conditions; the button is set again as any of them changes.
        for (const ConditionPtr& condition : *features.getUnlockCondition(accessoryFeatureId))
            accessoryConditionRegs +=
                condition->onCompletionChanged().subscribe([this, characterId] { setAccessoryButton(characterId); });
        // While the feature is locked, a tap only shows its unlock message. Once the conditions
        // are met, the next run of this method puts the real click in its place.
        accessoryButton.setLeftClick([] {
            if (const FeatureUnlockInfo* feature = FeatureUnlockInfo::manager().tryGetValue(accessoryFeatureId))
                toast(feature->texts->displayMessage);
        });
        return;
    }
    accessoryButton.setLeftClick([this, characterId] {
        if (isHidden())
            return;
        // The turns are read at the tap, not when the button is set. setArrows() fills or clears
        // both together, so the popup has either two working arrows or none.
        if (onNextClick && onPreviousClick)
            AccessoryUI::instance().inquire(onNextClick, onPreviousClick, characterId);
        else
            AccessoryUI::instance().inquire(characterId);
    });
    accessoryButton.setNotificationPath(NotificationPath::getCharacterGalleryAccessoryPath(characterId));
}

// The animation is found by the text of the enum value, so renaming a DetailState value also needs
// an animation of the new name.
void CharacterDetailUI::setDetailState(DetailState detailState) {
    detailButton.setCurrentState(detailState);
    playAnimation(PropertyValue(detailState).toText());
}

void CharacterDetailUI::levelUp() {
    // Raises the hero by one level for each call, from a tap or from a hold's repeat. A refusal
    // ends the hold, or the same error would come up again at each interval.
    if (ErrorHandler::handleError(gallery().upgradeCharacterLevel(pager.current(), 1))) {
        cancelLevelUpHold();
        return;
    }
    particleSystem.emit();
    audio.play();
}

void CharacterDetailUI::startLevelUpHold() {
    // Ends an earlier hold first, so that two repeating tasks never level the hero at once.
    cancelLevelUpHold();
    // A press on the page as it fades out would start a hold whose release never comes, levelling the hero unseen.
    if (isHidden())
        return;
    // The first level comes after levelUpHoldDelay and the others at levelUpHoldInterval, in
    // unscaled time, so the game's speed does not change the pace. The task lives only as long as
    // the handle stored here.
    levelUpLongPressCancelAction = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addRepeatingTask(
        levelUpHoldDelay, levelUpHoldInterval, [this] { levelUp(); }));
}

// Emptying the handle is what cancels the task, by way of cancelWhenDropped(). With no hold
// running it does nothing, so callers need not check.
void CharacterDetailUI::cancelLevelUpHold() {
    levelUpLongPressCancelAction = {};
}

void CharacterDetailUI::advance() {
    if (isHidden())
        return;
    const std::string characterId = pager.current();
    // Taken before the advance, because the result popup compares the old star with the new one.
    // If an advance changed this item in place, both sides would show the same star.
    const CharacterItemPtr before = gallery().tryGetCharacter(characterId);
    if (!before) {
        ErrorHandler::handleError(SanityCheckException::create("CHARACTER_NOT_OWNED")).onFailure([] {});
        return;
    }
    if (ErrorHandler::handleError(gallery().advanceCharacterStar(characterId)))
        return;
    if (const CharacterItemPtr after = gallery().tryGetCharacter(characterId))
        CharacterAdvanceResultUI::instance().inquire(*after, *before);
    else
        LogUtil::logError("Character not Found: " + characterId);
}

void CharacterDetailUI::askToResetLevel() {
    if (isHidden())
        return;
    const std::string characterId = pager.current();
    const CharacterItemPtr hero = gallery().tryGetCharacter(characterId);
    if (!hero) {
        ErrorHandler::handleError(SanityCheckException::create("CHARACTER_NOT_OWNED")).onFailure([] {});
        return;
    }
    // The answer comes later, when the pager may be on another hero, so the callback carries the
    // id that the question was asked about and does not read the pager.
    CharacterResetLevelUI::instance()
        .inquire(characterId)
        .onSuccess([characterId](bool confirmed) {
            if (!confirmed)
                return;
            const Validation<RewardData> refund = gallery().resetCharacterLevel(characterId);
            // value() below may be read only once the error has been ruled out.
            if (ErrorHandler::handleError(refund))
                return;
            // The notice gets its canvas state before showNotice() brings it up.
            RewardNoticeUI::instance().setCanvasState("CharacterDetailUI");
            RewardDispatcher::showNotice(refund.value());
        })
        .onFailure([] {}); // closed by the back key
}

void CharacterDetailUI::openStory() {
    if (isHidden())
        return;
    // Resets the hero's greeting before the story opens, as _hidePanel() does when the page
    // closes.
    voiceButton.resetGreeting();
    // A hero shown beside a list that does not hold it has a story of its own, without the list's arrows.
    const std::vector<std::string>& list = pager.characterList();
    if (list.empty() || !pager.isFromList())
        CharacterStoryUI::instance().inquire(pager.current());
    else
        CharacterStoryUI::instance().inquire(list, pager.position(), pager.current());
}

void CharacterDetailUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    TutorialEventManager::instance().triggerEvent("CharacterDetail");
    AsyncRequestAnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    // The frame's back button then closes this page, not the screen under it.
    if (HomeMenuUI::hasInstance() && !std::exchange(isBackRegistered, true))
        HomeMenuUI::instance().registerBackButton(*this);
    // Each opening starts on the portrait, whatever the last one was left on. setDetailState()
    // starts the animation, and skipAnimation() follows at once with the same name so that the
    // page does not open with the switch playing.
    setDetailState(DetailState::Portrait);
    skipAnimation(PropertyValue(DetailState::Portrait).toText());
    detailStat.scrollToTop();
}

void CharacterDetailUI::_hidePanel() {
    // The popups that this page opened act on the hero it shows, and go with it: they would stay over the screen
    // behind, the gear's arrows turning a page that is gone and a reset answered for a hero no longer in sight. What
    // tells of what the player just got (an advance's new star, a story's reward) stays until the player has seen it.
    closePopupIfUp<CharacterResetLevelUI>();
    closePopupIfUp<AccessoryUI>();
    closePopupIfUp<CharacterStoryUI>();
    closePopupIfOver<InformationUI>(*this); // a skill's hint
    // Undoes the registration from onPanelShown() and clears the flag, so the next showing can
    // register again; a page that never registered leaves the menu alone.
    if (HomeMenuUI::hasInstance() && std::exchange(isBackRegistered, false))
        HomeMenuUI::instance().unregisterBackButton(*this);
    cancelLevelUpHold(); // no release comes once the page has gone
    skillSection.clearSelection();
    skillSection.setEnabled(false);
    voiceButton.resetGreeting();
    AsyncRequestAnimatedPopupPanelElement::_hidePanel();
    // Stops updates from redrawing a page that is out of sight. setCharacter() registers again at
    // the next opening.
    characterUpdateReg = {};
    accessoryReg = {};
}

ZU_SINGLETON_ACCESSORS(CharacterDetailUI)

} // namespace Kelvo::Marchfall::UI
