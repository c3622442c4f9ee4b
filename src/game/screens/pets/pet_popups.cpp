/*
 * Fills three popups about pet advancement and collection effects. The result of one advance sets
 * its stars and effect rows first and then opens. The result of advancing many pets only parks
 * them in toShow, and builds its rows in onPanelShown, part at once and part through laterRows.
 * The sum of collection effects is wired up once in its constructor and afterwards follows the
 * modifier map by itself.
 */
#include "game/screens/pets/pet_popups.h"

#include "core/log.h"
#include "core/observable/mutable_seq.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "game/features/modifiers/modifier_sources.h"
#include "game/features/traits/trait_helper.h"
#include "game/screens/widgets/pet_elements.h"
#include "game/stats/global_modifier.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

using Dungeon::GlobalModifier;

std::string valueText(const std::string& actionType, float value) {
    return TraitHelper::getValueToString(actionType, value);
}

} // namespace

// ---- one advance ----

PetAdvanceResultUI::CollectionEffectItem::CollectionEffectItem(const std::string& newAction,
                                                               const std::string& oldAction) {
    // Argument order matters: valueA belongs to the first action passed, the new one, and valueB
    // to the old. Both are formatted with the one shared action type.
    const auto change = GlobalModifier::isSameActionType(newAction, oldAction);
    if (!change) {
        LogUtil::logError("New and old collection effect mismatch");
        return;
    }
    setProperty(actionTypeLabel, GlobalModifier::getActionTypeModiferStatName(change->actionType));
    setProperty(newStat, valueText(change->actionType, change->valueA));
    setProperty(oldStat, valueText(change->actionType, change->valueB));
}

PetAdvanceResultUI::PetAdvanceResultUI() : pet(add<PetItemElement>("pet")) {}

std::optional<std::vector<std::pair<std::string, std::string>>>
PetAdvanceResultUI::tryGetNewOldAction(const std::string& petId, int level, int starLevel) {
    // Star 3 is compared with star 2, both at the same pet level, so the difference shows the star
    // alone. If either lookup gives null there is no comparison, and inquire releases the list.
    const auto* newActions = PetModifiers::tryGetCollectionEffect(petId, level, starLevel);
    const auto* oldActions = newActions ? PetModifiers::tryGetCollectionEffect(petId, level, starLevel - 1) : nullptr;
    if (!newActions || !oldActions)
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> pairs;
    // The new list sets the length: with two new actions and three old ones, two pairs come out
    // and the third old action is left out.
    for (std::size_t index = 0; index < newActions->size(); ++index) {
        // A position that the old list lacks pairs with nothing, and shows blank.
        const std::string old = index < oldActions->size() ? (*oldActions)[index].key : std::string();
        pairs.emplace_back((*newActions)[index].key, old);
    }
    return pairs;
}

void PetAdvanceResultUI::inquire(const PetItem& newPet) {
    pet.setPet(newPet);
    // The pet has already advanced, so the star before is derived: a pet now at 4 shows 4 as new
    // and 3 as old.
    const int stars = newPet.starLevelRecord.level();
    newStar.setCurrentState(stars);
    oldStar.setCurrentState(stars - 1);
    if (const auto pairs = tryGetNewOldAction(newPet.templateId(), newPet.levelRecord.level(), stars)) {
        std::vector<std::shared_ptr<CollectionEffectItem>> items;
        for (const auto& [newAction, oldAction] : *pairs)
            items.push_back(std::make_shared<CollectionEffectItem>(newAction, oldAction));
        effectList.setSequence(std::move(items));
    } else {
        // The popup is one shared instance, so the rows of the pet shown before have to go.
        effectList.release();
    }
    showPanel();
}

void PetAdvanceResultUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    scrollRect.scrollToTop();
}

// ---- advance all ----

PetAdvanceAllResultUI::PetAdvanceAllResultUI()
    : characterSeq(MutableSeq<PetItemPtr>::create()), characterList(add<UISequence<PetItemElement>>("")) {
    characterList.setSequence(
        characterSeq->map([](const PetItemPtr& pet) { return std::make_shared<PetItemElement>(*pet); }));
}

void PetAdvanceAllResultUI::inquire(const std::vector<PetItemPtr>& pets) {
    toShow = pets;
    showPanel();
}

void PetAdvanceAllResultUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    // Opened without a waiting request, the popup keeps the rows it has.
    if (!toShow)
        return;
    std::vector<PetItemPtr> shownAtOnce = std::move(*toShow);
    // Moving out of the optional leaves it engaged, so only this reset marks the request as used.
    toShow.reset();
    // With 14 pets, 9 rows come now and 5 later; with 4 pets, all 4 come now and shownLater ends
    // up empty.
    const std::size_t atOnce = std::min(rowsShownAtOnce, shownAtOnce.size());
    // The running feed indexes shownLater, so it stops before that vector is refilled. The tail is
    // copied out before the resize below cuts it off.
    laterRows.stop();
    shownLater.assign(shownAtOnce.begin() + static_cast<std::ptrdiff_t>(atOnce), shownAtOnce.end());
    shownAtOnce.resize(atOnce);
    characterSeq->replaceWith(std::move(shownAtOnce));
    scrollRect.scrollToTop();
    laterRows.start(shownLater.size(), [this](std::size_t index) { characterSeq->add(shownLater.at(index)); });
}

// ---- all collection effects ----

PetCollectionEffectUI::CollectionEffectItem::CollectionEffectItem(const std::string& actionType, float sum) {
    setProperty(actionTypeLabel, GlobalModifier::getActionTypeModiferStatName(actionType));
    setProperty(value, valueText(actionType, sum));
}

PetCollectionEffectUI::PetCollectionEffectUI() {
    const auto sums = PetModifiers::cumulatedPetModifiers();
    // Stats whose sum is exactly zero get no line, and the empty text appears when no line is
    // left.
    const auto shown = sums->filterBy([](float sum) { return sum != 0; });
    effectList.setSequence(shown->pairs()->map([](const std::pair<std::string, float>& entry) {
        return std::make_shared<CollectionEffectItem>(entry.first, entry.second);
    }));
    emptyText.setEnabled(effectList.count() == 0);
    emptyReg = shown->onAnyChange([this] { emptyText.setEnabled(effectList.count() == 0); });
}

void PetCollectionEffectUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    scrollRect.scrollToTop();
}

ZU_SINGLETON_ACCESSORS(PetAdvanceResultUI)

ZU_SINGLETON_ACCESSORS(PetAdvanceAllResultUI)

ZU_SINGLETON_ACCESSORS(PetCollectionEffectUI)

} // namespace Kelvo::Marchfall::UI
