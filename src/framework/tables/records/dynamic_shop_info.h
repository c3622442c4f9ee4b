#pragma once

#include "core/containers/property_block.h"
#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"
#include "framework/tables/records/portion_info.h"

namespace ZuGameEngine {

struct DailyProductCostInfo {
    int index = 0;
    std::vector<std::string> costs;
    std::vector<std::string> rewards;

    static const RecordLayout& layout();
};

/// A product whose price moves up a tier with each purchase. No table file is loaded for it.
struct DailyProductInfo : ConfigInfo<std::string, DailyProductInfo> {
    std::string id;
    int dailyMaxBuy = 0;
    bool repeating = false;
    std::vector<DailyProductCostInfo> costInfos;
    LocalizationKey displayName;
    LocalizationKey description;
    std::string iconName;
    PropertyBlock extraData;

    const Key& _key() const { return id; }
    static const RecordLayout& layout();
};

struct ShopRefreshSlotInfo {
    int index = 0;
    std::string productDropPoolId;
    int productRollOrder = 0;
    std::string unlockCondition;

    static const RecordLayout& layout();
};

/// A shop whose stock is drawn anew on each refresh. No table file is loaded for it.
struct ShopRefreshInfo : ConfigInfo<std::string, ShopRefreshInfo> {
    std::string shopId;
    std::vector<int> refreshHours;
    std::vector<std::string> refreshResetStackables;
    std::vector<std::string> refreshCosts;
    std::vector<ShopRefreshSlotInfo> slotInfos;
    std::string advertisementId;

    const Key& _key() const { return shopId; }
    static const RecordLayout& layout();
};

struct ShopProductDropPoolDropInfo : PortionInfo {
    int index = 0;
    std::string productId;

    static const RecordLayout& layout();
};

/// The weighted products that a slot of a refreshing shop draws from. No table file is loaded for it.
struct ShopProductDropPoolInfo : ConfigInfo<std::string, ShopProductDropPoolInfo> {
    std::string dropPoolId;
    std::vector<ShopProductDropPoolDropInfo> dropInfos;

    const Key& _key() const { return dropPoolId; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
