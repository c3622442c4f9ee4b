/*
 * Turns what the game's controllers announce into analytics events. connectAnalytics subscribes a
 * small handler to each announcement, feature by feature, and keeps the registrations in one
 * singleton's group, so they outlast the call. A handler picks the fields it needs from the
 * announced object, puts them into an event and hands that to the analytics controller.
 * sendBootstrapEvent needs no subscription and sends directly.
 */
#include "app/analytics_events.h"

#include "core/containers/ordered_map.h"
#include "core/events/registration.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/quest/quest_controller.h"
#include "framework/shop/shop_controller.h"
#include "framework/tables/records/quest_info.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/features/influence/influence_controller.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "platform/analytics/analytics_controller.h"

namespace Kelvo::Marchfall {

using Platform::AnalyticsController;

namespace {

struct AnalyticsWatches : Singleton<AnalyticsWatches> {
    RegistrationGroup regs;
};

// Looked up at each use, so the handlers capture nothing and hold no reference to the controller.
AnalyticsController& analytics() {
    return AnalyticsController::instance();
}

/// One group per rarity, in the order of the first hero of each.
std::vector<Platform::CharacterObtainData> obtainCountsByRarity(CharacterType type) {
    // A new rarity starts at zero and is then counted up, so heroes of rarities 3, 1, 3 give {3,
    // 2} and {1, 1}. An empty group gives no entries.
    OrderedMap<int, int> counts;
    for (const CharacterItemPtr& character : *CharacterGalleryController::instance().getCharacterGroup(type)->values())
        ++counts[character->rarity()];
    std::vector<Platform::CharacterObtainData> groups;
    for (const auto& [rarity, count] : counts)
        groups.push_back({rarity, count});
    return groups;
}

void reportQuests(RegistrationGroup& regs) {
    // Meeting the objectives is sent as the clear event and claiming as the complete event, so one
    // quest can give both, at different moments.
    regs += QuestController::instance().onQuestObjectivesMet().subscribe([](const QuestInfo& quest) {
        analytics().sendQuestClearEvent({quest.index, quest._key()});
    });
    regs += QuestController::instance().onQuestClaimed().subscribe([](const QuestInfo& quest) {
        analytics().sendQuestCompleteEvent({quest.index, quest._key()});
    });
}

void reportHeroes(RegistrationGroup& regs) {
    const CharacterGalleryController& gallery = CharacterGalleryController::instance();
    regs += gallery.onCharacterAdded().subscribe([](const CharacterItemPtr& character) {
        // Both types are counted anew on each addition, whichever type the added character has.
        analytics().sendCharacterAddedEvent({character->templateId(), obtainCountsByRarity(CharacterType::Hero),
                                             obtainCountsByRarity(CharacterType::Squad)});
    });
    regs += gallery.onCharacterLevelMaxed().subscribe([](const CharacterItemPtr& character) {
        analytics().sendCharacterLevelMaxedEvent({character->templateId(), character->level(), character->starLevel()});
    });
}

void reportGrowth(RegistrationGroup& regs) {
    regs += PetGalleryController::instance().onPetLevelMaxed().subscribe([](const PetItemPtr& pet) {
        analytics().sendPetLevelMaxedEvent({pet->templateId(), pet->level(), pet->starLevel()});
    });
    regs += InfluenceController::instance().onTierUpgraded().subscribe(
        [](int tier) { analytics().sendInfluenceTierUpgradedEvent({tier}); });
    regs += GachaController::instance().onGacha().subscribe([](const GachaEventParam& roll) {
        analytics().sendGachaEvent({roll.gachaPageId, roll.count, roll.level, roll.costTemplateId});
    });
}

void reportPurchases(RegistrationGroup& regs) {
    regs += ShopController::instance().onProductBought().subscribe([](const VirtualCurrencyBuyEventParam& purchase) {
        // The event gets its own copy of the rewards, as `purchase` is only borrowed from the
        // announcement.
        analytics().sendVirtualCurrencyBuyEvent(
            {purchase.product, purchase.amount, std::make_shared<const RewardData>(purchase.rewards)});
    });
}

void reportAdvertisements(RegistrationGroup& regs) {
    regs += AdvertisementController::instance().onAdvertisementWatched().subscribe(
        [](const std::string& id) { analytics().sendWatchAdvertisementEvent({id}); });
}

} // namespace

void sendBootstrapEvent(GameStateID stateId, TimeSpan timeSpan) {
    analytics().sendBootstrapEvent({stateId, timeSpan});
}

// Meant for a single call: another would add a second set of handlers to the same group, and each
// announcement would be sent twice.
void connectAnalytics() {
    RegistrationGroup& regs = AnalyticsWatches::instance().regs;
    reportQuests(regs);
    reportHeroes(regs);
    reportGrowth(regs);
    reportPurchases(regs);
    reportAdvertisements(regs);
}

} // namespace Kelvo::Marchfall
