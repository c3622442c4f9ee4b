/*
 * Chooses the tile for an item and builds lists of such tiles. Both list classes get their tiles
 * from createGameElement by way of keyedTile. The collapsing list stores stackable items in a
 * keyed set and the others in a sequence; a joined view of the two is sorted and mapped to tiles.
 * Adding and clearing therefore touch only these two containers, and the display follows from the
 * view.
 */
#include "game/screens/widgets/item_lists.h"

#include "core/containers/lists.h"
#include "core/exception.h"
#include "core/log.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/economy/currency_item.h"
#include "framework/tables/records/currency_info.h"
#include "game/features/items/stacks.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/item_popups.h"
#include "game/screens/widgets/widget_links.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::UI {

namespace {

// The flag is set by "true" in any letter case, with or without spaces around it, or by a whole
// number above 0: "1" hides the currency, "0" and "-1" do not.
bool isHidden(const CurrencyInfo& currency) {
    const std::string flag = currency.extraData.getString("hidden", "");
    return equalsIgnoreCase(trim(flag), "true") || tryParseInt(flag).value_or(0) > 0;
}

template <class Element, class Item>
std::shared_ptr<ButtonElement> makeHeroTile(const Item& item) {
    const auto tile = std::make_shared<Element>(item);
    // Only the id is captured. Holding the shared tile in its own click handler would form a cycle
    // that keeps it alive.
    tile->setLeftClick([id = item.templateId()] { WidgetLinks::active().showCharacter(id); });
    return tile;
}

// Negated because the sort is ascending: rarity 5 becomes -5 and comes before rarity 2 as -2. An
// item that cannot be displayed gets 0 and so follows those with a positive rarity.
int rarestFirst(const GameItemPtr& item) {
    const auto* look = item->as<IDisplayableItem>();
    return look ? -look->rarity() : 0;
}

GameItemUISequence::Pair keyedTile(const GameItemPtr& item) {
    return {item->itemType(), GameElementExtension::createGameElement(item)};
}

} // namespace

bool GameElementExtension::isDisplayable(const GameItem& item) {
    const auto* currency = item.as<ICurrencyItem>();
    return item.as<IDisplayableItem>() && !(currency && isHidden(currency->currencyInfo()));
}

std::shared_ptr<ButtonElement> GameElementExtension::createGameElement(const GameItemPtr& item) {
    // Heroes and their shards are tested before the general case, because a tap on them opens the
    // character instead of the tooltip.
    if (const auto* hero = item->as<CharacterItem>())
        return makeHeroTile<CharacterItemElement>(*hero);
    if (const auto* shard = item->as<CharacterShardItem>())
        return makeHeroTile<CharacterShardItemElement>(*shard);

    const DisplayableItemPtr look = tryItemAs<IDisplayableItem>(item);
    if (!look) {
        // The caller still gets a tile that it can place in its list, but one with no item and no
        // click action.
        LogUtil::logException(Exception(
            fmt::format("Item is not displayable - type: {}, templateId: {}", item->itemType(), item->templateId())));
        return std::make_shared<GameItemElement>();
    }
    const auto* consumable = item->as<ConsumableItem>();
    const auto tile =
        consumable ? std::make_shared<ConsumableItemElement>(*consumable, ConsumableItemElement::Cooldown::hidden)
                   : std::make_shared<GameItemElement>(*look);
    tile->setLeftClick([look] { TooltipUI::instance().inquire(look); });
    return tile;
}

void GameItemUISequence::setItems(const GameItemList& items) {
    std::vector<Pair> tiles;
    for (const GameItemPtr& item : items)
        tiles.push_back(keyedTile(item));
    setSequence(std::move(tiles));
}

// The joined view is built from the other two members, so they must stay declared ahead of it.
KeyedCollapseGameItemUISequence::KeyedCollapseGameItemUISequence()
    : itemSet(KeyedSet<std::string, Entry>::create(&Entry::key)), itemSeq(MutableSeq<Entry>::create()),
      sequence(itemSeq->join(itemSet->values())) {
    const auto byType = [](const Entry& entry) { return entry.item->itemType(); };
    const auto byRarity = [](const Entry& entry) { return rarestFirst(entry.item); };
    const auto toTile = [](const Entry& entry) { return keyedTile(entry.item); };
    // The key is the last criterion and settles ties between entries of the same type and rarity.
    UIElement::add<GameItemUISequence>("").setSequence(sequence->sortBy(byType, byRarity, &Entry::key)->map(toTile));
}

void KeyedCollapseGameItemUISequence::add(const GameItemPtr& item) {
    const std::string& key = item->uniqueKey();
    const auto* stack = item->as<StackableItem>();
    // The running count makes keys of equal items differ. With two entries present, key "abc"
    // becomes "abc 000002"; the zeros keep text order equal to the order of arrival, as "000009"
    // sorts before "000010". The count cannot repeat a number, since entries leave this sequence
    // only when it is cleared as a whole.
    if (!stack)
        itemSeq->add({fmt::format("{} {:06}", key, itemSeq->count()), item});
    else if (const auto stored = itemSet->tryGetValue(key))
        itemSet->update(Entry{key, stored->item->as<StackableItem>()->cloneWithIncrement(*stack)});
    else
        itemSet->add(Entry{key, item});
}

void KeyedCollapseGameItemUISequence::addRange(const GameItemList& items) {
    for (const GameItemPtr& item : items)
        add(item);
}

void KeyedCollapseGameItemUISequence::clearSequence() {
    itemSet->clear();
    itemSeq->clear();
}

// Counts entries, so a merged stack is one, whatever its amount.
int KeyedCollapseGameItemUISequence::count() const {
    return sequence->count();
}

GameItemList KeyedCollapseGameItemUISequence::items() const {
    return ListExtension::toList(sequence->toVector(), [](const Entry& entry) { return entry.item; });
}

} // namespace Kelvo::Marchfall::UI
