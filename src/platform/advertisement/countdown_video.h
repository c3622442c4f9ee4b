#pragma once

#include "platform/advertisement/ad_mediation_bridge.h"

namespace Kelvo::Platform {

/// This build's videos: a countdown of a few seconds, which pays at its end and can be closed before.
std::unique_ptr<RewardedVideoProvider> createCountdownVideoProvider();

} // namespace Kelvo::Platform
