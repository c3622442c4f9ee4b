#pragma once

#include "core/futures/fwd.h"
#include "platform/namespaces.h"

#include <string>

namespace Kelvo::Platform {

struct AdServiceInitParam {
    std::string userId;
    bool isDebug = false;
    std::string adUnitId;
};

/// The platform's side of rewarded videos.
class IAdvertisementBridge {
public:
    virtual ~IAdvertisementBridge() = default;

    /// Completes when a video is ready to be shown.
    virtual Future<bool> loadRewardedAdvertisementFuture() const = 0;
    virtual Future<bool> initialize(const AdServiceInitParam& param) = 0;
    /// True when the viewer earned the reward, false when the video was closed before.
    virtual Future<bool> showRewardedAdvertisement(const std::string& placement) = 0;
};

} // namespace Kelvo::Platform
