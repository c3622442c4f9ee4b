/*
 * Keeps the last value of each key in memory for reading back, while each value set also becomes a
 * new line of the journal, even when it is unchanged.
 */
#include "platform/crash/crash_reporter.h"

#include "core/singleton.h"

namespace Kelvo::Platform {

namespace {

constexpr std::size_t shortDeviceIdLength = 8;

} // namespace

void CrashReporter::setUserMetadata(const std::string& key, const std::string& value) {
    metadata[key] = value;
    journal.append(JsonObject{{"key", key}, {"value", value}});
}

std::string CrashReporter::userMetadata(const std::string& key) const {
    const auto found = metadata.find(key);
    return found == metadata.end() ? std::string() : found->second;
}

// An id shorter than the limit comes back whole, as `substr` stops at the end of the text.
std::string CrashReporter::shortDeviceId(std::string_view deviceId) {
    return std::string(deviceId.substr(0, shortDeviceIdLength));
}

ZU_SINGLETON_ACCESSORS(CrashReporter)

} // namespace Kelvo::Platform
