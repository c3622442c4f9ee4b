#pragma once

#include "core/time/date_time.h"
#include "framework/game_states/game_state_id.h"
#include "framework/tutorial/tutorial_state_id.h"
#include "platform/namespaces.h"

#include <memory>
#include <string>
#include <vector>

namespace ZuGameEngine {
struct Product;
class RewardData;
} // namespace ZuGameEngine

namespace Kelvo::Platform {

// What each analytics report carries. The sources fill these in; the bridges decide what to make of them.

struct AnalyticsInitParam {
    virtual ~AnalyticsInitParam() = default;

    std::string appId;
    bool isDebug = false;
};

/// The install-attribution service also needs its developer key.
struct AttributionInitParam final : AnalyticsInitParam {
    std::string attributionDevKey;
};

struct AnalyticsStartParam {
    std::string userId;
    bool isNewUser = false;
};

struct AnalyticsBootstrapEventParam {
    GameStateID stateId = GameStateID::None;
    TimeSpan timeSpan;
};

struct AnalyticsMainTutorialEventParam {
    TutorialStateID tutorialState = TutorialStateID::None;
};

struct AnalyticsQuestEventParam {
    int questIndex = 0;
    std::string questId;
};

struct AnalyticsStartArenaBattleEventParam {
    std::string arenaId; ///< The world.
    int stage = 0;
};

struct AnalyticsCompleteArenaBattleEventParam {
    std::string arenaId;
    int stage = 0;
    bool isWin = false;
    std::vector<std::string> teamFormation;
};

struct AnalyticsWatchAdvertisementEventParam {
    std::string advertisementId;
};

struct AnalyticsVirtualCurrencyBuyEventParam {
    std::shared_ptr<const Product> product; ///< As it was before the purchase.
    int amount = 0;
    std::shared_ptr<const RewardData> rewards;
};

/// How many heroes of one rarity the player owns.
struct CharacterObtainData {
    int rarity = 0;
    int count = 0;
};

struct AnalyticsCharacterAddedEventParam {
    std::string characterId;
    /// Of all owned heroes, the new one included, and of all owned squads: one group per rarity, in the order of the
    /// first of each.
    std::vector<CharacterObtainData> heroCountsByRarity;
    std::vector<CharacterObtainData> squadCountsByRarity;
};

struct AnalyticsCharacterLevelMaxedEventParam {
    std::string characterId;
    int level = 0;
    int star = 0;
};

struct AnalyticsPetLevelMaxedEventParam {
    std::string petId;
    int level = 0;
    int star = 0;
};

struct AnalyticsInfluenceTierUpgradedEventParam {
    int tier = 0;
};

struct AnalyticsGachaEventParam {
    std::string gachaPageId;
    int count = 0;
    int level = 0;
    std::string costTemplateId;
};

struct AnalyticsAccountLinkedEventParam {
    std::string backendIdentityProvider;
};

struct AnalyticsAccountLinkFailedEventParam {
    std::string accountLinkFailedReason;
};

struct AnalyticsAccountSyncConflictedEventParam {
    std::string accountConflictReason;
    std::string accountConflictResolution;
};

struct AnalyticsAccountSyncedEventParam {};

struct AnalyticsAccountSyncFailedEventParam {
    std::string accountSyncFailedError;
};

} // namespace Kelvo::Platform
