/*
 * Registers how each kind of item is written, read and checked, and what happens when one is given
 * as a reward. Heroes and pets follow the same pattern: the unit brings one shard with it, and
 * shards of a unit not yet owned bring the unit. Dispatchers change the inventory or the galleries
 * and append to the received list what the player got.
 */
#include "game/features/items/item_kinds.h"

#include "core/json/json.h"
#include "core/observable/map.h"
#include "framework/economy/arguments.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "game/features/accessories/accessory_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/features/items/stacks.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/relics/relic_controller.h"
#include "game/info/accessory_info.h"

namespace Kelvo::Marchfall {

namespace {

// The validator tells whether a stack's template is still known; the kinds registered below check
// their table for it.
template <class Stack>
void registerStack(StackableItemValidator validator) {
    GameItemFactory::registerStackable<Stack>();
    InventoryController::instance().registerStackableItemValidator(Stack::ITEM_TYPE, std::move(validator));
}

// Both readers first build the item from its template id, with the levels that its constructor
// gives, and then overwrite what the input holds. One encoder serves all such items, because it
// reads them through their base class.
template <class Item>
void registerStarredItem() {
    GameItemFactory::registerEncoder(Item::ITEM_TYPE, StarredItem::encode);
    GameItemFactory::registerDecoder(Item::ITEM_TYPE, [](const std::vector<std::string>& variables) {
        auto item = std::make_shared<Item>(argumentAt(variables, 0));
        item->readLevels(variables);
        return item;
    });
    GameItemFactory::registerConverter(Item::ITEM_TYPE, [](const Json& stored) {
        auto item = std::make_shared<Item>(stored.getString("templateId"));
        item->readJson(stored);
        return item;
    });
}

// Adds to the inventory and lists the item, so callers must not list it again.
void giveToInventory(const GameItemPtr& item, GameItemList& received) {
    InventoryController::instance().addGameItem(item);
    received.push_back(item);
}

// A hero already owned is left as it is, levels included, and is not listed.
void giveHeroIfNew(const CharacterItemPtr& hero, GameItemList& received) {
    auto& gallery = CharacterGalleryController::instance();
    if (!gallery.isCharacterUnlocked(hero->templateId())) {
        gallery.addCharacter(hero);
        received.push_back(hero);
    }
}

// A new hero lists the hero and then 1 shard; a hero already owned lists only the shard.
void dispatchHero(const GameItemPtr& item, GameItemList& received) {
    giveHeroIfNew(itemAs<CharacterItem>(item), received);
    giveToInventory(std::make_shared<CharacterShardItem>(item->templateId(), 1), received);
}

// Unlocks the hero directly rather than through the hero's dispatcher, which would add another
// shard. For a locked hero, 30 shards list the 30 shards and then a newly built hero.
void dispatchHeroShards(const GameItemPtr& item, GameItemList& received) {
    giveToInventory(item, received);
    giveHeroIfNew(std::make_shared<CharacterItem>(item->templateId()), received);
}

void givePetIfNew(const PetItemPtr& pet, GameItemList& received) {
    auto& gallery = PetGalleryController::instance();
    if (!gallery.isPetUnlocked(pet->templateId())) {
        gallery.addPet(pet);
        received.push_back(pet);
    }
}

// As with heroes, the shard is given whether or not the pet is new.
void dispatchPet(const GameItemPtr& item, GameItemList& received) {
    givePetIfNew(itemAs<PetItem>(item), received);
    giveToInventory(std::make_shared<PetShardItem>(item->templateId(), 1), received);
}

// The pet is built anew from the shard's template id, which both kinds share.
void dispatchPetShards(const GameItemPtr& item, GameItemList& received) {
    giveToInventory(item, received);
    givePetIfNew(std::make_shared<PetItem>(item->templateId()), received);
}

// The first shards of a relic also create its record. Unlike a hero or a pet, the relic itself is
// not listed. A record that exists is not replaced, so its progress stays.
void dispatchRelicShards(const GameItemPtr& item, GameItemList& received) {
    giveToInventory(item, received);
    auto& relics = RelicController::instance();
    if (!relics.relicRecordMap()->containsKey(item->templateId()))
        relics.addRelic(RelicRecord(item->templateId()));
}

/// Only stars unlock accessories: a reward of one is merely listed, if it is due.
void dispatchAccessory(const GameItemPtr& item, GameItemList& received) {
    // Nothing is unlocked here, and without the wearer nothing is listed. With an unlock at star
    // 4, a hero at star 3 lists nothing, and one at star 4 lists the accessory unless it is
    // already unlocked.
    const auto accessory = itemAs<AccessoryItem>(item);
    const CharacterItemPtr wearer = CharacterGalleryController::instance().tryGetCharacter(accessory->characterId);
    if (wearer && wearer->starLevel() >= accessory->accessoryInfo().unlockStarLevel &&
        !AccessoryController::instance().isAccessoryUnlocked(item->templateId()))
        received.push_back(item);
}

} // namespace

// The order within one kind is free, but both parts are needed: the first lets items be read and
// written, the second decides how a reward is handed out. Consumables get no dispatcher of their
// own here.
void registerGameItems() {
    registerStarredItem<CharacterItem>();
    registerStarredItem<PetItem>();
    registerStack<CharacterShardItem>(CharacterShardItem::isCharacterExist);
    registerStack<PetShardItem>(PetShardItem::isPetExist);
    registerStack<RelicShardItem>(RelicShardItem::isRelicExist);
    registerStack<ConsumableItem>(ConsumableItem::isConsumableExist);
    GameItemFactory::registerEncoder(ItemTypes::Accessory, AccessoryItem::encode);
    GameItemFactory::registerDecoder(ItemTypes::Accessory, AccessoryItem::decode);
    GameItemFactory::registerConverter(ItemTypes::Accessory, AccessoryItem::convert);

    RewardDispatcher::registerCustomDispatcher(ItemTypes::Character, dispatchHero);
    RewardDispatcher::registerCustomDispatcher(ItemTypes::CharacterShard, dispatchHeroShards);
    RewardDispatcher::registerCustomDispatcher(ItemTypes::Pet, dispatchPet);
    RewardDispatcher::registerCustomDispatcher(ItemTypes::PetShard, dispatchPetShards);
    RewardDispatcher::registerCustomDispatcher(ItemTypes::RelicShard, dispatchRelicShards);
    RewardDispatcher::registerCustomDispatcher(ItemTypes::Accessory, dispatchAccessory);
}

} // namespace Kelvo::Marchfall
