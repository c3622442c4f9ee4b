#pragma once

#include "core/futures/fwd.h"
#include "platform/namespaces.h"

namespace Kelvo::Platform {

/// The links to the game's page in the store.
class ZuStoreManager {
public:
    static ZuStoreManager& instance();
    static bool hasInstance();
    ZuStoreManager(const ZuStoreManager&) = delete;
    ZuStoreManager& operator=(const ZuStoreManager&) = delete;
    ZuStoreManager() = default;

    void init(std::string id) { appId = std::move(id); }

    /// In the browser.
    void openStoreURL() const;
    /// In the store's own program.
    void openStoreReviewURL() const;
    /// Succeeds whether or not anything opened.
    Future<bool> openInAppReview() const;

private:
    void openPage(const char* address) const;

    std::string appId;
};

} // namespace Kelvo::Platform
