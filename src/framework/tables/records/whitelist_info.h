#pragma once

#include "core/containers/ordered_map.h"
#include "framework/statistics/statistics_type.h"
#include "framework/tables/config_info.h"

namespace ZuGameEngine {

/// The statistics of one type that may be reported to the back end. No table file is loaded for it.
struct StatisticsWhitelistInfo : ConfigInfo<StatisticsType, StatisticsWhitelistInfo> {
    StatisticsType type{};
    std::vector<std::string> values;

    class Manager;
    Key _key() const { return type; }
    static const RecordLayout& layout();
};

class StatisticsWhitelistInfo::Manager final : public ConfigInfoManager<StatisticsType, StatisticsWhitelistInfo> {
public:
    bool isStatisticsActionAllowed(StatisticsType type, const std::string& id) const;
};

enum class UserCounterSubscriberAction : std::uint8_t { resetSubscriber };
BOOST_DESCRIBE_ENUM(UserCounterSubscriberAction, resetSubscriber)

struct UserCounterSubscriberWhitelistInfo {
    std::string subscriberId;
    std::vector<UserCounterSubscriberAction> allowActions;

    const std::string& index() const { return subscriberId; }
    static const RecordLayout& layout();
};

/// What the subscribers of one user counter may report to the back end. No table file is loaded for it.
struct UserCounterWhitelistInfo : ConfigInfo<std::string, UserCounterWhitelistInfo> {
    std::string counterId;
    OrderedMap<std::string, UserCounterSubscriberWhitelistInfo> subscriberInfos;

    class Manager;
    const Key& _key() const { return counterId; }
    static const RecordLayout& layout();
};

class UserCounterWhitelistInfo::Manager final : public ConfigInfoManager<std::string, UserCounterWhitelistInfo> {
public:
    bool isSubscriberActionAllowed(const std::string& counterId, const std::string& subscriberId,
                                   UserCounterSubscriberAction action) const;
};

} // namespace ZuGameEngine
