#pragma once

#include "core/futures/fwd.h"
#include "game/info/namespaces.h"

#include <string>

namespace Kelvo::Marchfall {

enum class BackgroundHotUpdateStatus { None = 0, Downloading = 1, Ready = 2 };

/// Replaces the game's code with a newer build that the back end names, on a platform that can.
class IHotUpdateBridge {
public:
    virtual ~IHotUpdateBridge() = default;

    /// Succeeds once the build is in place; the game must then start again.
    virtual Future<bool> forceHotUpdate(int hotPatchBuildNo, const std::string& hotPatchVersion,
                                        const std::string& hotPatchArchitecture) = 0;
    /// Starts fetching the build while the game goes on.
    virtual void backgroundHotUpdate(int hotPatchBuildNo, const std::string& hotPatchVersion,
                                     const std::string& hotPatchArchitecture) = 0;
    virtual BackgroundHotUpdateStatus getBackgroundHotUpdateStatus(int hotPatchBuildNo) = 0;
};

/// The bridge of a platform that cannot replace its code: a forced update fails, and the others only say so.
class DefaultHotUpdateBridge final : public IHotUpdateBridge {
public:
    static DefaultHotUpdateBridge& instance();
    static bool hasInstance();
    DefaultHotUpdateBridge(const DefaultHotUpdateBridge&) = delete;
    DefaultHotUpdateBridge& operator=(const DefaultHotUpdateBridge&) = delete;
    DefaultHotUpdateBridge() = default;

    Future<bool> forceHotUpdate(int hotPatchBuildNo, const std::string& hotPatchVersion,
                                const std::string& hotPatchArchitecture) override;
    void backgroundHotUpdate(int hotPatchBuildNo, const std::string& hotPatchVersion,
                             const std::string& hotPatchArchitecture) override;
    BackgroundHotUpdateStatus getBackgroundHotUpdateStatus(int hotPatchBuildNo) override;
};

} // namespace Kelvo::Marchfall
