#pragma once

#include "core/containers/property_block.h"
#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

enum class ConsumableCategory { Potion, Dish, GeneralGood };
BOOST_DESCRIBE_ENUM(ConsumableCategory, Potion, Dish, GeneralGood)

/// An item that the player holds in stacks and uses from the inventory.
struct ConsumableInfo : ConfigInfo<std::string, ConsumableInfo> {
    std::string templateId;
    int rarity = 0;
    int order = 0;
    int defaultConsumeValue = 0;
    ConsumableCategory category{};
    std::string disallowCooldown; ///< The cooldown record that blocks it while it runs.
    std::string iconName;
    std::vector<std::string> actions;
    PropertyBlock extraData;

    /// Its name and description, in `game/info/consumable_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return templateId; }
    static const RecordLayout& layout();
};

/// A timed account-wide buff, bought with its costs or with an advertisement.
struct DailyDishInfo : ConfigInfo<std::string, DailyDishInfo> {
    std::string dishId;
    int order = 0;
    std::string iconName;
    int durationSeconds = 0;
    std::vector<std::string> costs;
    std::vector<std::string> actions;
    std::vector<std::string> rewards;
    std::vector<std::string> advertisementIds;

    /// Its name and description, in `game/info/consumable_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return dishId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
