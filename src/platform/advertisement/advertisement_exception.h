#pragma once

#include "framework/errors/exceptions.h"
#include "platform/namespaces.h"

#include <boost/describe/enum.hpp>
#include <string>

namespace Kelvo::Platform {

/// A video that could not be shown. The player is only told that none is available.
class ZuAdvertisementException final : public ZuException {
public:
    enum class Error {
        ServiceNotInitialized,
        NoLoadedAdvertisement,
        AdvertisementRequestExpired,
        DisplayRewardedAdvertisementFailed,
    };
    BOOST_DESCRIBE_NESTED_ENUM(Error, ServiceNotInitialized, NoLoadedAdvertisement, AdvertisementRequestExpired,
                               DisplayRewardedAdvertisementFailed)

    explicit ZuAdvertisementException(Error error);
    /// With what went wrong, in the words of whoever failed.
    ZuAdvertisementException(Error error, const std::string& text);
    std::string localized() const override;

    Error error;
};

} // namespace Kelvo::Platform
