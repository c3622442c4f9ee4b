/*
 * Builds the strip of slots for the battle's formation and keeps it in step with the fight.
 * `setWorld` ties the page picker to a world, so that choosing a page stores the choice and
 * restarts the stage. `setFormation` makes a slot for each group, and `showSlots` adds empty and
 * locked ones around the capacity, again at each change of it. A live slot then follows its group
 * by itself, through registrations that it drops when given another group.
 */
#include "game/screens/home/formation_slot_sequence.h"

#include "core/events/smart_event.h"
#include "core/numbers/big_int_float.h"
#include "core/observable/collections.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "framework/formation/formation_controller.h"
#include "framework/options/options_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/world_instance.h"
#include "game/features/display/system_message.h"
#include "game/features/formation/formation_capacity.h"
#include "game/info/character_info.h"
#include "game/info/formation_info.h"
#include "game/screens/home/home_links.h"
#include "game/stats/unit_stat_component.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

namespace {
constexpr const char* mainFormationKey = "default";
}

// ---- Slots ----

FormationSlotSequence::SlotElement::SlotElement() {
    // Defaults for empty and locked slots, which never reach `setUnitGroup`: no cooldown and no
    // squad count.
    skillTimer.setFill(1);
    skillTimer.setEnabled(false);
    setProperty("squadCount", "");
    setProperty("squadBadge", "");
}

FormationSlotSequence::SlotElement::SlotElement(const std::string& formationKey, int page) : SlotElement() {
    setState(State::inactive);
    if (formationKey == mainFormationKey) {
        setLeftClick([page] { HomeLinks::active().editMainFormation(page); });
    }
}

// The unnamed flag only tells this constructor from the one for an empty slot, which also takes a
// key and a number. The stage shown on the slot and the one in the message are the same value,
// looked up once.
FormationSlotSequence::SlotElement::SlotElement(const std::string& formationKey, int capacity, bool) : SlotElement() {
    setState(State::locked);
    const int displayStage = FormationCapacity::getUnlockDisplayStage(formationKey, capacity);
    setProperty("stage", std::to_string(displayStage));
    setLeftClick([displayStage] {
        SystemMessage::trigger(SystemMessage::Type::Toast,
                               formatText(LocalizationKey("HomeUI_Formation_Locked_Message_Format").localized(),
                                          std::to_string(displayStage)));
    });
}

// Sets the look and the input together. It runs again whenever the number of living units changes,
// so a group that comes back from `revive` must have both its click and its hold put back here.
void FormationSlotSequence::SlotElement::setState(State state) {
    setCurrentState(state);
    if (state != State::active) {
        // Empty and locked slots keep the click they were built with; a group that is down takes none.
        if (state == State::revive)
            setLeftClick({});
        setHold({});
        return;
    }
    // The extra action is read at the time of the tap, so `setOnActiveClicked` works even when
    // called after the slot became active. It is copied before the call, so replacing the member
    // meanwhile does not destroy the action that is running.
    setLeftClick([this] {
        if (const Action extra = _onActiveClicked)
            extra();
        const UnitGroupPtr unitGroup = group.lock();
        DungeonGameplayUtil::setCameraUnitGroup(unitGroup.get());
        OptionsController::instance().setAutoCamera(true);
    });
    setHold([this] {
        if (const Action extra = _onActiveHold)
            extra();
        const UnitGroupPtr unitGroup = group.lock();
        if (unitGroup)
            HomeLinks::active().showUnitStats(*unitGroup);
    });
}

void FormationSlotSequence::SlotElement::setHold(Action action) {
    setCallback(BinderProperty::leftLongPressCallback, std::move(action));
}

// Fills the icon by the share of health left: 300 of 1200 fills a quarter. The slot holds its
// group weakly, so a refresh that comes after the group has gone leaves the icon as it was.
void FormationSlotSequence::SlotElement::showHealth() {
    const UnitGroupPtr unitGroup = group.lock();
    if (!unitGroup)
        return;
    icon.setFill(BigIntFloat::divideToFloat01(BigIntFloat(unitGroup->totalCurrentHealth()),
                                              BigIntFloat(unitGroup->totalMaxHealth())));
}

// The old group's registrations and any refresh still due go first, so that nothing of the old
// group writes into a slot that now shows another.
void FormationSlotSequence::SlotElement::setUnitGroup(const UnitGroupPtr& unitGroup) {
    regs.unregister();
    healthRefresh.cancel();
    group = unitGroup;
    type.setCurrentState(unitGroup->characterType());
    if (const CharacterInfo* info = CharacterInfo::manager().tryGetValue(unitGroup->characterId())) {
        icon.setSpriteName(info->iconName);
        rarity.setCurrentState(info->rarity);
    }
    const bool isSquad = unitGroup->characterType() == CharacterType::Squad;
    const auto showCount = [this, isSquad](int count) {
        setProperty("squadCount", std::to_string(count));
        // Only a squad shows how many of its soldiers still stand.
        setProperty("squadBadge", isSquad ? "×" + std::to_string(count) : "");
    };
    showCount(unitGroup->totalAliveUnitCount());
    showHealth();
    regs += unitGroup->monitorTotalMaxHealthChange([this](const BigInt&) { healthRefresh.request(); });
    regs += unitGroup->monitorTotalCurrentHealthChange([this](const BigInt&) { healthRefresh.request(); });
    // Falling to 0 turns the slot to `revive`, and rising to 1 or more makes it active again.
    regs += unitGroup->monitorTotalAliveUnitCountChange([this, showCount](int count) {
        showCount(count);
        setState(count < 1 ? State::revive : State::active);
    });

    const bool isHero = unitGroup->characterType() == CharacterType::Hero;
    skillTimer.setEnabled(isHero);
    skillTimer.setFill(1);
    longestCooldown = 0;
    if (CharacterController* leader = isHero ? unitGroup->groupLeader() : nullptr) {
        // The full length of the cooldown is not given, so the longest remaining time seen for
        // this group stands for it. With 8 seconds seen first, 6 remaining fills 1 - 6 / 8 = 0.25.
        // While nothing above 0 has been seen the fill is 1, which also avoids dividing by zero.
        const auto showCooldown = [this](float remaining) {
            longestCooldown = std::max(longestCooldown, remaining);
            skillTimer.setFill(longestCooldown > 0 ? 1 - remaining / longestCooldown : 1);
        };
        showCooldown(leader->stat().AbilityCooldown().getValue());
        regs += leader->stat().AbilityCooldown().explicitHandle(showCooldown);
    }
    setState(unitGroup->isAlive() ? State::active : State::revive);
}

// ---- The strip ----

FormationSlotSequence::FormationSlotSequence() {
    setCurrentState(ActiveInactiveState::active);
    setLeftClick([this] {
        // Read before the state changes, since both the new state and the clip depend on the old
        // one.
        const bool folding = currentState() == ActiveInactiveState::active;
        setCurrentState(folding ? ActiveInactiveState::inactive : ActiveInactiveState::active);
        animation.playAnimation(folding ? ANIM_HIDE : ANIM_SHOW);
    });
    pageBlocker.setEnabled(false);
    pageBlocker.setLeftClick([this] { pageSelection.endSelection(); });
    pageSelection.setOnStartSelection([this] { pageBlocker.setEnabled(true); });
    pageSelection.setOnEndSelection([this] { pageBlocker.setEnabled(false); });
}

void FormationSlotSequence::setWorld(WorldInstance& world, const std::string& key, std::string pagePreferenceKey) {
    inSideDungeon = world.currentStage().isSideDungeon;
    const int pageCount = FormationController::instance().getUnlockedFormationPage(key);
    pageSelection.initPages(pageCount);
    pages.setEnabled(pageCount > 1);
    // The handler stays with the picker after this call, so it holds the world by a `PooledRef`
    // and tests it before restarting the stage.
    const PooledRef<WorldInstance> bound(&world);
    const bool sideDungeon = inSideDungeon;
    pageSelection.setOnPageChanged(
        [bound, key, sideDungeon, pagePreferenceKey = std::move(pagePreferenceKey)](int newPage) {
            // A side dungeon keeps its own choice of page even where it fights with the main formation: the main battle
            // the player comes back to keeps its team.
            if (sideDungeon) {
                if (!pagePreferenceKey.empty())
                    OptionsController::instance().setPreference(pagePreferenceKey, newPage);
            } else if (key == mainFormationKey) {
                OptionsController::instance().setFormationSelection(newPage);
            }
            if (bound)
                bound->restartStage(key, newPage);
        });
}

// The capacity registration goes first, as its handler rebuilds the strip from the key, page and
// live slots replaced below. Null groups get no slot, so a slot's place can differ from its
// group's index.
void FormationSlotSequence::setFormation(const std::string& key, int newPage,
                                         const std::vector<UnitGroupPtr>& unitGroups, int leaderIndex) {
    capacityReg.unregister();
    formationKey = key;
    page = newPage;
    liveSlots.clear();
    const auto addLive = [this](const UnitGroupPtr& unitGroup) {
        if (!unitGroup)
            return;
        auto slot = std::make_shared<SlotElement>();
        slot->setUnitGroup(unitGroup);
        liveSlots.push_back(std::move(slot));
    };
    // With groups A, B, C and leader index 2 the slots run C, A, B. An index out of range, such as
    // -1, keeps the given order.
    const bool hasLeader = leaderIndex >= 0 && leaderIndex < static_cast<int>(unitGroups.size());
    if (hasLeader)
        addLive(unitGroups[leaderIndex]);
    for (int i = 0; i < static_cast<int>(unitGroups.size()); ++i) {
        if (!hasLeader || i != leaderIndex)
            addLive(unitGroups[i]);
    }
    // Goes by the place on the strip, after the leader has been moved to the front.
    if (liveSlots.size() >= 2)
        liveSlots[1]->setOnActiveClicked(
            [] { TutorialEventManager::instance().triggerEvent("OnClickFormationSecondSlot"); });
    if (!liveSlots.empty())
        liveSlots[0]->setOnActiveHold([] { TutorialEventManager::instance().triggerEvent("OnHoldFormationSlot"); });

    const SingleSeqPtr<int> capacity = FormationCapacity::getSingleSeq(key);
    // A capacity without content counts as 0: the live slots still show, and the rest up to the
    // maximum are locked.
    showSlots(capacity->contentOr(0));
    capacityReg = RegistrationGroup{capacity->onAnyChange([this, capacity] { showSlots(capacity->contentOr(0)); }),
                                    Registration::holding(capacity)};
    pageSelection.setPage(newPage);
    formationButton.setLeftClick([this] {
        if (const auto open = formationButtonCallback)
            open(formationKey, page);
    });
}

// With 3 live groups, a capacity of 5 and a maximum of 8, this gives 3 live slots, 2 empty ones
// and locked ones numbered 6, 7 and 8. Live slots are reused and never cut, even when they
// outnumber the capacity; the others are made anew each time.
void FormationSlotSequence::showSlots(int capacity) {
    const int maxCapacity = FormationCapacity::getMaxCapacity(formationKey);
    shown = liveSlots;
    while (static_cast<int>(shown.size()) < capacity) {
        auto empty = std::make_shared<SlotElement>(formationKey, page);
        // A side dungeon fights with the main formation too, but leaving its fight for the editor would leave the
        // battle going on unseen behind other screens, to pull the player back in when its level ends.
        if (inSideDungeon)
            empty->setLeftClick({});
        shown.push_back(std::move(empty));
    }
    while (static_cast<int>(shown.size()) < maxCapacity)
        shown.push_back(std::make_shared<SlotElement>(formationKey, static_cast<int>(shown.size()) + 1, true));
    slots.setSequence(shown);
}

} // namespace Kelvo::Marchfall::UI
