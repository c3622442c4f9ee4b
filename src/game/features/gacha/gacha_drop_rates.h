#pragma once

#include "framework/economy/fwd.h"
#include "game/info/namespaces.h"

#include <optional>
#include <string>
#include <vector>

namespace ZuGameEngine {
struct GachaInfo;
}

/// What one summon of a page can bring at one level of its group, with the chance of each item for every summon.
/// Nested pools are walked, so that an item reached by several ways counts once, with the sum of its chances.
namespace Kelvo::Marchfall::GachaDropRates {

struct ItemDropRate {
    GameItemPtr item;
    float dropRate = 0; ///< a share of 1
    bool isPickUp = false;
};
/// By template id, in the order first met.
using ItemRates = std::vector<ItemDropRate>;

/// The rates of every item of a client pool; throws for a pool or a resolver that it does not know.
ItemRates getItemRates(const std::string& dropPoolId);

/// The items of one rarity, with what their chances add up to.
struct RarityGroup {
    int rarity = 0; ///< of a hero or a pet; 0 for any other item
    float dropRate = 0;
    std::vector<ItemDropRate> items;
};

/// The level of the page's group, within the levels that have pools: the one that the rates open at.
int getShownLevel(const GachaInfo& gacha);

/// The rates of a page at one level, as the drop-rate list shows them.
struct LevelRates {
    int level = 0;
    /// The highest rarity first. Empty, and the fault logged, when a pool cannot be walked.
    std::vector<RarityGroup> groups;
    bool hasPreviousLevel = false;
    bool hasNextLevel = false;
};
/// None for a level without a pool, or whose pool does not exist.
std::optional<LevelRates> viewLevelRates(const GachaInfo& gacha, int level);

} // namespace Kelvo::Marchfall::GachaDropRates
