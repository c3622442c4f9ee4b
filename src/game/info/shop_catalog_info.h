#pragma once

#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

struct ProductGroup {
    int index = 0;
    std::vector<std::string> productIds;

    static const RecordLayout& layout();
};

/// A titled section of one of the shop's tabs.
struct ShopCatalogInfo : ConfigInfo<std::string, ShopCatalogInfo> {
    std::string shopType; ///< The tab: "Limited", "Event", "Basic" or "Gem".
    std::string catalogId;
    LocalizationKey displayName;
    LocalizationKey description;
    int index = 0;
    bool isBigDisplayType = false;
    DateTime startTime;
    DateTime expiryTime; ///< Shown as a countdown unless it is the zero value.
    std::vector<ProductGroup> productGroups;

    const Key& _key() const { return catalogId; }
    static const RecordLayout& layout();
};

/// How the home screen shows a running subscription.
struct SubscriptionDisplayInfo : ConfigInfo<std::string, SubscriptionDisplayInfo> {
    std::string subscriptionId;
    std::string iconName;
    LocalizationKey displayName;
    LocalizationKey description;

    const Key& _key() const { return subscriptionId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
