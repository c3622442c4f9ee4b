#pragma once

#include "core/containers/property_block.h"
#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "framework/tables/config_info.h"

namespace ZuGameEngine {

/// What the shop knows of a product, whether it comes from a table file or was generated at run time.
struct IProductInfo {
    std::string productId;
    std::vector<std::string> costs;
    std::vector<std::string> rewards;
    int cooldown = 0; ///< Seconds between two purchases.
    int maxBuy = 0;   ///< Purchases per account; 0 or less is unlimited.
    std::string condition;
    std::string catalogId;
    LocalizationKey displayName;
    LocalizationKey description;
    std::string displayImageURL;
    std::string iconName;
    int index = 0;
    PropertyBlock extraData;

    const std::string& displaySprite() const { return iconName; }
    const std::string& _key() const { return productId; }
};

/// One shop product.
struct ProductInfo : IProductInfo, ConfigInfo<std::string, ProductInfo> {
    static const RecordLayout& layout();
};

/// A product defined at run time, with a data version of its own. No table file is loaded for it.
struct GeneratedProductInfo : IProductInfo, ConfigInfo<std::string, GeneratedProductInfo> {
    int version = 0;

    static const RecordLayout& layout();
};

/// Puts a product in a catalogue during [startTime, expiryTime).
struct TimedProductInfo : ConfigInfo<std::string, TimedProductInfo> {
    std::string id;
    std::string catalogId;
    std::string productId;
    DateTime startTime;
    DateTime expiryTime;

    const Key& _key() const { return id; }
    static const RecordLayout& layout();
};

/// Replaces a product's costs during [startTime, expiryTime). No table file is loaded for it.
struct ProductDiscountInfo : ConfigInfo<std::string, ProductDiscountInfo> {
    std::string id;
    std::string productId;
    DateTime startTime;
    DateTime expiryTime;
    std::vector<std::string> costs;
    int version = 0;

    const Key& _key() const { return id; }
    static const RecordLayout& layout();
};

/// An offer that pops up when one of its triggers fires. Limits of 0 or less do not apply.
struct PopupPackageInfo : ConfigInfo<std::string, PopupPackageInfo> {
    std::string popupId;
    std::string productId;
    std::vector<std::string> triggers;
    std::vector<std::string> popDelayTriggers; ///< When given, a triggered offer waits for one of these.
    std::vector<std::string> allowIf;
    std::vector<std::string> disallowIf;
    int durationMinutes = 0;
    int cooldownMinutes = 0;
    int maxBuy = 0;
    bool deferrable = false;
    int deferMinutes = 0;
    PropertyBlock extraData;

    const Key& _key() const { return popupId; }
    static const RecordLayout& layout();
};

/// A card that mails rewards every day while its subscription runs.
struct MonthCardInfo : ConfigInfo<std::string, MonthCardInfo> {
    std::string monthCardId;
    std::string productId;
    std::string subscriptionId;
    std::vector<std::string> dailyRewards;
    LocalizationKey mailTitle;
    bool hidden = false;

    const Key& _key() const { return monthCardId; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
