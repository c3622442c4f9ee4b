#pragma once

#include "framework/tables/config_info.h"

namespace ZuGameEngine {

/// A named group of asset paths that start-up loads before the first screen.
struct AssetInfo : ConfigInfo<std::string, AssetInfo> {
    std::string key;
    std::vector<std::string> values;

    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

/// A named list of content bundles; "<name>_<platform>" extends it for one platform. No table file is loaded for it.
struct AssetBundleInfo : ConfigInfo<std::string, AssetBundleInfo> {
    std::string key;
    std::vector<std::string> values;

    class Manager;
    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

/// Joins a list's general row with its platform's row. The first request for a list fixes its platform.
class AssetBundleInfo::Manager final : public ConfigInfoManager<std::string, AssetBundleInfo> {
public:
    const std::vector<std::string>* getInfoValues(const std::string& key) const;
    const std::vector<std::string>& getMinRequiredBundles(const std::string& platform);
    const std::vector<std::string>& getAlwaysCachedBundles(const std::string& platform);
    const std::vector<std::string>& getBackgroundDownloadBundles(const std::string& platform);

private:
    const std::vector<std::string>& getBundles(const std::string& name, const std::string& platform);

    std::unordered_map<std::string, std::vector<std::string>> bundlesDic;
};

} // namespace ZuGameEngine
