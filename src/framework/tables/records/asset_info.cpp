/*
 * Joins rows of bundle names into lists and keeps each joined list in bundlesDic under its plain
 * name, without the platform.
 */
#include "framework/tables/records/asset_info.h"

#include <fmt/format.h>

namespace ZuGameEngine {

const std::vector<std::string>* AssetBundleInfo::Manager::getInfoValues(const std::string& key) const {
    const AssetBundleInfo* row = tryGetValue(key);
    return row ? &row->values : nullptr;
}

const std::vector<std::string>& AssetBundleInfo::Manager::getMinRequiredBundles(const std::string& platform) {
    return getBundles("minRequiredBundles", platform);
}

const std::vector<std::string>& AssetBundleInfo::Manager::getAlwaysCachedBundles(const std::string& platform) {
    return getBundles("alwaysCachedBundles", platform);
}

const std::vector<std::string>& AssetBundleInfo::Manager::getBackgroundDownloadBundles(const std::string& platform) {
    return getBundles("backgroundDownloadBundles", platform);
}

const std::vector<std::string>& AssetBundleInfo::Manager::getBundles(const std::string& name,
                                                                     const std::string& platform) {
    // An entry is made even when neither row exists, so an empty result is kept too. Adding other
    // lists later leaves returned references valid, because unordered_map does not move its
    // elements.
    const auto [entry, isNew] = bundlesDic.try_emplace(name);
    std::vector<std::string>& bundles = entry->second;
    if (isNew) {
        // General row first, then for example "minRequiredBundles_Android". A missing row adds
        // nothing, and a bundle named in both appears twice.
        for (const std::string& key : {name, fmt::format("{}_{}", name, platform)}) {
            if (const auto* more = getInfoValues(key)) {
                bundles.insert(bundles.end(), more->begin(), more->end());
            }
        }
    }
    return bundles;
}

} // namespace ZuGameEngine
