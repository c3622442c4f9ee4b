/*
 * Fills the two popups of a trait's upgrade: one asks before it and resolves a future with the
 * answer, the other shows what came of it. Both describe several levels at once through
 * effectLines, to which they pass the first new level and the last, leaving out the level already
 * held.
 */
#include "game/screens/traits/trait_popups.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "game/features/traits/trait_controller.h"
#include "game/info/trait_info.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {

std::vector<std::shared_ptr<TraitEffectElement>> effectLines(const TraitInfo& info, int startLevel, int endLevel) {
    std::vector<std::shared_ptr<TraitEffectElement>> lines;
    for (const TraitHelper::TraitActionData& data :
         TraitHelper::collapseAction(TraitHelper::getTraitLevelInfos(info, startLevel, endLevel)))
        lines.push_back(std::make_shared<TraitEffectElement>(data));
    return lines;
}

} // namespace

TraitEffectElement::TraitEffectElement(const TraitHelper::TraitActionData& data) {
    setProperty(displayNameLabel, data.displayName.toStringOrEmpty());
    setProperty(valueLabel, TraitHelper::getValueToString(data.type, data.value));
}

Future<bool> TraitUpgradeConfirmUI::inquire(const std::string& traitId, int increaseLevel) {
    const TraitPtr record = TraitController::instance().traitMap()->valueOr(traitId);
    const TraitInfo* info = TraitInfo::manager().tryGetValue(traitId);
    // An unknown trait answers false at once, without a popup, so the caller gets a finished
    // future either way.
    if (!record || !info)
        return futures::success(false);
    const int current = record->levelRecord.level();
    upgradeButton.setQuotedPrice(TraitController::instance().quoteUnlockTrait(traitId, increaseLevel));
    // Set anew for each question, before enquire hands out the future that this click resolves.
    upgradeButton.setLeftClick([this] { hideAndResolve(true); });
    // At level 3 with an increase of 2, the lines cover levels 4 to 5.
    effectList.setSequence(effectLines(*info, current + 1, current + increaseLevel));
    return enquire();
}

void TraitUpgradeResultUI::inquire(const std::string& traitId, int oldLevel, int newLevel) {
    // From 3 to 4 the difference is 1, so level 4 gets the single form. From 3 to 6 the list
    // covers 4 to 6. A new level equal to the old one also takes the single form.
    if (newLevel - oldLevel > 1)
        showMultipleUpgrade(traitId, oldLevel + 1, newLevel);
    else
        showSingleUpgrade(traitId, newLevel);
    // Shown last, once the form and its contents are set.
    showPanel();
}

void TraitUpgradeResultUI::showSingleUpgrade(const std::string& traitId, int unlockLevel) {
    form.setCurrentState(std::string(unlockTypeStateSingle));
    const TraitLevelInfo* level = TraitInfo::manager().tryGetTraitLevelInfo(traitId, unlockLevel);
    if (!level)
        return;
    icon.setSpriteName(level->iconName);
    setProperty(descriptionLabel, TraitHelper::getDescription(*level));
    setProperty(displayNameLabel, level->displayName.toStringOrEmpty());
}

void TraitUpgradeResultUI::showMultipleUpgrade(const std::string& traitId, int startUnlockLevel, int endUnlockLevel) {
    form.setCurrentState(std::string(unlockTypeStateMultiple));
    if (const TraitInfo* info = TraitInfo::manager().tryGetValue(traitId))
        effectList.setSequence(effectLines(*info, startUnlockLevel, endUnlockLevel));
}

ZU_SINGLETON_ACCESSORS(TraitUpgradeConfirmUI)

ZU_SINGLETON_ACCESSORS(TraitUpgradeResultUI)

} // namespace Kelvo::Marchfall::UI
