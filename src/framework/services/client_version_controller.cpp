/*
 * Holds the version text and two build numbers in one process-wide Client, which the free
 * functions read and replace.
 */
#include "framework/services/client_version_controller.h"

#include "core/singleton.h"
#include "engine/device/device.h"

namespace ZuGameEngine::ClientVersionController {
namespace {

// The version is copied from the device when Client is first used; setVersion changes this copy
// alone.
struct Client : Singleton<Client> {
    std::string version = Engine::Device::applicationVersion;
    int localGameDataBuildNo = 0;
    int assetBundleBuildNo = 0;
};

} // namespace

const std::string& version() {
    return Client::instance().version;
}

void setVersion(std::string version) {
    Client::instance().version = std::move(version);
}

int localGameDataBuildNo() {
    return Client::instance().localGameDataBuildNo;
}

int assetBundleBuildNo() {
    return Client::instance().assetBundleBuildNo;
}

void setBuildNo(int localGameDataBuildNo, int assetBundleBuildNo) {
    Client::instance().localGameDataBuildNo = localGameDataBuildNo;
    Client::instance().assetBundleBuildNo = assetBundleBuildNo;
}

// Compares without storing; setBuildNo does that. While the kept numbers are still 0, a nonzero
// argument counts as updated.
bool isWebAssetsUpdated(int localGameDataBuildNo, int assetBundleBuildNo) {
    const Client& client = Client::instance();
    return localGameDataBuildNo != client.localGameDataBuildNo || assetBundleBuildNo != client.assetBundleBuildNo;
}

std::string getFullVersion() {
    const Client& client = Client::instance();
    std::string text = client.version;
    // Zero or less means unknown and is left out. With 0 and 7 the later steps give "2.0.1 (a7)";
    // with neither known, the brackets go too.
    if (client.localGameDataBuildNo <= 0 && client.assetBundleBuildNo <= 0)
        return text;
    text += " (";
    if (client.localGameDataBuildNo > 0)
        text += "d" + std::to_string(client.localGameDataBuildNo);
    if (client.assetBundleBuildNo > 0)
        text += "a" + std::to_string(client.assetBundleBuildNo);
    return text + ")";
}

} // namespace ZuGameEngine::ClientVersionController
