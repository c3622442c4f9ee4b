/*
 * Answers what the game asks about the Linux machine it runs on, from environment variables,
 * system files and system calls, and passes URLs and the clipboard on to the application's host.
 * Its main state is the data folder: openDataFolder locks one for this process, dataFolder makes a
 * temporary one when none is open, and closeDataFolder ends either kind. Code that keeps the path
 * from dataFolder has to run after openDataFolder. Reachability is judged from the list of
 * interfaces, without contacting the server.
 */
#include "engine/device/device.h"

#include "core/io/files.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/application.h"

#include <algorithm>
#include <arpa/inet.h>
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
    // The array starts zeroed and its last byte is held back, so a name cut short still ends in a
    // null.
    gethostname(name, sizeof name - 1);
    return name;
}

} // namespace

Device::~Device() {
    LogUtil::logFailures([this] { closeDataFolder(); });
}

const std::string& Device::dataFolder() {
    if (dataFolder_.empty()) {
        // mkdtemp replaces the six X's in place, so afterwards the pattern holds the name of the
        // folder made.
        std::string pattern = std::filesystem::temp_directory_path() / "marchfall-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throwError<IOException>(fmt::format("Cannot create {}: {}", pattern, std::strerror(errno)));
        dataFolder_ = pattern;
        // Set once the folder exists: this flag is what lets closeDataFolder delete a folder with
        // all it holds.
        isTemporary = true;
    }
    return dataFolder_;
}

void Device::openDataFolder(const std::string& folder) {
    // Copied before closing, since `folder` may refer to dataFolder_, which closeDataFolder
    // empties.
    const std::string path = std::filesystem::absolute(folder);
    // The old lock goes first: a flock belongs to one opening of the file, so reopening the same
    // folder would otherwise clash with this process's own lock. If a later step throws, no folder
    // is set, and dataFolder falls back to a temporary one.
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

// Each member is reset before its old value is used, so a second call finds nothing to do, even
// after a removal that threw. A folder that openDataFolder took is kept; its lock alone is
// released.
void Device::closeDataFolder() {
    if (lockFile >= 0)
        close(std::exchange(lockFile, -1));
    const std::string folder = std::exchange(dataFolder_, {});
    if (std::exchange(isTemporary, false))
        Files::removeAll(folder);
}

std::string Device::defaultDataFolder() {
    // The XDG rules have a relative path ignored, so one counts as unset and HOME decides.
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
        // Drops the encoding and the modifier: "de_DE.UTF-8" becomes "de_DE" and is answered as
        // "de-DE", while "C.UTF-8" becomes "C" and gives "en". An empty result passes to the next
        // variable.
        const std::string locale = value.substr(0, value.find_first_of(".@"));
        if (!locale.empty())
            return locale == "C" || locale == "POSIX" ? "en" : replaceAll(locale, "_", "-");
    }
    return "en";
}

std::string Device::uniqueId() {
    // The application's id goes into the hash, so the answer is not the machine's bare id.
    const std::string seed = applicationId + machineName();
    const XXH128_hash_t hash = XXH3_128bits(seed.data(), seed.size());
    return fmt::format("{:016x}{:016x}", hash.high64, hash.low64);
}

bool Device::isNetworkReachable(std::string_view serverUrl) const {
    if (forcedReachability)
        return *forcedReachability;
    ifaddrs* entries = nullptr;
    if (getifaddrs(&entries) != 0)
        return false;
    std::vector<NetworkInterface> interfaces;
    for (const ifaddrs* entry = entries; entry; entry = entry->ifa_next) {
        // An interface may be listed without an address, hence the null check. One with several
        // addresses appears several times, which does not alter the answer.
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_INET || family == AF_INET6)
            interfaces.push_back({.isRunning = (entry->ifa_flags & IFF_RUNNING) != 0,
                                  .isLoopback = (entry->ifa_flags & IFF_LOOPBACK) != 0});
    }
    freeifaddrs(entries);
    return reachesServer(interfaces, serverUrl);
}

bool Device::reachesServer(const std::vector<NetworkInterface>& interfaces, std::string_view serverUrl) {
    // An empty URL has no loopback host, so without a server the loopback does not count.
    const bool loopbackCounts = isLoopbackUrl(serverUrl);
    return std::ranges::any_of(interfaces, [&](const NetworkInterface& entry) {
        return entry.isRunning && (!entry.isLoopback || loopbackCounts);
    });
}

bool Device::isLoopbackUrl(std::string_view url) {
    // The host sits between the scheme's "//" and the path, after any user part; an IPv6 one is in brackets.
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (const std::size_t user = url.rfind('@'); user != std::string_view::npos)
        url.remove_prefix(user + 1);
    std::string host;
    if (url.starts_with('[')) {
        const std::size_t close = url.find(']');
        if (close == std::string_view::npos)
            return false;
        host = url.substr(1, close - 1);
    } else {
        host = url.substr(0, url.find(':'));
    }
    host = toLower(host);
    if (host == "localhost" || host.ends_with(".localhost"))
        return true;
    in_addr ipv4{};
    if (inet_pton(AF_INET, host.c_str(), &ipv4) == 1)
        return (ntohl(ipv4.s_addr) >> 24) == 127;
    in6_addr ipv6{};
    return inet_pton(AF_INET6, host.c_str(), &ipv6) == 1 && IN6_IS_ADDR_LOOPBACK(&ipv6);
}

bool Device::openUrl(const std::string& url) {
    const std::string lower = toLower(url);
    // The first character that cannot belong to a scheme has to be the colon. The test of lower[0]
    // rejects a leading digit, sign, dot or colon, so "1a:x" has no scheme.
    const std::size_t schemeEnd = lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.");
    const bool hasScheme = schemeEnd != std::string::npos && lower[schemeEnd] == ':' && lower[0] >= 'a';
    // Taken as unsigned, so the bytes of UTF-8 text above 127 do not count as control characters.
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
