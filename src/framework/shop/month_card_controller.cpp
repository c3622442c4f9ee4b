/*
 * Walks the month card table and mails the daily rewards of cards whose product exists and whose
 * subscription is active. A use-feature statistic, keyed by card and purchase count, marks a card
 * as served: it is read before the mail is sent and raised afterwards, so a second call on the
 * same day skips the card.
 */
#include "framework/shop/month_card_controller.h"

#include "core/futures/validation.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/reward_mail.h"
#include "framework/shop/shop_controller.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/product_info.h"

namespace ZuGameEngine {

void MonthCardController::dispatchDailyReward() {
    auto& statistics = StatisticsController::instance();
    for (const MonthCardInfo& card : MonthCardInfo::manager().values()) {
        const ProductPtr product = ShopController::instance().tryGetProduct(card.productId);
        if (!product || isBlank(card.subscriptionId) ||
            !SubscriptionController::instance().isActive(card.subscriptionId))
            continue;
        // A card that is bought again pays again on the same day.
        const std::string key = StatisticKeys::claimMonthCard(card.monthCardId, product->purchaseCount);
        // The last argument limits the count to today. After the mail for purchase count 1, that
        // key reads 1 until the day ends, while a new purchase moves to the key for count 2, which
        // still reads 0.
        if (statistics.getStatisticsValue(StatisticsType::Statistics_UseFeature, key, true) > 0)
            continue;
        RewardDispatcher::sendLocalizedToMailbox(RewardData::predictReward(card.dailyRewards), card.mailTitle);
        statistics.useFeature(key);
    }
}

ZU_SINGLETON_ACCESSORS(MonthCardController)

} // namespace ZuGameEngine
