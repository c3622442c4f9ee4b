#pragma once

#include "game/info/namespaces.h"

#include <string>

namespace ZuGameEngine {
struct SubscriptionRecord;
}

/// What the home screen makes of the player's subscriptions: those that it lists among the effects that run on them,
/// and the month card that it puts in front of a player who has not bought one that stops the advertisements.
namespace Kelvo::Marchfall::SubscriptionOffers {

inline constexpr const char* NO_ADS_SUBSCRIPTION_ID = "subscription-noAds";

/// A running subscription with a row to show it by: the one that stops the advertisements, or a month card's extra
/// gold.
bool isShownAsEffect(const SubscriptionRecord& record);

/// The month card that the setting "homeUIMonthCardPromotionId" names; blank when it names none, or a card that the
/// tables do not have.
std::string getPromotedMonthCardId();
/// Whether the promotion is to be shown now: only while the advertisements are not stopped.
bool isPromotionWanted();

} // namespace Kelvo::Marchfall::SubscriptionOffers
