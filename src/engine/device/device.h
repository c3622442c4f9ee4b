#pragma once

#include "engine/namespaces.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// The machine the game runs on, and its place on it.
class Device {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static Device& instance();
    static bool hasInstance();

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    static constexpr const char* applicationId = "com.Quillbrook.Marchfall";
    static constexpr const char* applicationVersion = "1.6.1";

    ~Device();

    /// Where the game keeps its files. Until one is set, this is a fresh temporary folder that goes with the
    /// singletons, so that no test or tool can touch a player's save.
    const std::string& dataFolder();
    /// Creates the folder and takes it for this process. Throws an IOException when another process has it.
    void openDataFolder(const std::string& folder);
    /// The player's folder: $XDG_DATA_HOME/marchfall, or ~/.local/share/marchfall.
    static std::string defaultDataFolder();
    static std::string executableFolder();

    /// The language of the user's locale as a tag: "en", "en-US", "zh-TW". "en" when there is none.
    static std::string languageTag();
    /// 32 hexadecimal digits, the same on every run on this machine, and of no use to another program.
    std::string uniqueId();
    /// A network interface with an internet address, as the system lists it.
    struct NetworkInterface {
        bool isRunning = false;
        bool isLoopback = false;
    };
    /// Whether a network that reaches the server at `serverUrl` is up: any besides the loopback, and the loopback
    /// too when the server is on this machine. With no server, only a network besides the loopback counts.
    bool isNetworkReachable(std::string_view serverUrl = {}) const;
    /// The same answer for a given list of interfaces.
    static bool reachesServer(const std::vector<NetworkInterface>& interfaces, std::string_view serverUrl);
    /// Whether an address names this machine: "localhost", 127.0.0.0/8 or ::1. Names are not looked up.
    static bool isLoopbackUrl(std::string_view url);
    void overrideReachability(std::optional<bool> reachable) { forcedReachability = reachable; }

    /// Opens an address in the program that the user has for its scheme. False on failure, and for a local file or a
    /// text without a scheme.
    bool openUrl(const std::string& url);
    std::string clipboardText() const;
    void setClipboardText(const std::string& text);

    /// Quits in the orderly way after this frame, and has the program start again.
    void relaunch();
    bool isRelaunchRequested() const { return relaunchRequested; }

private:
    void closeDataFolder();

    std::string dataFolder_;
    bool isTemporary = false;
    int lockFile = -1;
    std::optional<bool> forcedReachability;
    bool relaunchRequested = false;
};

} // namespace Engine
