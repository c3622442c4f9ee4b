/*
 * Hands over injected events once, emptying the queue, and records URLs without opening them.
 */
#include "engine/host.h"

#include <utility>

namespace Engine {

std::vector<HostEvent> WindowlessHost::takeEvents() {
    return std::exchange(events, {});
}

bool WindowlessHost::openUrl(const std::string& url) {
    urls.push_back(url);
    return true;
}

} // namespace Engine
