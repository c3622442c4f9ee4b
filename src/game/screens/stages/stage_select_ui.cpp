/*
 * Drives the stage popup from one value, the page of the stage list. inquire fills the list and
 * the chapter dropdown for a chain of worlds and then sets the page; the chapter, highest and
 * favourite buttons also do no more than set a page. The list answers through the page callback,
 * which finds the stage at that position and calls setStage, and this refreshes the chapter,
 * enemies, selected button and confirm buttons together. The list must therefore be filled before
 * a page is set. Callbacks that stay subscribed to the profile, options, unlocks or language are
 * held as registrations in the element they update.
 */
#include "game/screens/stages/stage_select_ui.h"

#include "core/log.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/options/options_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "game/battle/enemies/enemy_stat.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/features/display/resolvers.h"
#include "game/features/display/system_message.h"
#include "game/features/stages/stage_util.h"
#include "game/info/battle_texts.h"
#include "game/screens/widgets/cell.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>
#include <iterator>

namespace Kelvo::Marchfall::UI {

namespace {

using Dungeon::StageUtil::isStageUnlocked;

constexpr const char* lockedMessage = "StageSelectUI_Button_Confirm_LockedMessage";
constexpr const char* noBookmarkMessage = "StageSelectUI_Button_GoToFavourite_NoBookmarkMessage";

void toast(const char* key) {
    SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey(key).toString());
}

const InfoList<StageInfo>& stagesOf(const std::string& worldId) {
    return StageInfo::manager().getInfosByWorld(worldId);
}

} // namespace

// The unlock flag is read once here and afterwards kept up by the unlock callback. Each button
// also watches the current stage, so when the battle moves, both the stage left behind and the one
// entered redraw themselves.
StageSelectUI::StageSelectionButtonElement::StageSelectionButtonElement(const StageInfo& stageInfo)
    : worldId(stageInfo.worldId), stage(stageInfo.stage) {
    setProperty("stage", stage);
    selectionIndicator.setEnabled(false);
    setProperty(BinderProperty::selectElement, false);
    unlocked = isStageUnlocked(worldId, stage);
    reg = Dungeon::StageUtil::registerOnStageUnlock(worldId, stage, [this](bool isUnlocked) {
        unlocked = isUnlocked;
        applyState();
    });
    currentReg = UserProfileController::instance().profile()->monitor(UserProfileController::UserDataKey::currentStage,
                                                                      [this] { applyState(); });
    applyState();
}

// Being current outranks the unlock flag, so the stage being played shows as current whatever that
// flag says.
void StageSelectUI::StageSelectionButtonElement::applyState() {
    const WorldStage current = UserProfileController::instance().currentStage();
    if (current.worldId == worldId && current.stage == stage)
        return setCurrentState(SelectionState::current);
    setCurrentState(unlocked ? SelectionState::unlocked : SelectionState::locked);
}

// Selection is kept apart from the state: a locked or current stage can be the selected one as
// well, and applyState leaves the indicator alone.
void StageSelectUI::StageSelectionButtonElement::setSelected(bool value) {
    selected = value;
    selectionIndicator.setEnabled(value);
    setProperty(BinderProperty::selectElement, value);
}

StageSelectUI::ChapterButtonElement::ChapterButtonElement(const WorldInfo& worldInfo) : worldId(worldInfo.worldId) {
    background.setSpriteName(worldInfo.banner);
    selectionIndicator.setEnabled(false);
    setProperty(BinderProperty::selectElement, false);
    const InfoList<StageInfo>& stages = stagesOf(worldId);
    // A world without stages has no first stage to read or to watch, so it shows the range 0 to 0
    // and stays inactive.
    if (stages.empty()) {
        setProperty(BinderProperty::min, std::int64_t{0});
        setProperty(BinderProperty::max, std::int64_t{0});
        setCurrentState(ActiveInactiveState::inactive);
    } else {
        // The range comes from the two ends of the list, which relies on its being sorted by
        // stage: stages 11 to 20 give min 11 and max 20. The first stage alone decides whether the
        // chapter is active.
        const StageInfo& first = *stages.front();
        setProperty(BinderProperty::min, static_cast<std::int64_t>(first.stage));
        setProperty(BinderProperty::max, static_cast<std::int64_t>(stages.back()->stage));
        setCurrentState(activeIf(isStageUnlocked(worldId, first.stage)));
        stageReg = Dungeon::StageUtil::registerOnStageUnlock(
            worldId, first.stage, [this](bool isUnlocked) { setCurrentState(activeIf(isUnlocked)); });
    }
    languageReg = localizeProperty(*this, displayNameLabel, worldInfo.texts->displayName);
}

void StageSelectUI::ChapterButtonElement::setSelected(bool value) {
    selected = value;
    selectionIndicator.setEnabled(value);
    setProperty(BinderProperty::selectElement, value);
}

// Starts from nothing for each chain: the lookup map, the selection and the sequence are all
// renewed, so no world of the former chain can still be found or picked.
void StageSelectUI::StageSelectionDropdownElement::initialize(const std::vector<const WorldInfo*>& infos) {
    _elements.clear();
    selectionToggler.clear();
    std::vector<Ptr> buttons;
    for (const WorldInfo* info : infos) {
        auto button = std::make_shared<ChapterButtonElement>(*info);
        ChapterButtonElement& self = *button;
        // Captures a plain reference to the button, since a shared_ptr to it inside its own
        // handler would keep it alive for good. The world is announced only if select returns
        // true, but the dropdown closes either way.
        button->setLeftClick([this, &self] {
            if (select(&self))
                dispatch(_onWorldChanged, self.worldId);
            endSelection();
        });
        // The map takes its copy before the pointer is moved into the sequence; the other way
        // round it would store null.
        _elements[info->worldId] = button;
        buttons.push_back(std::move(button));
    }
    setSequence(std::move(buttons));
}

// Follows the page instead of leading it. Were _onWorldChanged called here, swiping to stage 14 of
// a world with stages 11 to 20 would go through setWorld and throw the list back to 11. An id that
// is not in the dropdown changes nothing.
void StageSelectUI::StageSelectionDropdownElement::selectWorld(const std::string& worldId) {
    const auto found = _elements.find(worldId);
    if (found == _elements.end())
        return;
    if (selectionToggler.getCurrent() != found->second.get())
        select(found->second.get());
    setCurrentState(worldId);
    if (const WorldInfo* world = WorldInfo::manager().tryGetValue(worldId))
        languageReg = localizeProperty(*this, displayNameLabel, world->texts->displayName);
}

// Keeps a reference to the enemy's info and not a copy, so the info has to outlive the button.
StageSelectUI::EnemyButtonElement::EnemyButtonElement(const EnemyInfo& enemyInfo, bool isBoss) : enemyInfo(enemyInfo) {
    icon.setSpriteName(enemyInfo.iconName);
    bossIndicator.setEnabled(isBoss);
    selectionIndicator.setEnabled(false);
    setProperty(BinderProperty::selectElement, false);
    languageReg = localizeProperty(*this, displayNameLabel, enemyInfo.texts->displayName);
}

void StageSelectUI::EnemyButtonElement::setSelected(bool value) {
    selected = value;
    selectionIndicator.setEnabled(value);
    setProperty(BinderProperty::selectElement, value);
}

void StageSelectUI::EnemyStatElement::setEnemy(const StageInfo& stageInfo, const EnemyInfo& enemyInfo) {
    if (const EnemyStatInfo* stats = EnemyStatInfo::manager().tryGetValue(enemyInfo.enemyStatId))
        setStat(Dungeon::EnemyStat::get(stageInfo, *stats, enemyInfo.type));
    languageReg = localizeProperty(*this, displayNameLabel, enemyInfo.texts->displayName);
    // A plain monster gets an empty class name, which also wipes the name left by the enemy shown
    // before.
    setProperty(classNameLabel, enemyInfo.class_ == EnemyClass::Monster
                                    ? std::string()
                                    : LocalizationResolver::fromClass(enemyInfo.class_));
    enemyClass.setCurrentState(enemyInfo.class_);
    model.setModel(enemyInfo.uiModelPath);
    enemySkills.setCharacter(enemyInfo);
}

// Members are built in the order of their declaration, not of this list. enemyList has to stay
// declared before enemyStat, which is added to it, and stageSeq before stageMap, which is derived
// from it.
StageSelectUI::StageSelectUI()
    : closeButton(add<ButtonElement>("closeButton", [this] { hidePanel(); })),
      nextChapterButton(add<ButtonElement>("nextChapterButton")),
      previousChapterButton(add<ButtonElement>("previousChapterButton")),
      chapterSelection(add<StageSelectionDropdownElement>("chapterSelection")), background(add<SpriteElement>("")),
      favouriteButton(add<StateButtonElement<ActiveInactiveState>>("favouriteButton")),
      enemySeq(MutableSeq<std::shared_ptr<EnemyButtonElement>>::create()),
      enemyList(add<UISequence<EnemyButtonElement>>("enemyList")),
      enemyStat(enemyList.add<EnemyStatElement>("enemyStat")),
      goToFavouriteButton(add<StateButtonElement<ActiveInactiveState>>("goToFavouriteButton")),
      highestButton(add<StateButtonElement<ActiveInactiveState>>("highestButton")),
      confirmButton(add<StateButtonElement<ActiveInactiveLockState>>("confirmButton")),
      stageSeq(MutableSeq<std::shared_ptr<StageSelectionButtonElement>>::create()),
      stageList(add<UISequence<StageSelectionButtonElement>>("stageList")),
      stageMap(stageSeq->indexBy([](const std::shared_ptr<StageSelectionButtonElement>& button) {
          // Stages are numbered within a world's id, so the key needs both parts. The index is
          // derived from stageSeq, and setStages refills only the sequence.
          return StringIntPair{button->worldId, button->stage};
      })),
      stagePage(add<PageElement>("stageList")), raycastBlocker(add<ButtonElement>("raycastBlocker")) {
    enemyList.setSequence(SeqPtr<std::shared_ptr<EnemyButtonElement>>(enemySeq));
    stageList.setSequence(SeqPtr<std::shared_ptr<StageSelectionButtonElement>>(stageSeq));
    enemyStat.setEnabled(false);
    raycastBlocker.setEnabled(false);

    chapterSelection.setOnWorldChanged([this](const std::string& worldId) { setWorld(worldId); });
    chapterSelection.setOnStartSelection([this] { raycastBlocker.setEnabled(true); });
    chapterSelection.setOnEndSelection([this] { raycastBlocker.setEnabled(false); });
    // One blocker serves both the open dropdown and the enemy detail, so a tap on it closes
    // whichever is showing. Clearing the enemy selection keeps no enemy marked once its detail is
    // gone.
    raycastBlocker.setLeftClick([this] {
        raycastBlocker.setEnabled(false);
        enemyStat.setEnabled(false);
        enemySelector.clear();
        chapterSelection.endSelection();
    });
    highestButton.setCurrentState(ActiveInactiveState::active);
    highestButton.setLeftClick([this] {
        // Looked up at the tap, so progress made since the popup was built counts. Without a
        // latest stage the tap does nothing.
        if (const StageInfo* latest = Dungeon::StageUtil::getLatestStage())
            stagePage.setPage(latest->stage);
    });
    stagePage.setPageChangeCallback([this](int page) {
        // Pages count from 1 and the sequence from 0, so page 12 reads index 11. The check is
        // needed because a list pulled past its ends can report 0 or a page beyond the last.
        if (page >= 1 && page <= stageSeq->count()) {
            const auto& button = stageSeq->at(page - 1);
            setStage(button->worldId, button->stage);
        }
    });
    favouriteReg = OptionsController::instance().preferences()->monitor(OptionTypes::FAVOURITE_STAGE,
                                                                        [this] { updateGoToFavourite(); });
    // Sets the button up for the favourite already stored; the registration above takes care of
    // later changes.
    updateGoToFavourite();
}

StageSelectUI::~StageSelectUI() = default;

void StageSelectUI::inquire(const std::string& worldId, int stage) {
    const std::vector<const WorldInfo*> worlds = Dungeon::StageUtil::listPathWorlds(worldId);
    if (worlds.empty())
        return LogUtil::logError("Stage Select UI Inquiring world without starting world - worldId: " + worldId);
    // The first world stands for the whole chain. Opening another stage of the same chain keeps
    // the buttons and only turns the page.
    if (worlds.front()->worldId != currentStartingWorldId) {
        std::vector<const StageInfo*> stages;
        // Joins the stages in chain order, which is what makes the position match the stage
        // number: after a world of 10 stages, the third stage of the next one lands at index 12,
        // page 13.
        for (const WorldInfo* world : worlds)
            std::ranges::copy(stagesOf(world->worldId), std::back_inserter(stages));
        setStages(stages);
        chapterSelection.initialize(worlds);
        currentStartingWorldId = worlds.front()->worldId;
    }
    stagePage.setPage(stage);
    showPanel();
}

void StageSelectUI::setStages(const std::vector<const StageInfo*>& stageInfos) {
    std::vector<std::shared_ptr<StageSelectionButtonElement>> buttons;
    for (const StageInfo* info : stageInfos) {
        auto button = std::make_shared<StageSelectionButtonElement>(*info);
        StageSelectionButtonElement& self = *button;
        button->setLeftClick([this, &self] {
            if (stageSelector.select(self)) {
                // Scrolls the list and also updates the details right away, as the page is
                // reported only once the list has arrived. That report then runs setStage again
                // for the same stage.
                stagePage.setPage(self.stage);
                setStage(self.worldId, self.stage);
            }
        });
        buttons.push_back(std::move(button));
    }
    // Drops the selection before the buttons it may refer to are replaced.
    stageSelector.clear();
    stageSeq->replaceWith(std::move(buttons));
}

// Only turns the page to the world's first stage; the banner, enemies and buttons follow through
// the page callback. The empty check guards front(), which needs at least one stage.
void StageSelectUI::setWorld(const std::string& worldId) {
    const InfoList<StageInfo>& stages = stagesOf(worldId);
    if (stages.empty())
        return LogUtil::logError("World does not contain any stage: " + worldId);
    stagePage.setPage(stages.front()->stage);
}

// Both lookups come first, so an unknown stage is logged and leaves the popup as it was. The enemy
// detail and selection are put away before setEnemies replaces the buttons they belong to. It
// never sets the page, which keeps the page callback from going round in circles.
void StageSelectUI::setStage(const std::string& worldId, int stage) {
    const WorldInfo* world = WorldInfo::manager().tryGetValue(worldId);
    const StageInfo* stageInfo = StageInfo::manager().tryGetValue({worldId, stage});
    if (!world || !stageInfo)
        return LogUtil::logError("Stage Select UI has no stage " + worldId + "-" + std::to_string(stage));
    setChapter(*world);
    enemyStat.setEnabled(false);
    raycastBlocker.setEnabled(false);
    enemySelector.clear();
    setEnemies(*stageInfo);
    if (const auto button = stageMap->valueOr({worldId, stage}, nullptr))
        stageSelector.select(button);
    setConfirmButtons(worldId, stage);
}

// Needs a world with at least one stage, because it reads both ends of the list; setStage has
// already found a stage of this world.
void StageSelectUI::setChapter(const WorldInfo& world) {
    const InfoList<StageInfo>& stages = stagesOf(world.worldId);
    background.setSpriteName(world.banner);
    setProperty(BinderProperty::min, static_cast<std::int64_t>(stages.front()->stage));
    setProperty(BinderProperty::max, static_cast<std::int64_t>(stages.back()->stage));
    setProperty(displayNameLabel, world.texts->displayName.toStringOrEmpty());
    chapterSelection.selectWorld(world.worldId);

    // The stage before this world's first belongs to the previous world, but the button leads to
    // that world's first stage. With worlds 1 to 10, 11 to 20 and 21 to 30, the middle one finds
    // stage 10 and goes to page 1, while next goes straight to 21.
    const StageInfo* previous = Dungeon::StageUtil::tryGetPreviousStage(world.worldId, stages.front()->stage);
    previousChapterButton.setEnabled(previous != nullptr);
    // Empties the handler first, so that a chapter at the end of the chain does not keep the
    // target of the chapter shown before.
    previousChapterButton.setLeftClick({});
    if (previous) {
        const int first = stagesOf(previous->worldId).front()->stage;
        previousChapterButton.setLeftClick([this, first] { stagePage.setPage(first); });
    }
    const StageInfo* next = Dungeon::StageUtil::tryGetNextStage(world.worldId, stages.back()->stage);
    nextChapterButton.setEnabled(next != nullptr);
    nextChapterButton.setLeftClick({});
    if (next)
        nextChapterButton.setLeftClick([this, page = next->stage] { stagePage.setPage(page); });
}

void StageSelectUI::setEnemies(const StageInfo& stageInfo) {
    std::vector<std::shared_ptr<EnemyButtonElement>> enemies;
    for (const Dungeon::StageUtil::ListedEnemy& listed : Dungeon::StageUtil::listEnemies(stageInfo)) {
        auto button = std::make_shared<EnemyButtonElement>(*listed.info, listed.isBoss);
        EnemyButtonElement& self = *button;
        // Holds the stage's key and looks it up at the tap, so the handler does not depend on the
        // stageInfo reference of this call. If the stage is not found, the selection is not
        // touched either.
        button->setLeftClick([this, &self, worldId = stageInfo.worldId, stage = stageInfo.stage] {
            const StageInfo* shown = StageInfo::manager().tryGetValue({worldId, stage});
            if (shown && enemySelector.select(self))
                showEnemyDetail(*shown, self.enemyInfo);
        });
        enemies.push_back(std::move(button));
    }
    enemySeq->replaceWith(std::move(enemies));
}

// Sorts a stage into three cases: locked, where a tap explains why and the favourite button is
// hidden; refused for another reason, where the button is inactive and takes no tap; and allowed.
// The buttons are reused for each stage, so every case has to set state and interactivity itself.
void StageSelectUI::setConfirmButtons(const std::string& worldId, int stage) {
    const Quote change = Dungeon::StageUtil::quoteChangeStage(worldId, stage);
    if (change.refusal == Dungeon::StageUtil::STAGE_LOCKED) {
        // It stays clickable, so that a tap can say why it is closed.
        confirmButton.setCurrentState(ActiveInactiveLockState::locked);
        confirmButton.setInteractable(true);
        confirmButton.setLeftClick([] { toast(lockedMessage); });
        favouriteButton.setEnabled(false);
        return;
    }
    confirmButton.setCurrentState(change.isAllowed() ? ActiveInactiveLockState::active
                                                     : ActiveInactiveLockState::inactive);
    confirmButton.setInteractable(change.isAllowed());
    // The id and number are captured by value because the tap comes after this call's reference
    // parameters have ended.
    confirmButton.setLeftClick([this, worldId, stage] {
        hidePanel();
        Dungeon::DungeonGameplayUtil::changeStage(worldId, stage);
    });
    favouriteButton.setEnabled(true);
    const bool isFavourite = OptionsController::instance().favouriteStage() == WorldStage{worldId, stage};
    favouriteButton.setCurrentState(activeIf(isFavourite));
    favouriteButton.setLeftClick([this, worldId, stage] {
        // Reads the favourite at the tap and toggles it: an empty WorldStage removes the mark,
        // which updateGoToFavourite recognises by the blank world id. The setStage call then
        // redraws this button.
        const bool wasFavourite = OptionsController::instance().favouriteStage() == WorldStage{worldId, stage};
        OptionsController::instance().setFavouriteStage(wasFavourite ? WorldStage{} : WorldStage{worldId, stage});
        setStage(worldId, stage);
    });
}

// Runs at construction and at each change of the option, so the page captured below always belongs
// to the stored favourite. Without one the button looks inactive but still takes taps, to say that
// nothing is marked.
void StageSelectUI::updateGoToFavourite() {
    const WorldStage favourite = OptionsController::instance().favouriteStage();
    if (isBlank(favourite.worldId)) {
        goToFavouriteButton.setCurrentState(ActiveInactiveState::inactive);
        goToFavouriteButton.setInteractable(true);
        goToFavouriteButton.setLeftClick([] { toast(noBookmarkMessage); });
        return;
    }
    goToFavouriteButton.setCurrentState(ActiveInactiveState::active);
    goToFavouriteButton.setInteractable(true);
    goToFavouriteButton.setProperty("stage", favourite.stage);
    goToFavouriteButton.setLeftClick([this, page = favourite.stage] { stagePage.setPage(page); });
}

void StageSelectUI::showEnemyDetail(const StageInfo& stageInfo, const EnemyInfo& enemyInfo) {
    enemyStat.setEnabled(true);
    raycastBlocker.setEnabled(true); // a tap anywhere puts the detail away
    enemyStat.setEnemy(stageInfo, enemyInfo);
    // Comes after the new enemy is filled in, so that the detail does not open at the scroll
    // position left by the last one.
    enemyStat.scrollToTop();
}

// Clears both selections, so nothing is still marked from the last visit; the next setStage
// selects its stage button anew.
void StageSelectUI::hidePanel() {
    AnimatedPopupPanelElement::hidePanel();
    enemySelector.clear();
    stageSelector.clear();
}

ZU_SINGLETON_ACCESSORS(StageSelectUI)

} // namespace Kelvo::Marchfall::UI
