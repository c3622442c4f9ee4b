#include "engine/device/device.h"

#include "core/io/files.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/application.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/file.h>
#include <unistd.h>
#include <xxhash.h>

namespace Engine {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string machineName() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (Files::exists(file) && Files::size(file) > 0)
            return Files::readText(file);
    }
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

} // namespace

Device::~Device() {
    LogUtil::logFailures([this] { closeDataFolder(); });
}

const std::string& Device::dataFolder() {
    if (dataFolder_.empty()) {
        std::string pattern = std::filesystem::temp_directory_path() / "marchfall-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throwError<IOException>(fmt::format("Cannot create {}: {}", pattern, std::strerror(errno)));
        dataFolder_ = pattern;
        isTemporary = true;
    }
    return dataFolder_;
}

void Device::openDataFolder(const std::string& folder) {
    const std::string path = std::filesystem::absolute(folder);
    closeDataFolder();
    Files::createDirectories(path);
    // The system lets go of the lock however the process ends, so a crash leaves nothing to clean up.
    lockFile = open(Paths::join(path, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFile < 0)
        throwError<IOException>(fmt::format("Cannot write to {}: {}", path, std::strerror(errno)));
    if (flock(lockFile, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        closeDataFolder();
        throwError<IOException>(fmt::format("The game is already running with the data in {}", path));
    }
    dataFolder_ = path;
    // Nothing writes here yet; a save that a kill cut short leaves its temporary file, which nothing else removes.
    LogUtil::logFailures([&] { Files::removeInterruptedWrites(path); });
}

void Device::closeDataFolder() {
    if (lockFile >= 0)
        close(std::exchange(lockFile, -1));
    const std::string folder = std::exchange(dataFolder_, {});
    if (std::exchange(isTemporary, false))
        Files::removeAll(folder);
}

std::string Device::defaultDataFolder() {
    if (const std::string base = environment("XDG_DATA_HOME"); base.starts_with('/'))
        return Paths::join(base, "marchfall");
    const std::string home = environment("HOME");
    if (home.empty())
        throwError<IOException>("Neither XDG_DATA_HOME nor HOME says where to keep the game's data");
    return Paths::join(home, ".local/share/marchfall");
}

std::string Device::executableFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::string Device::languageTag() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = environment(variable);
        const std::string locale = value.substr(0, value.find_first_of(".@"));
        if (!locale.empty())
            return locale == "C" || locale == "POSIX" ? "en" : replaceAll(locale, "_", "-");
    }
    return "en";
}

std::string Device::uniqueId() {
    const std::string seed = applicationId + machineName();
    const XXH128_hash_t hash = XXH3_128bits(seed.data(), seed.size());
    return fmt::format("{:016x}{:016x}", hash.high64, hash.low64);
}

bool Device::isNetworkReachable() const {
    if (forcedReachability)
        return *forcedReachability;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool reachable = false;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        const bool isUp = (entry->ifa_flags & (IFF_RUNNING | IFF_LOOPBACK)) == IFF_RUNNING;
        reachable |= isUp && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(interfaces);
    return reachable;
}

bool Device::openUrl(const std::string& url) {
    const std::string lower = toLower(url);
    const std::size_t schemeEnd = lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.");
    const bool hasScheme = schemeEnd != std::string::npos && lower[schemeEnd] == ':' && lower[0] >= 'a';
    const bool isPrintable = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < ' '; });
    if (hasScheme && isPrintable && !lower.starts_with("file:"))
        return Application::instance().host().openUrl(url);
    LogUtil::logWarning("Refused to open: " + url);
    return false;
}

std::string Device::clipboardText() const {
    return Application::instance().host().clipboardText();
}

void Device::setClipboardText(const std::string& text) {
    Application::instance().host().setClipboardText(text);
}

void Device::relaunch() {
    relaunchRequested = true;
    Application::instance().quit();
}

ZU_SINGLETON_ACCESSORS(Device)

} // namespace Engine
