#include "platform/journal.h"

#include "core/errors.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/time/date_time.h"
#include "engine/device/device.h"

#include <fstream>

namespace Kelvo::Platform {

void Journal::append(JsonObject entry) const {
    entry.set("time", DateTime::utcNow().toString());
    const std::string path = Paths::join(Engine::Device::instance().dataFolder(), fileName);
    try {
        if (Files::exists(path) && Files::size(path) >= maxBytes)
            Files::move(path, path + ".old");
        std::ofstream file(path, std::ios::app);
        if (!(file << Json(std::move(entry)).dump() << std::endl))
            throw IOException("Cannot append to " + path);
    } catch (const IOException& error) {
        LogUtil::logWarning(error.message());
    }
}

} // namespace Kelvo::Platform
