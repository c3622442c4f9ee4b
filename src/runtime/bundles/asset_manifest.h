#pragma once

#include "core/futures/fwd.h"
#include "core/io/asset_storage.h"
#include "core/values/hash128.h"
#include "runtime/namespaces.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZuRuntime {

class ICacheStorage;
class ContentBundle;

/// Where bundles come from, as bit flags: 1 the content servers, 2 the packaged folder.
enum class AssetBundleLocation : std::uint8_t { ServerOnly = 1, LocalOnly = 2, ServerAndLocal = 3, Editor = 4 };
inline bool hasServer(AssetBundleLocation location) {
    return (static_cast<int>(location) & 1) != 0;
}
inline bool hasLocal(AssetBundleLocation location) {
    return (static_cast<int>(location) & 2) != 0;
}

/// How the packaged bundles are described: by a main manifest bundle and a text manifest per bundle, or by the
/// packaged asset manifest.
enum class LocalAssetBundleManifestType : std::uint8_t { Raw = 0, AssetPathToBundle = 1 };

/// One entry of an asset manifest. On a server, `assetBundle` is the bundle's published file name
/// (name.HASH.SIZE.VERSION.bundle); in the packaged one, name.bundle. `dependencies` lists every bundle the bundle
/// needs, directly or not.
struct AssetManifestData {
    std::string assetBundle;
    std::vector<std::string> assetPaths;
    std::vector<std::string> dependencies;

    std::string toString() const;
};

/// One entry of the packaged bundle list: a bundle and the hash of its bytes.
struct AssetBundleData {
    std::string name;
    Hash128 hash;
};

/// Reads the manifests' JSON. Keys that a record lacks are passed over; a missing one leaves its member empty.
namespace AssetBundleManifestHelper {

/// Throws `FormatException` for text that is not such a list.
std::vector<AssetManifestData> parseAssetManifest(ByteSpan data);
std::vector<AssetBundleData> parseBundleManifest(ByteSpan data);
std::string formatAssetManifest(const std::vector<AssetManifestData>& entries);
std::string formatBundleManifest(const std::vector<AssetBundleData>& entries);

Future<std::vector<AssetManifestData>> loadLocalAssetManifest(IAssetStorage& storage);
Future<std::vector<AssetBundleData>> loadLocalBundleManifest(IAssetStorage& storage);

} // namespace AssetBundleManifestHelper

/// The names of the platform folders on the content servers.
namespace AssetPlatform {

inline constexpr std::string_view Android = "Android";
inline constexpr std::string_view IOS = "iOS";
inline constexpr std::string_view WebGL = "WebGL";
inline constexpr std::string_view StandaloneWindows64 = "StandaloneWindows64";
inline constexpr std::string_view StandaloneOSX = "StandaloneOSX";
inline constexpr std::string_view StandaloneLinux64 = "StandaloneLinux64";

/// The folder of the platform this program runs on.
std::string currentPlatform();

} // namespace AssetPlatform

namespace AssetBundleProperty {

inline constexpr std::string_view localAssetManifestName = "assetManifest.json";
inline constexpr std::string_view localBundleManifestName = "bundleManifest.json";
/// The name of the packaged bundles' folder in the packaged folder.
inline constexpr std::string_view localAssetBundleFolder = "AssetBundles";
/// The packaged bundles' folder.
std::string localAssetBundleRoot();

} // namespace AssetBundleProperty

/// Whether a name from a manifest or a reply can be used as one file name: no separator, no "..", no leading ".".
bool isPlainFileName(std::string_view name);

/// What a published bundle's file name (name.HASH.SIZE.VERSION.bundle) says. It is here for the publishing tool, which
/// names bundles without loading them; the loader knows it as `AssetBundleLoader::ServerAssetBundleData`.
struct ServerAssetBundleData {
    /// Throws `FormatException` for a name that is not of that form.
    static ServerAssetBundleData parse(const std::string& fileName);

    std::string bundleName;
    Hash128 hash;
    std::int64_t size = 0;
    int version = 0;
};

/// What a text manifest of a packaged raw bundle says about it.
struct AssetManifest {
    static AssetManifest fromBytes(ByteSpan bytes);
    static AssetManifest fromText(std::string_view text);

    void addAsset(const std::string& assetPath);
    std::string toString() const;

    std::string bundleName;
    int manifestFileVersion = 0;
    std::uint32_t crc = 0;
    std::string assetFileHash;
    std::string typeTreeHash;
    std::vector<std::string> assetNames; ///< Each asset's file name without its extension.
    std::vector<std::string> assetPaths;
    std::vector<std::string> dependencies;
};

/// Reads a text manifest, section by section.
class AssetManifestParser {
public:
    enum class ManifestParserState { Ignored, ManifestFileVersion, CRC, Hashes, Assets, Dependencies };

    explicit AssetManifestParser(std::string_view text) : text(text) {}
    void parse(AssetManifest& manifest);

private:
    bool readLine(std::string_view& line);
    bool peekLine(std::string_view& line) const;

    ManifestParserState state = ManifestParserState::Ignored;
    std::string_view text;
    std::size_t position = 0;
};

/// The main manifest of packaged raw bundles: every bundle, with every bundle it needs. It is the file
/// "assetbundlemanifest" of the main bundle, JSON: {"bundles": {NAME: [DEPENDENCY, ...], ...}}.
struct BundleManifestObject {
    static BundleManifestObject fromBytes(ByteSpan bytes);

    std::string name;
    std::vector<std::pair<std::string, std::vector<std::string>>> bundles;
};

/// Reads the manifests of the packaged raw bundles, for the bundle catalogue, and the published state of each for
/// the tools that publish them.
class AssetManifestLoader {
public:
    struct AssetManifestVersionData {
        std::string hash;
        std::int64_t size = 0;
        int version = 0;
    };
    using VersionData = std::map<std::string, AssetManifestVersionData>;

    virtual ~AssetManifestLoader() = default;

    Future<bool> initialize(std::shared_ptr<IAssetStorage> assetStorage, std::string mainBundleName,
                            std::string bundleRoot);

    const std::map<std::string, AssetManifest>& manifests() const { return manifests_; }
    int totalAssetCount() const { return totalAssetCount_; }
    /// Zero for a bundle whose text manifest holds no readable hash.
    Hash128 getHash(const std::string& bundleName) const;
    std::vector<std::string> getAllDependencies(const std::string& bundleName) const;
    std::vector<std::string> getAllAssetBundleNames() const;
    virtual std::int64_t getBundleSize(const std::string& bundleName) const;

    void setAssetBundleVersion(const VersionData& data);
    /// Throws `KeyNotFoundException` for a bundle it has no version of.
    int getAssetBundleVersion(const std::string& bundleName) const;
    std::vector<std::string> getUpdatedAssetBundles(const VersionData& data, bool forceUpdateAll,
                                                    const std::vector<std::string>& forceUpdateBundles) const;
    bool isBundleUpdated(const std::string& bundleName, const VersionData& data) const;
    void updateAssetBundleVersions(const std::vector<std::string>& updatedBundles);

private:
    Future<BundleManifestObject> getMainManifest();
    Future<AssetManifest> getManifest(const std::string& bundleName) const;
    static int getVersionFromData(const std::string& bundleName, const VersionData& data);
    static std::string getHashFromData(const std::string& bundleName, const VersionData& data);
    static std::int64_t getSizeFromData(const std::string& bundleName, const VersionData& data);
    static bool isForceUpdateBundle(const std::string& bundleName, const std::vector<std::string>& forceUpdateBundles);

    std::optional<BundleManifestObject> mainManifest;
    std::shared_ptr<IAssetStorage> assetStorage;
    std::string mainBundleName;
    std::string bundleRoot;
    std::map<std::string, AssetManifest> manifests_;
    std::map<std::string, int> bundleVersions;
    int totalAssetCount_ = 0;
};

/// For bundles read through a web storage, whose sizes are not known: every size is 0.
class WebAssetManifestLoader final : public AssetManifestLoader {
public:
    std::int64_t getBundleSize(const std::string&) const override { return 0; }
};

/// Fetches the asset manifest of a platform and build from the content servers, one after another, and keeps it in
/// the cache "AssetManifest".
class AssetManifestDownloader {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static AssetManifestDownloader& instance();
    static bool hasInstance();

    AssetManifestDownloader() = default;
    AssetManifestDownloader(const AssetManifestDownloader&) = delete;
    AssetManifestDownloader& operator=(const AssetManifestDownloader&) = delete;

    static constexpr int maxGetAssetManifestRetryCount = 3;

    /// Where the cache comes from and the content-server roots, as the platform and the deployment settings have
    /// them. The cache is made on first use.
    void setStorageFactory(std::function<std::shared_ptr<ICacheStorage>()> factory);
    void setContentRoots(std::function<std::vector<std::string>()> roots);

    /// Fails with `FileMultipleLoadException` "Load asset manifest failed" when no server gives it.
    Future<std::vector<AssetManifestData>> getAssetManifest(const std::string& platform, int buildNo);

private:
    ICacheStorage& storage();
    Future<std::vector<AssetManifestData>> loadAssetManifest(std::vector<std::string> urls, std::size_t index,
                                                             std::vector<ErrorPtr> failures);
    Future<std::vector<AssetManifestData>> _getAssetManifest(const std::string& url, int retryCount);
    Future<std::vector<AssetManifestData>> retryGetAssetManifest(const std::string& url, int retryCount);

    std::function<std::shared_ptr<ICacheStorage>()> storageFactory;
    std::function<std::vector<std::string>()> contentRoots;
    std::shared_ptr<ICacheStorage> storage_;
};

} // namespace ZuRuntime
