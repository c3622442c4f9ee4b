#pragma once

#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// One rewarded advertisement.
struct AdvertisementInfo : ConfigInfo<std::string, AdvertisementInfo> {
    std::string advertisementId;
    std::string condition;     ///< When it may be shown; blank for always.
    std::string skipCondition; ///< When it pays without being watched; blank for never.
    std::vector<std::string> rewards;

    const Key& _key() const { return advertisementId; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
