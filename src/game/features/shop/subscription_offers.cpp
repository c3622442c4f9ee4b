/*
 * Decides which subscriptions the home screen lists as effects and which month card it promotes.
 * Nothing is stored here: the answers are worked out on each call from the record, the tables, the
 * settings and the subscription controller.
 */
#include "game/features/shop/subscription_offers.h"

#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/product_info.h"
#include "game/info/shop_catalog_info.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Marchfall::SubscriptionOffers {

namespace {

constexpr const char* monthCardSubscriptionPrefix = "subscription-monthCardExtraGold-";
constexpr const char* promotionSetting = "homeUIMonthCardPromotionId";

} // namespace

bool isShownAsEffect(const SubscriptionRecord& record) {
    // The expiry time is compared with the synchronized clock besides the flag, so a record whose
    // time has passed is left out even while its flag is not set.
    return !record.isExpired && record.expireAt > SynchronizedTime::now() &&
           SubscriptionDisplayInfo::manager().containsKey(record.subscriptionId) &&
           (record.subscriptionId == NO_ADS_SUBSCRIPTION_ID ||
            record.subscriptionId.starts_with(monthCardSubscriptionPrefix));
}

std::string getPromotedMonthCardId() {
    const GameSettingInfo::Manager& settings = GameSettingInfo::manager();
    const std::string monthCardId =
        settings.containsKey(promotionSetting) ? settings.getAsString(promotionSetting) : "";
    // A nonblank result is thus a key that MonthCardInfo has.
    return isBlank(monthCardId) || !MonthCardInfo::manager().containsKey(monthCardId) ? std::string() : monthCardId;
}

bool isPromotionWanted() {
    return !SubscriptionController::instance().isActive(NO_ADS_SUBSCRIPTION_ID);
}

} // namespace Kelvo::Marchfall::SubscriptionOffers
