#include "framework/services/client_version_controller.h"

#include "engine/device/device.h"

namespace ZuGameEngine::ClientVersionController {
namespace {

struct Client : Singleton<Client> {
    std::string version = Engine::Device::applicationVersion;
};

} // namespace

const std::string& version() {
    return Client::instance().version;
}

void setVersion(std::string version) {
    Client::instance().version = std::move(version);
}

} // namespace ZuGameEngine::ClientVersionController
