/*
 * Turns the bundles packaged beside the program into the answers of a content server: the renamed
 * files, the manifest that lists them, and the status that names the build.
 */
#include "app/support/packaged_bundles.h"

#include "core/io/files.h"
#include "core/json/json.h"
#include "core/values/hash128.h"
#include "engine/device/device.h"
#include "engine/support/loopback_server.h"
#include "runtime/bundles/asset_manifest.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall {

using namespace ZuEngine;
using ZuRuntime::AssetPlatform::currentPlatform;

void servePackagedBundles(Engine::LoopbackServer& server, int buildNo) {
    const std::string packaged = Paths::join(Engine::Device::executableFolder(), "content/AssetBundles");
    const std::string platform = currentPlatform();
    Json manifest = Json::parse(Files::readText(Paths::join(packaged, "assetManifest.json")));
    // Taken by reference, because the new name is written back into the manifest that is served
    // after the loop.
    for (Json& entry : manifest.asArray()) {
        const std::string file = entry.getString("assetBundle");
        const Bytes bundle = Files::readBytes(Paths::join(packaged, file));
        // The hash and size come from the bytes, so changed content gets a new name.
        const std::string name =
            fmt::format("{}.{}.{}.1.bundle", Paths::stem(file), Hash128::of(bundle).toString(), bundle.size());
        server.serve(fmt::format("/assetbundles/{}/{}", platform, name), {std::string(asText(bundle))});
        entry.set("assetBundle", name);
    }
    server.serve(fmt::format("/assetManifest/{}/{}.json", platform, buildNo), {manifest.dump()});
    // Doubled braces print as single ones: build 7 gives {"assetBundleBuildNo": 7}.
    server.serve("/api/systemService/checkGameStatus", {fmt::format("{{\"assetBundleBuildNo\": {}}}", buildNo)});
}

} // namespace Kelvo::Marchfall
