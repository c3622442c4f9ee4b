#include "content/publish.h"

#include "content/tables/table_pass.h"
#include "core/errors.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/values/hash128.h"
#include "engine/content/content_node.h"
#include "engine/host/image_codec.h"
#include "engine/render/sprite.h"
#include "framework/tables/game_data_version.h"
#include "runtime/bundles/asset_manifest.h"

#include <fmt/core.h>

namespace ContentTools {

using namespace ZuEngine;
using namespace ZuRuntime;
using ZuGameEngine::LocalConfigDataItem;

namespace {

constexpr std::string_view statusFile = "systemService/checkGameStatus.json";
constexpr int firstVersion = 1;

/// "name.HASH.SIZE.VERSION.extension", as the game reads published names.
std::string publishedName(const std::string& name, ByteSpan bytes, int version, std::string_view extension) {
    return fmt::format("{}.{}.{}.{}.{}", name, Hash128::of(bytes).toString(), bytes.size(), version, extension);
}

/// The build number of a manifest published whole. A client keeps a manifest by its build number alone and never
/// fetches that build again, so one number must not name two manifests, also across content folders: a folder
/// published afresh from other content would otherwise hand out a number that a client still holds another list
/// under, and the client would ask for bundles that are no longer there. The same content gives the same number, and
/// leaves room below the largest for the builds that later publishes of one table or bundle count on from it.
int buildOfManifest(std::string_view text) {
    constexpr std::uint64_t span = std::uint64_t{1} << 30;
    return static_cast<int>(Hash128::of(asBytes(text)).low % span) + 1;
}

/// The version in a published name, or 0 for one that is not.
int versionOf(const std::string& published) {
    try {
        return ServerAssetBundleData::parse(published).version;
    } catch (const FormatException&) {
        return 0;
    }
}

Json readJsonFile(const std::string& path) {
    try {
        return Json::parse(Files::readText(path));
    } catch (const Exception& error) {
        throw IOException(fmt::format("cannot read {}: {}", path, error.message()));
    }
}

class Publisher {
public:
    explicit Publisher(const PublishRequest& request) : request(request), platform(AssetPlatform::currentPlatform()) {
        for (const std::string& name : {request.name}) {
            if (request.kind != PublishRequest::Kind::Everything && !isPlainFileName(name))
                throw ArgumentException("not a name of a table or bundle: " + name);
        }
        const std::string status = Paths::join(request.contentFolder, statusFile);
        if (request.kind != PublishRequest::Kind::Everything) {
            if (!Files::exists(status))
                throw InvalidOperationException("nothing is published in " + request.contentFolder + " yet");
            previous = readJsonFile(status);
        }
    }

    void run() {
        Files::createDirectories(Paths::join(request.contentFolder, "images"));
        publishImages();
        Json records = publishTables();
        const int bundleBuild = publishBundles();
        int tableBuild = firstVersion;
        if (request.kind != PublishRequest::Kind::Everything)
            tableBuild = previous.getInt("localGameDataBuildNo") + (request.kind == PublishRequest::Kind::Table);

        Json status = Json::object({{"cdnUrl", ""},
                                    {"clientUpdateUrl", ""},
                                    {"targetArchitecture", ""},
                                    {"minHotPatchBuildNo", 0},
                                    {"targetHotPatchBuildNo", 0},
                                    {"hotPatchVersion", ""},
                                    {"gameDataRecords", std::move(records)},
                                    {"localGameDataBuildNo", tableBuild},
                                    {"assetBundleBuildNo", bundleBuild}});
        write(std::string(statusFile), status.dump(1));
    }

private:
    std::string packaged(const std::string& path) const { return Paths::join(request.packagedFolder, path); }

    void write(const std::string& path, std::string_view bytes) const {
        Files::writeBytes(Paths::join(request.contentFolder, path), asBytes(bytes));
    }

    /// The pictures that the tables name for the image servers, as PNG files under the names the game asks for. The
    /// game sends no version for them and checks only that they decode, so each is written again on every publish.
    void publishImages() const {
        const std::string listed = packaged(webImagesFile);
        if (!Files::exists(listed))
            return;
        std::set<std::string> wanted;
        const Json paths = readJsonFile(listed);
        for (const Json& path : paths.asArray()) {
            const std::string& name = path.asString();
            if (!isPlainFileName(name))
                throw ArgumentException("not a name of a picture: " + name);
            wanted.insert(name);
        }
        std::vector<Engine::SpritePtr> found;
        for (const std::string& file : Files::listFiles(packaged("atlases"))) {
            if (!file.ends_with(".atlas"))
                continue;
            const Engine::ContentNode atlas = Engine::ContentNode::decode(Files::readText(file), file);
            for (const Engine::ContentNode& entry : atlas.items()) {
                if (wanted.erase(entry.at("name").asString()))
                    found.push_back(Engine::Sprite::read(entry));
            }
        }
        if (!wanted.empty())
            throw ArgumentException("the packaged folder has no picture " + *wanted.begin());
        for (const Engine::SpritePtr& sprite : found) {
            const Engine::Vec2i size(glm::ceil(sprite->size()));
            write("images/" + sprite->name(), Engine::encodePng(sprite->rasterise(size.x, size.y)));
        }
    }

    /// The table records of the game status, with the one asked for under its next version.
    Json publishTables() {
        const std::string folder = ZuGameEngine::ByteConfigDataHelper::CONFIG_DATA_DIRECTORY;
        const auto items = LocalConfigDataItem::parseManifest(Files::readText(
            packaged(Paths::join(folder, ZuGameEngine::ByteConfigDataHelper::CONFIG_DATA_MANIFEST_NAME))));
        Json records = Json::array();
        bool found = false;
        for (const LocalConfigDataItem& item : items) {
            const Json* published = previousRecord(item.dataPrefix);
            const bool isAsked = request.kind == PublishRequest::Kind::Table && item.dataPrefix == request.name;
            found = found || isAsked;
            if (published && !isAsked) {
                records.push(*published);
                continue;
            }
            const Bytes bytes = Files::readBytes(packaged(Paths::join(folder, item.byteFileName)));
            const int version = published ? versionOf(published->getString("bytes")) + 1 : firstVersion;
            const std::string name = publishedName(item.dataPrefix, bytes, version, "bytes");
            Files::writeBytes(Paths::join(request.contentFolder, "bytes/" + name), bytes);
            publishRows(item.dataPrefix);
            records.push(Json::object({{"type", item.dataPrefix},
                                       {"experimentId", item.experimentId},
                                       {"bytes", name},
                                       {"updatedAt", 0},
                                       {"gameDataType", 0}}));
        }
        if (request.kind == PublishRequest::Kind::Table && !found)
            throw ArgumentException("the packaged folder has no table " + request.name);
        return records;
    }

    /// The reply to a request for the whole table, when the packaged folder has its rows.
    void publishRows(const std::string& prefix) const {
        if (!isPlainFileName(prefix))
            throw ArgumentException("not a name of a table: " + prefix);
        const std::string rows = packaged(fmt::format("{}/{}.json", tableRowsFolder, prefix));
        if (Files::exists(rows))
            Files::writeBytes(Paths::join(request.contentFolder, "systemService/getInfo/" + prefix + ".json"),
                              Files::readBytes(rows));
    }

    const Json* previousRecord(const std::string& prefix) const {
        if (const JsonArray* records = previous.getList("gameDataRecords")) {
            for (const Json& record : *records) {
                if (record.getString("type") == prefix)
                    return &record;
            }
        }
        return nullptr;
    }

    /// Writes the asset manifest of the new build, and answers its number.
    int publishBundles() {
        const std::string folder(AssetBundleProperty::localAssetBundleFolder);
        const auto packagedEntries = AssetBundleManifestHelper::parseAssetManifest(
            Files::readBytes(packaged(Paths::join(folder, AssetBundleProperty::localAssetManifestName))));

        const int previousBuild = previous.getInt("assetBundleBuildNo");
        std::vector<AssetManifestData> published;
        if (request.kind != PublishRequest::Kind::Everything) {
            published = AssetBundleManifestHelper::parseAssetManifest(Files::readBytes(
                Paths::join(request.contentFolder, fmt::format("assetManifest/{}/{}.json", platform, previousBuild))));
        }
        if (request.kind == PublishRequest::Kind::Table)
            return previousBuild;

        std::vector<AssetManifestData> entries;
        bool found = false;
        for (const AssetManifestData& entry : packagedEntries) {
            const std::string name = entry.assetBundle.substr(0, entry.assetBundle.find_last_of('.'));
            if (!isPlainFileName(name))
                throw ArgumentException("not a name of a bundle: " + name);
            const AssetManifestData* before = nullptr;
            for (const AssetManifestData& old : published) {
                if (ServerAssetBundleData::parse(old.assetBundle).bundleName == name)
                    before = &old;
            }
            const bool isAsked = request.kind == PublishRequest::Kind::Bundle && name == request.name;
            found = found || isAsked;
            if (before && !isAsked) {
                entries.push_back(*before);
                continue;
            }
            const Bytes bytes = Files::readBytes(packaged(Paths::join(folder, entry.assetBundle)));
            const int version = before ? versionOf(before->assetBundle) + 1 : firstVersion;
            const std::string file = publishedName(name, bytes, version, "bundle");
            Files::writeBytes(Paths::join(request.contentFolder, fmt::format("assetbundles/{}/{}", platform, file)),
                              bytes);
            entries.push_back({file, entry.assetPaths, entry.dependencies});
        }
        if (request.kind == PublishRequest::Kind::Bundle && !found)
            throw ArgumentException("the packaged folder has no bundle " + request.name);

        const std::string text = AssetBundleManifestHelper::formatAssetManifest(entries);
        const int build = request.kind == PublishRequest::Kind::Everything ? buildOfManifest(text) : previousBuild + 1;
        write(fmt::format("assetManifest/{}/{}.json", platform, build), text);
        return build;
    }

    const PublishRequest& request;
    std::string platform;
    Json previous = Json::object();
};

} // namespace

void publish(const PublishRequest& request) {
    Publisher(request).run();
}

} // namespace ContentTools
