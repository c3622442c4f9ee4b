#pragma once

#include "core/errors.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// The player closed the video before its end. It is neither logged nor shown.
class AdvertisementAbortException final : public OperationCanceledException {
public:
    AdvertisementAbortException() : OperationCanceledException("The advertisement was closed") {}
};

} // namespace Kelvo::Marchfall
