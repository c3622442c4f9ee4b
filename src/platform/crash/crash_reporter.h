#pragma once

#include "platform/journal.h"
#include "platform/namespaces.h"

#include <map>
#include <string>
#include <string_view>

namespace Kelvo::Platform {

/// What a report of a failure says of the player and the build beside the failure itself: the game's user id, a short
/// form of the device's id and the deployment stage. Each value set is kept in "crash_metadata.jsonl" in the data
/// folder, so that whoever looks into a failure that a player met can tell whose game and which build it was.
class CrashReporter {
public:
    static CrashReporter& instance();
    static bool hasInstance();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;
    CrashReporter() = default;

    /// Replaces the value of the key.
    void setUserMetadata(const std::string& key, const std::string& value);
    /// Empty when the key was never set.
    std::string userMetadata(const std::string& key) const;

    /// The device's id as the reports carry it: its first eight characters.
    static std::string shortDeviceId(std::string_view deviceId);

private:
    std::map<std::string, std::string, std::less<>> metadata;
    Journal journal{"crash_metadata.jsonl"};
};

} // namespace Kelvo::Platform
