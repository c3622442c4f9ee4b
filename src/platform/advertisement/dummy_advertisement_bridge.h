#pragma once

#include "platform/advertisement/advertisement_bridge.h"

namespace Kelvo::Platform {

/// The bridge of a build that has no videos at all: every call fails at once, so that each advertisement button shows
/// that none is available.
class DummyAdvertisementBridge final : public IAdvertisementBridge {
public:
    Future<bool> loadRewardedAdvertisementFuture() const override;
    Future<bool> initialize(const AdServiceInitParam& param) override;
    Future<bool> showRewardedAdvertisement(const std::string& placement) override;
};

} // namespace Kelvo::Platform
