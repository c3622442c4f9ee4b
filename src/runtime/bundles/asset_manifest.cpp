/*
 * Turns manifest texts into catalogue data and back, and finds out which bundles differ from a
 * published version list. JSON manifests go through one entry reader that reports bad input as
 * `FormatException`, while the line-based `.manifest` files go through a small state machine.
 * `AssetManifestLoader` reads the main bundle first, then one `.manifest` for each bundle it
 * names. Its lookups depend on the maps filled at the end of `initialize`.
 * `AssetManifestDownloader` fetches the asset manifest through a cache, retrying one server before
 * it moves to the next and collecting the failures as it goes.
 */
#include "runtime/bundles/asset_manifest.h"

#include "core/futures/aggregate.h"
#include "core/futures/future.h"
#include "core/io/cache_file_result.h"
#include "core/json/json.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/content/resources.h"
#include "runtime/bundles/content_bundle.h"
#include "runtime/io/cache_storage.h"
#include "runtime/io/file_multiple_load_exception.h"

#include <cctype>
#include <fmt/core.h>
#include <functional>

namespace ZuRuntime {
namespace {

// The reference points into `json`, so it is good only as long as that value lives.
const JsonArray& arrayOf(const Json& json) {
    if (!json.isArray())
        throw FormatException("A manifest is a JSON array");
    return json.asArray();
}

Json parseJson(ByteSpan data) {
    // Tested before parsing so that an empty file gets its own message, apart from the one for
    // malformed JSON.
    if (data.empty())
        throw FormatException("The manifest is empty");
    try {
        return Json::parse(asText(data));
    } catch (const Exception& error) {
        // Parser errors are rewrapped, so callers have one exception type to expect whether the
        // text is empty, malformed or of the wrong shape.
        throw FormatException("The manifest is no JSON: " + error.message());
    }
}

/// Reads each entry of a manifest, a JSON array of objects. Whatever is wrong is a `FormatException` that names it.
void forEachEntry(ByteSpan data, std::string_view manifest, const std::function<void(const Json&)>& read) {
    // Kept in a local because the loop and `read` work on references into it. A callback has to
    // copy whatever it wants to keep.
    const Json json = parseJson(data);
    try {
        for (const Json& entry : arrayOf(json)) {
            if (!entry.isObject())
                throw FormatException(fmt::format("An entry of the {} is no object", manifest));
            read(entry);
        }
    } catch (const FormatException&) {
        // Errors that already say what is wrong, such as a bad hash found by the callback, pass
        // through as they are. Without this clause the next one would catch them too and bury
        // their text in the general message.
        throw;
    } catch (const Exception& error) {
        throw FormatException(fmt::format("The {} is not a list of bundles: {}", manifest, error.message()));
    }
}

std::vector<std::string> stringsOf(const Json& object, std::string_view key) {
    std::vector<std::string> strings;
    // A null list gives an empty result, so an entry without dependencies needs no special
    // handling by the caller.
    if (const JsonArray* list = object.getList(key)) {
        strings.reserve(list->size());
        for (const Json& element : *list)
            strings.push_back(element.asString());
    }
    return strings;
}

Json arrayOfStrings(const std::vector<std::string>& strings) {
    Json array = Json::array();
    for (const std::string& text : strings)
        array.push(text);
    return array;
}

std::string joined(const std::vector<std::string>& strings) {
    return join(strings, ", ");
}

/// The text after the first ": ", or nothing.
std::string valueAfterSeparator(std::string_view line) {
    // `CRC: 12` gives `12`. A header that ends at its colon, such as `Assets:`, has no ": " and
    // gives an empty text.
    const std::size_t separator = line.find(": ");
    return separator == std::string_view::npos ? std::string() : std::string(line.substr(separator + 2));
}

// `a/b/c.png` gives `c.png`, a path without a slash comes back whole, and one that ends in a slash
// gives an empty text.
std::string lastSegment(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Cuts at the last dot only, so `a.b.png` becomes `a.b`. It expects a bare file name: in a whole
// path, a dot in a folder name could be taken for the extension.
std::string withoutExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Tells a section header, which starts in the first column, from the indented or dashed lines that
// belong to it. The cast is needed because `std::isalpha` is undefined for negative values, which
// a plain `char` may hold for non-ASCII bytes.
bool startsWithLetter(std::string_view line) {
    return !line.empty() && std::isalpha(static_cast<unsigned char>(line.front()));
}

} // namespace

std::string AssetManifestData::toString() const {
    return fmt::format("[AssetManifestData: assetBundle={}, assetPaths=[{}], dependencies=[{}]]", assetBundle,
                       joined(assetPaths), joined(dependencies));
}

// The entries gather in a local list, so an exception in the middle leaves no half-read manifest
// behind. The keys must stay the same as those `formatAssetManifest` writes.
std::vector<AssetManifestData> AssetBundleManifestHelper::parseAssetManifest(ByteSpan data) {
    std::vector<AssetManifestData> entries;
    forEachEntry(data, "asset manifest", [&](const Json& entry) {
        entries.push_back(
            {entry.getString("assetBundle"), stringsOf(entry, "assetPaths"), stringsOf(entry, "dependencies")});
    });
    return entries;
}

std::vector<AssetBundleData> AssetBundleManifestHelper::parseBundleManifest(ByteSpan data) {
    std::vector<AssetBundleData> entries;
    forEachEntry(data, "bundle list", [&](const Json& entry) {
        const std::string hash = entry.getString("hash");
        const std::optional<Hash128> parsed = Hash128::tryParse(hash);
        // An empty hash is allowed and a malformed one is not. When nothing could be parsed from
        // an empty text, the entry gets the zero hash, which the catalogue takes as not published.
        if (!hash.empty() && !parsed)
            throw FormatException("The hash of a packaged bundle is not 32 hexadecimal digits: " + hash);
        entries.push_back({entry.getString("name"), parsed.value_or(Hash128())});
    });
    return entries;
}

std::string AssetBundleManifestHelper::formatAssetManifest(const std::vector<AssetManifestData>& entries) {
    Json array = Json::array();
    for (const AssetManifestData& entry : entries) {
        array.push(Json::object({{"assetBundle", entry.assetBundle},
                                 {"assetPaths", arrayOfStrings(entry.assetPaths)},
                                 {"dependencies", arrayOfStrings(entry.dependencies)}}));
    }
    return array.dump(1);
}

std::string AssetBundleManifestHelper::formatBundleManifest(const std::vector<AssetBundleData>& entries) {
    Json array = Json::array();
    for (const AssetBundleData& entry : entries)
        array.push(Json::object({{"name", entry.name}, {"hash", entry.hash.toString()}}));
    return array.dump(1);
}

// The parser throws on bad content, so it runs inside `tryMap`, as a step of the future and not in
// the caller's frame.
Future<std::vector<AssetManifestData>> AssetBundleManifestHelper::loadLocalAssetManifest(IAssetStorage& storage) {
    return storage.getContent(std::string(AssetBundleProperty::localAssetManifestName), "")
        .tryMap([](const Bytes& bytes) { return parseAssetManifest(bytes); });
}

Future<std::vector<AssetBundleData>> AssetBundleManifestHelper::loadLocalBundleManifest(IAssetStorage& storage) {
    return storage.getContent(std::string(AssetBundleProperty::localBundleManifestName), "")
        .tryMap([](const Bytes& bytes) { return parseBundleManifest(bytes); });
}

// Chosen when the program is built, not when it runs. Android has to be tested before Linux,
// because Android compilers define `__linux__` as well and would otherwise end up in the desktop
// branch.
std::string AssetPlatform::currentPlatform() {
#if defined(__ANDROID__)
    return std::string(Android);
#elif defined(__APPLE__)
    return std::string(StandaloneOSX);
#elif defined(_WIN32)
    return std::string(StandaloneWindows64);
#elif defined(__linux__)
    return std::string(StandaloneLinux64);
#else
    throw NotSupportedException(fmt::format("Runtime Platform Not Supported: {0}", "unknown"));
#endif
}

std::string AssetBundleProperty::localAssetBundleRoot() {
    return Paths::join(Engine::Resources::instance().folder(), localAssetBundleFolder);
}

AssetManifest AssetManifest::fromBytes(ByteSpan bytes) {
    return fromText(asText(bytes));
}

// The parser carries its position and section with it, so each text gets a fresh one. The text
// does not supply `bundleName`; `AssetManifestLoader::getManifest` sets that afterwards.
AssetManifest AssetManifest::fromText(std::string_view text) {
    AssetManifest manifest;
    AssetManifestParser(text).parse(manifest);
    return manifest;
}

// Both lists grow together, so the same index gives an asset's path and its short name.
// `Assets/ui/icon.png` is stored whole in the first and as `icon` in the second.
void AssetManifest::addAsset(const std::string& assetPath) {
    assetPaths.push_back(assetPath);
    assetNames.push_back(withoutExtension(lastSegment(assetPath)));
}

std::string AssetManifest::toString() const {
    return fmt::format("[AssetManifest:\nmanifestFileVersion={0}\ncrc={1}\nassetFileHash={2}\ntypeTreeHash={3}\n"
                       "assetNames:\n{4}\nassetPaths:\n{5}\ndependencies:\n{6}]",
                       manifestFileVersion, crc, assetFileHash, typeTreeHash, joined(assetNames), joined(assetPaths),
                       joined(dependencies));
}

// Looks at the next line without moving on, which lets the section loops stop in front of a line
// that is not theirs. A text that ends in a line break yields no extra empty line, because the
// position then equals the size.
bool AssetManifestParser::peekLine(std::string_view& line) const {
    if (position >= text.size())
        return false;
    const std::size_t end = text.find('\n', position);
    line = text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
    // Files with Windows line ends give the same lines as those without, so the comparisons and
    // stored values never carry a stray carriage return.
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return true;
}

bool AssetManifestParser::readLine(std::string_view& line) {
    if (!peekLine(line))
        return false;
    // The end is searched for again, since `line` may have lost its carriage return and its length
    // no longer tells where the break is.
    const std::size_t end = text.find('\n', position);
    position = end == std::string_view::npos ? text.size() : end + 1;
    return true;
}

// The outer loop picks a section from each header line, and list sections then consume their own
// lines in an inner loop. Those loops peek before they read: a header taken there would never
// reach the outer loop, and its whole section would be lost.
void AssetManifestParser::parse(AssetManifest& manifest) {
    using enum ManifestParserState;
    static constexpr std::pair<std::string_view, ManifestParserState> sections[] = {
        {"ManifestFileVersion", ManifestFileVersion},
        {"CRC", CRC},
        {"Hashes", Hashes},
        {"Assets", Assets},
        {"Dependencies", Dependencies}};

    std::string_view line;
    while (readLine(line)) {
        if (startsWithLetter(line)) {
            const std::string_view header = line.substr(0, line.find(':'));
            // Reset before the lookup, so that lines under an unknown header are skipped and not
            // added to the section before it. The name must match in full up to the colon.
            state = Ignored;
            for (const auto& [name, section] : sections) {
                if (header == name)
                    state = section;
            }
        }
        std::string_view next;
        switch (state) {
        case ManifestFileVersion:
            manifest.manifestFileVersion = tryParseInt(valueAfterSeparator(line)).value_or(0);
            break;
        case CRC: {
            // Read as 64 bits because an unsigned 32-bit checksum can exceed the range of `int`.
            // 4294967295 is kept, while 4294967296, a negative number or text that is no number
            // gives 0.
            const std::optional<std::int64_t> crc = tryParseLong(valueAfterSeparator(line));
            manifest.crc = crc && *crc >= 0 && *crc <= 0xffffffffLL ? static_cast<std::uint32_t>(*crc) : 0;
            break;
        }
        case Hashes:
            // For the lines `AssetFileHash:`, `serializedVersion: 2` and `Hash: abc`, the first
            // selects the target, the second is dropped and the third stores `abc`.
            while (peekLine(next) && !startsWithLetter(next)) {
                readLine(next);
                const std::string_view entry = trim(next);
                std::string* target = entry.starts_with("AssetFileHash")  ? &manifest.assetFileHash
                                      : entry.starts_with("TypeTreeHash") ? &manifest.typeTreeHash
                                                                          : nullptr;
                // Other hash groups are passed over one line at a time, since their inner lines
                // match neither name.
                if (!target)
                    continue;
                std::string_view skipped, hashLine;
                // If the text ends before the second line, the target keeps the value it had.
                if (readLine(skipped) && readLine(hashLine))
                    *target = valueAfterSeparator(trim(hashLine));
            }
            break;
        case Assets:
            while (peekLine(next) && next.starts_with('-')) {
                readLine(next);
                // `- Assets/a.png` gives `Assets/a.png`. A dash with no space after it still adds
                // an entry, with an empty path and name.
                const std::size_t separator = next.find("- ");
                manifest.addAsset(separator == std::string_view::npos ? std::string()
                                                                      : std::string(next.substr(separator + 2)));
            }
            break;
        case Dependencies:
            while (peekLine(next) && next.starts_with('-')) {
                readLine(next);
                const std::size_t separator = next.find("- ");
                // Only the last part of the path is kept: `- /build/out/ui.common` becomes
                // `ui.common`. The extension is not cut, because a dot can be part of a bundle
                // name.
                manifest.dependencies.push_back(
                    separator == std::string_view::npos ? std::string() : lastSegment(next.substr(separator + 2)));
            }
            break;
        case Ignored: break;
        }
    }
}

BundleManifestObject BundleManifestObject::fromBytes(ByteSpan bytes) {
    BundleManifestObject manifest;
    try {
        const Json json = Json::parse(asText(bytes));
        manifest.name = json.getString("name", "AssetBundleManifest");
        // Without a `bundles` map the result is a manifest that names no bundles, not an error.
        if (const JsonObject* bundles = json.getMap("bundles")) {
            for (const auto& [name, dependencies] : *bundles) {
                std::vector<std::string> names;
                for (const Json& dependency : arrayOf(dependencies))
                    names.push_back(dependency.asString());
                manifest.bundles.emplace_back(name, std::move(names));
            }
        }
    } catch (const Exception& error) {
        // Catches everything thrown above, including the `FormatException` from `arrayOf`, so all
        // failures here name the main manifest.
        throw FormatException("The main bundle manifest cannot be read: " + error.message());
    }
    return manifest;
}

// Sets the sources, empties the maps and then reads in two stages, because the main manifest
// supplies the names for the second. The steps hold a plain `this`, so the loader has to outlive
// the returned future.
Future<bool> AssetManifestLoader::initialize(std::shared_ptr<IAssetStorage> storage, std::string mainBundle,
                                             std::string root) {
    assetStorage = std::move(storage);
    mainBundleName = std::move(mainBundle);
    bundleRoot = std::move(root);
    // Emptied right away, before any read has finished. Until the future completes, the loader
    // lists no bundle names and counts no assets, and a version lookup throws.
    manifests_.clear();
    bundleVersions.clear();
    totalAssetCount_ = 0;
    return getMainManifest().flatmap([this](const BundleManifestObject& main) {
        LogUtil::log("Main manifest name: " + main.name);
        std::vector<std::string> names;
        for (const auto& [name, dependencies] : main.bundles)
            names.push_back(name);
        LogUtil::log("Asset bundles: " + joined(names));
        std::vector<Future<AssetManifest>> reads;
        reads.reserve(names.size());
        for (const std::string& name : names)
            reads.push_back(getManifest(name));
        // The maps and the count are filled in one step after the reads have been gathered, not
        // one by one as files arrive.
        return futures::sequence(reads).map([this](const std::vector<AssetManifest>& read) {
            for (const AssetManifest& manifest : read) {
                totalAssetCount_ += static_cast<int>(manifest.assetPaths.size());
                manifests_.insert_or_assign(manifest.bundleName, manifest);
            }
            return true;
        });
    });
}

// Once read, the manifest is answered from memory without going to the storage again. The first
// call takes it from inside the main bundle, which is itself loaded from bytes in memory.
Future<BundleManifestObject> AssetManifestLoader::getMainManifest() {
    if (mainManifest)
        return futures::success(*mainManifest);
    return AssetBundleHelper::loadAssetBundleFromMemory(assetStorage->getContent(mainBundleName, ""))
        .tryMap([this](const ContentBundlePtr& bundle) {
            // The bundle goes once the manifest is read; only what was taken from it stays.
            mainManifest = BundleManifestObject::fromBytes(asBytes(bundle->read("assetbundlemanifest")));
            return *mainManifest;
        });
}

Future<AssetManifest> AssetManifestLoader::getManifest(const std::string& bundleName) const {
    return assetStorage->getContent(bundleName + ".manifest", "").tryMap([bundleName](const Bytes& bytes) {
        AssetManifest manifest = AssetManifest::fromBytes(bytes);
        // The name comes from the request, since the file's text does not give it. `initialize`
        // uses it as the key in `manifests_`.
        manifest.bundleName = bundleName;
        return manifest;
    });
}

// A bundle missing from the data has version 0. The two lookups below likewise answer with an
// empty hash and size 0, which `isBundleUpdated` takes as nothing usable being published.
int AssetManifestLoader::getVersionFromData(const std::string& bundleName, const VersionData& data) {
    const auto found = data.find(bundleName);
    return found == data.end() ? 0 : found->second.version;
}

std::string AssetManifestLoader::getHashFromData(const std::string& bundleName, const VersionData& data) {
    const auto found = data.find(bundleName);
    return found == data.end() ? std::string() : found->second.hash;
}

std::int64_t AssetManifestLoader::getSizeFromData(const std::string& bundleName, const VersionData& data) {
    const auto found = data.find(bundleName);
    return found == data.end() ? 0 : found->second.size;
}

bool AssetManifestLoader::isForceUpdateBundle(const std::string& bundleName,
                                              const std::vector<std::string>& forceUpdateBundles) {
    return std::find(forceUpdateBundles.begin(), forceUpdateBundles.end(), bundleName) != forceUpdateBundles.end();
}

// The zero hash stands both for an unknown bundle and for one whose manifest holds no readable
// hash.
Hash128 AssetManifestLoader::getHash(const std::string& bundleName) const {
    const auto found = manifests_.find(bundleName);
    return found == manifests_.end() ? Hash128() : Hash128::tryParse(found->second.assetFileHash).value_or(Hash128());
}

// Returns the list as the main manifest gives it and does not follow the dependencies any further.
// The result is empty for an unknown bundle and also before the main manifest has been read.
std::vector<std::string> AssetManifestLoader::getAllDependencies(const std::string& bundleName) const {
    if (mainManifest) {
        for (const auto& [name, dependencies] : mainManifest->bundles) {
            if (name == bundleName)
                return dependencies;
        }
    }
    return {};
}

std::vector<std::string> AssetManifestLoader::getAllAssetBundleNames() const {
    std::vector<std::string> names;
    for (const auto& [name, manifest] : manifests_)
        names.push_back(name);
    return names;
}

// Asks the disk on each call, so the answer follows changes under `bundleRoot`. A missing file
// counts as 0 bytes.
std::int64_t AssetManifestLoader::getBundleSize(const std::string& bundleName) const {
    const std::string path = Paths::join(bundleRoot, bundleName);
    return Files::exists(path) ? static_cast<std::int64_t>(Files::size(path)) : 0;
}

// Walks the local manifests and not the data: names found only in `data` are ignored, and local
// bundles that `data` lacks get version 0. It therefore has to run after `initialize` has
// completed.
void AssetManifestLoader::setAssetBundleVersion(const VersionData& data) {
    for (const auto& [name, manifest] : manifests_)
        bundleVersions[name] = getVersionFromData(name, data);
}

int AssetManifestLoader::getAssetBundleVersion(const std::string& bundleName) const {
    const auto found = bundleVersions.find(bundleName);
    // Version 0 is a real value here, so an unknown bundle throws and is not reported as 0.
    if (found == bundleVersions.end())
        throw KeyNotFoundException("No version of the bundle " + bundleName);
    return found->second;
}

// Picks only from bundles with a local manifest, so a forced name without one has no effect. The
// forcing tests come first, which spares the hash and file size checks for bundles that are listed
// anyway.
std::vector<std::string>
AssetManifestLoader::getUpdatedAssetBundles(const VersionData& data, bool forceUpdateAll,
                                            const std::vector<std::string>& forceUpdateBundles) const {
    std::vector<std::string> updated;
    for (const auto& [name, manifest] : manifests_) {
        const bool forced =
            std::find(forceUpdateBundles.begin(), forceUpdateBundles.end(), name) != forceUpdateBundles.end();
        if (forceUpdateAll || forced || isBundleUpdated(name, data))
            updated.push_back(name);
    }
    return updated;
}

bool AssetManifestLoader::isBundleUpdated(const std::string& bundleName, const VersionData& data) const {
    const std::string hash = getHashFromData(bundleName, data);
    const std::int64_t size = getSizeFromData(bundleName, data);
    // With no published hash or size there is nothing to compare with, so the bundle counts as
    // updated. This also means that a missing local file, with its size of 0, can never match in
    // the comparison below.
    if (hash.empty() || size <= 0)
        return true;
    const std::optional<Hash128> published = Hash128::tryParse(hash);
    // An unreadable published hash counts as a change too. The hash is compared before the size,
    // so the disk is asked only when the hashes agree.
    return !published || *published != getHash(bundleName) || size != getBundleSize(bundleName);
}

void AssetManifestLoader::updateAssetBundleVersions(const std::vector<std::string>& updatedBundles) {
    // A name without a version starts from 0 and so ends at 1. A name listed twice is raised
    // twice.
    for (const std::string& name : updatedBundles)
        ++bundleVersions[name];
}

void AssetManifestDownloader::setStorageFactory(std::function<std::shared_ptr<ICacheStorage>()> factory) {
    storageFactory = std::move(factory);
    // The old storage is let go, so the next use makes one with the new factory. References
    // obtained from `storage()` before this call must not be used after it.
    storage_.reset();
}

void AssetManifestDownloader::setContentRoots(std::function<std::vector<std::string>()> roots) {
    contentRoots = std::move(roots);
}

// Makes the storage on first use, which lets the downloader exist before a factory is set. The
// downloader keeps ownership; callers get only a reference.
ICacheStorage& AssetManifestDownloader::storage() {
    if (!storage_) {
        if (!storageFactory)
            throw InvalidOperationException("The asset manifest cache has no maker");
        storage_ = storageFactory();
    }
    return *storage_;
}

Future<std::vector<AssetManifestData>> AssetManifestDownloader::getAssetManifest(const std::string& platform,
                                                                                 int buildNo) {
    return futures::exceptionToFailure([&] {
        // The servers are asked for on every call, so a changed list takes effect with the next
        // download.
        const std::vector<std::string> roots = contentRoots ? contentRoots() : std::vector<std::string>();
        if (roots.empty())
            throw InvalidOperationException("No content server is configured");
        std::vector<std::string> urls;
        std::vector<CacheFileData> reserved;
        // Root `R`, platform `P` and build 12 give `R/assetManifest/P/12.json`. The address of
        // each server is reserved, because any of them may be the one whose copy is in the cache.
        // The empty version has to match the one used to get and delete the file.
        for (const std::string& root : roots) {
            urls.push_back(fmt::format("{}/assetManifest/{}/{}.json", root, platform, buildNo));
            reserved.push_back({urls.back(), ""});
        }
        // Only the current build's manifest is kept; nobody waits for that.
        storage().cleanUpUnusedCache(reserved);
        return loadAssetManifest(std::move(urls), 0, {});
    });
}

Future<std::vector<AssetManifestData>> AssetManifestDownloader::loadAssetManifest(std::vector<std::string> urls,
                                                                                  std::size_t index,
                                                                                  std::vector<ErrorPtr> failures) {
    // Copied out first, because the list itself is moved into the callback while the address is
    // still needed there. `index` must be within the list; the check for empty roots ensures that
    // for the first call.
    const std::string url = urls[index];
    return _getAssetManifest(url, 0).recoverWith(
        [this, urls = std::move(urls), index, failures, url](const ErrorPtr& failure) mutable {
            const ErrorPtr wrapped = FileLoadException("Unable to load asset manifest: " + url, failure);
            LogUtil::logException(wrapped);
            failures.push_back(wrapped);
            // With two servers, a failure at index 0 goes on to index 1, and a failure there ends
            // the chain with both errors, in the order they were tried.
            if (index + 1 < urls.size())
                return loadAssetManifest(std::move(urls), index + 1, std::move(failures));
            return futures::failure<std::vector<AssetManifestData>>(
                FileMultipleLoadException("Load asset manifest failed", std::move(failures)));
        });
}

Future<std::vector<AssetManifestData>> AssetManifestDownloader::_getAssetManifest(const std::string& url,
                                                                                  int retryCount) {
    // `storage()` can throw before there is any future, so the call is wrapped to bring that into
    // the same recovery as a failed read. Parsing also comes before the recovery, so a file that
    // arrives but cannot be parsed is deleted and fetched again.
    return futures::exceptionToFailure([&] { return storage().getFile(url, "", false); })
        .flatmap([](const CacheFileGetResult& result) { return result.file; })
        .tryMap([](const Bytes& bytes) { return AssetBundleManifestHelper::parseAssetManifest(bytes); })
        .recoverWith([this, url, retryCount](const ErrorPtr& failure) {
            LogUtil::logException(failure);
            return retryGetAssetManifest(url, retryCount);
        });
}

Future<std::vector<AssetManifestData>> AssetManifestDownloader::retryGetAssetManifest(const std::string& url,
                                                                                      int retryCount) {
    const auto next = [this, url, retryCount] {
        // Counting starts at 0 with the first read, so a limit of N allows N + 1 reads from one
        // server. The final error names only the address; the causes were logged as they happened.
        if (retryCount >= maxGetAssetManifestRetryCount)
            return futures::failure<std::vector<AssetManifestData>>("Unable to get asset manifest: " + url);
        LogUtil::logWarning(fmt::format("Retry get asset manifest: url={0}, retryCount={1}", url, retryCount));
        return _getAssetManifest(url, retryCount + 1);
    };
    // The cached copy is deleted before the next read, which could otherwise be answered with the
    // same bad file. A failed deletion is ignored, so it cannot stop the retry. `next` is captured
    // by value because it runs after this function has returned.
    return storage()
        .deleteCache(url, "")
        .asAny()
        .recoverWith([](const ErrorPtr&) { return futures::success(); })
        .flatmap([next](const Nothing&) { return next(); });
}

ZU_SINGLETON_ACCESSORS(AssetManifestDownloader)

} // namespace ZuRuntime
