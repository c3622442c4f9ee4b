/*
 * Fills and shows the popups that follow a hero's advance or ask about a level reset. The two
 * result popups only display: one compares a hero's old and new state, the other holds a batch in
 * toShow until its panel is shown and then feeds characterSeq, which its list is bound to. The
 * reset popup is a request: it builds its tiles from the gallery's quote, then quotes again for
 * the button and on the tap, so its answer rests on the state at that moment.
 */
#include "game/screens/heroes/character_popups.h"

#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/error_handler.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/screens/widgets/item_lists.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

/// The soldiers of a squad at the top of its star table.
int maxSquadUnitCount(const CharacterItem& character) {
    const std::optional<int> count =
        CharacterHelper::tryGetSquadUnitCount(character.characterInfo(), character.starLevelRecord.maxLevel());
    // With no count for the top star, the current one stands in as the maximum.
    return count ? *count : character.getSquadUnitCount();
}

/// Red when the player has none at all.
std::string ownedText(const StackableItem& cost) {
    const auto owned = InventoryController::instance().getStackableMap(cost.itemType())->tryGetValue(cost.templateId());
    if (!owned || !*owned || (*owned)->isZero())
        return "<color=#C34034>0</color>";
    const auto* displayable = dynamic_cast<const IDisplayableItem*>(owned->get());
    const std::string amount = displayable ? displayable->displayAmount() : (*owned)->getAmountString();
    // The text is tested as well as the amount, so whatever displays as "0" is red.
    return amount == "0" ? "<color=#C34034>0</color>" : amount;
}

// Null for an item that can't be displayed or that the filter drops; the callers then leave it out
// of their lists.
std::shared_ptr<CurrencyOrGameItemElement> tileOf(const GameItemPtr& item) {
    const auto displayable = tryItemAs<IDisplayableItem>(item);
    if (!displayable || !GameElementExtension::isDisplayableFilter(item))
        return nullptr;
    return std::make_shared<CurrencyOrGameItemElement>(*displayable);
}

} // namespace

void CharacterAdvanceResultUI::inquire(const CharacterItem& newCharacter, const CharacterItem& oldCharacter) {
    oldStat.setStat(CharacterHelper::createUnitStatTemplate(oldCharacter));
    newStat.setStat(CharacterHelper::createUnitStatTemplate(newCharacter));
    oldStar.setCurrentState(oldCharacter.starLevel());
    newStar.setCurrentState(newCharacter.starLevel());
    character.setCharacter(newCharacter);

    const int oldCount = oldCharacter.getSquadUnitCount();
    const int newCount = newCharacter.getSquadUnitCount();
    type.setCurrentState(newCharacter.characterType());
    // The squad part is enabled only when the count changed: going from 3 to 4 gives current 4 and
    // previous 3, while equal counts disable it.
    type.setEnabled(newCount != oldCount);
    type.setProperty("current", std::int64_t{newCount});
    type.setProperty("previous", std::to_string(oldCount));
    type.setProperty("max", std::int64_t{maxSquadUnitCount(newCharacter)});
    showPanel();
}

void CharacterAdvanceResultUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    scrollRect.scrollToTop();
}

CharacterAdvanceAllResultUI::CharacterAdvanceAllResultUI() : characterSeq(MutableSeq<CharacterItemPtr>::create()) {
    characterList.setSequence(SeqPtr<CharacterItemPtr>(characterSeq)->map([](const CharacterItemPtr& character) {
        return std::make_shared<CharacterItemElement>(*character);
    }));
}

void CharacterAdvanceAllResultUI::inquire(const std::vector<CharacterItemPtr>& characters) {
    toShow = characters;
    showPanel();
}

void CharacterAdvanceAllResultUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    // Empty when the panel is shown without a new inquire(); the rows already there then stay.
    if (!toShow)
        return;
    std::vector<CharacterItemPtr> shownAtOnce = std::move(*toShow);
    toShow.reset();
    const std::size_t atOnce = std::min(rowsShownAtOnce, shownAtOnce.size());
    // A run still under way reads shownLater by index, so it stops before that vector is replaced.
    laterRows.stop();
    // The tail is copied out before resize() drops it. Of 20 heroes, 9 go in now and 11 later,
    // where index 0 is the tenth hero.
    shownLater.assign(shownAtOnce.begin() + static_cast<std::ptrdiff_t>(atOnce), shownAtOnce.end());
    shownAtOnce.resize(atOnce);
    characterSeq->replaceWith(std::move(shownAtOnce));
    scrollRect.scrollToTop();
    laterRows.start(shownLater.size(), [this](std::size_t index) { characterSeq->add(shownLater.at(index)); });
}

Future<bool> CharacterResetLevelUI::inquire(const std::string& characterId_) {
    // Drops the previous hero's monitor before characterId changes, as its callback reads that
    // member.
    reg = {};
    characterId = characterId_;
    CharacterGalleryController& gallery = CharacterGalleryController::instance();
    const CharacterGalleryController::ResetQuote reset = gallery.quoteResetCharacterLevel(characterId);

    std::vector<std::shared_ptr<CurrencyOrGameItemElement>> costTiles;
    for (const StackableItemPtr& cost : reset.costs) {
        if (auto tile = tileOf(cost)) {
            tile->setProperty(ownedLabel, ownedText(*cost));
            costTiles.push_back(std::move(tile));
        }
    }
    costList.setSequence(std::move(costTiles));

    std::vector<std::shared_ptr<CurrencyOrGameItemElement>> rewardTiles;
    for (const GameItemPtr& reward : reset.refund)
        if (auto tile = tileOf(reward))
            rewardTiles.push_back(std::move(tile));
    rewardList.setSequence(std::move(rewardTiles));

    // Quotes anew on each call instead of reusing reset; the monitor's bool is ignored because the
    // quote decides.
    const auto showConfirm = [this] {
        confirmButton.setInteractable(
            CharacterGalleryController::instance().quoteResetCharacterLevel(characterId).isAllowed());
    };
    showConfirm();
    reg = GameItemExtension::monitorEnough(reset.costs, [showConfirm](bool) { showConfirm(); });
    return enquire();
}

void CharacterResetLevelUI::confirm() {
    // The quote may have changed since the button was last set. A refusal goes to the error
    // handler and returns without resolving the request.
    if (const Quote reset = CharacterGalleryController::instance().quoteResetCharacterLevel(characterId);
        !reset.isAllowed()) {
        ErrorHandler::handleError(reset.error()).onFailure([] {});
        return;
    }
    hideAndResolve(true);
}

ZU_SINGLETON_ACCESSORS(CharacterAdvanceResultUI)

ZU_SINGLETON_ACCESSORS(CharacterAdvanceAllResultUI)

ZU_SINGLETON_ACCESSORS(CharacterResetLevelUI)

} // namespace Kelvo::Marchfall::UI
