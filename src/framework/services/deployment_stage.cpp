/*
 * Keeps the current deployment settings in one process-wide object and builds the API and content
 * URLs from them. setDeploymentStage has to run first, since it replaces both the API root and the
 * content roots; setRoot and setCdnUrl then adjust those. The roots of fixed folders are built
 * once and kept, while manifest and bundle URLs are built anew on each call.
 */
#include "framework/services/deployment_stage.h"

#include "core/singleton.h"

#include <fmt/core.h>
#include <map>

namespace ZuGameEngine {
namespace {

using WebStorageEndpoint::Urls;

// apiRoot and contentRoots are working copies: changing them leaves settings as it was given.
struct Deployment : Singleton<Deployment> {
    ZuDeploymentStageSettings settings;
    std::string apiRoot;
    Urls contentRoots;
    std::map<std::string_view, Urls> settledRoots; // by folder
};

// Keeps the order of the roots. The path brings its own leading slash, so a root should end
// without one.
Urls belowEachRoot(std::string_view path) {
    Urls urls = WebStorageEndpoint::roots();
    for (std::string& url : urls)
        url += path;
    return urls;
}

// The first call with roots present fixes the list, and later root changes do not reach it. An
// empty list is tried again on the next call. The map keeps only a view of the folder name, so
// callers must pass text that lasts, such as a literal.
const Urls& settledRoots(std::string_view folder) {
    Urls& urls = Deployment::instance().settledRoots[folder];
    if (urls.empty())
        urls = belowEachRoot(folder);
    return urls;
}

} // namespace

void DeploymentStage::setDeploymentStage(const ZuDeploymentStageSettings& settings) {
    Deployment& deployment = Deployment::instance();
    deployment.settings = settings;
    deployment.apiRoot = settings.apiEndpointRoot;
    deployment.contentRoots = settings.webStorageEndpointRoots;
}

const ZuDeploymentStageSettings& DeploymentStage::settings() {
    return Deployment::instance().settings;
}

const std::string& DeploymentStage::stageName() {
    return settings().stageName;
}

DeploymentStageType DeploymentStage::type() {
    return settings().type;
}

const std::string& APIEndpoint::root() {
    return Deployment::instance().apiRoot;
}

void APIEndpoint::setRoot(std::string root) {
    Deployment::instance().apiRoot = std::move(root);
}

std::string APIEndpoint::of(std::string_view serviceId, std::string_view operation) {
    return fmt::format("{}/{}/{}", root(), serviceId, operation);
}

const Urls& WebStorageEndpoint::roots() {
    return Deployment::instance().contentRoots;
}

// A new URL goes to the front, a known one keeps its place: adding c to a, b gives c, a, b, and
// adding b again changes nothing.
void WebStorageEndpoint::setCdnUrl(const std::string& url) {
    Urls& known = Deployment::instance().contentRoots;
    if (std::ranges::find(known, url) == known.end())
        known.insert(known.begin(), url);
}

const Urls& WebStorageEndpoint::bytesRoots() {
    return settledRoots("/bytes");
}

const Urls& WebStorageEndpoint::webImageRoots() {
    return settledRoots("/images");
}

const Urls& WebStorageEndpoint::bgmRoots() {
    return settledRoots("/bgm");
}

const Urls& WebStorageEndpoint::sfxRoots() {
    return settledRoots("/sfx");
}

// Platform "android" with build 15 gives "/assetManifest/android/15.json" below each root.
Urls WebStorageEndpoint::getAssetManifestUrls(std::string_view platform, int buildNo) {
    return belowEachRoot(fmt::format("/assetManifest/{}/{}.json", platform, buildNo));
}

Urls WebStorageEndpoint::getAssetManifestRoots(std::string_view platform) {
    return belowEachRoot(fmt::format("/assetManifest/{}/", platform));
}

Urls WebStorageEndpoint::getAssetBundleRoots(std::string_view platform) {
    return belowEachRoot(fmt::format("/assetbundles/{}/", platform));
}

} // namespace ZuGameEngine
