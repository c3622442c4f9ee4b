/*
 * Answers whether a report is allowed by finding its row and searching the list in it; a type or
 * counter without a row is refused.
 */
#include "framework/tables/records/whitelist_info.h"

namespace ZuGameEngine {

bool StatisticsWhitelistInfo::Manager::isStatisticsActionAllowed(StatisticsType type, const std::string& id) const {
    const StatisticsWhitelistInfo* allowed = tryGetValue(type);
    return allowed && std::ranges::count(allowed->values, id) > 0;
}

bool UserCounterWhitelistInfo::Manager::isSubscriberActionAllowed(const std::string& counterId,
                                                                  const std::string& subscriberId,
                                                                  UserCounterSubscriberAction action) const {
    const UserCounterWhitelistInfo* counter = tryGetValue(counterId);
    // Null stands for an unknown counter as well as an unlisted subscriber, and the next line
    // refuses both.
    const auto* subscriber = counter ? counter->subscriberInfos.find(subscriberId) : nullptr;
    return subscriber && std::ranges::count(subscriber->allowActions, action) > 0;
}

} // namespace ZuGameEngine
