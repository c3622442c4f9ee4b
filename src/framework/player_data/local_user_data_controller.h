#pragma once

#include "core/futures/fwd.h"
#include "framework/player_data/fwd.h"

#include <boost/describe/enum.hpp>
#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

/// Where the player's data lives.
enum class UserDataLocation : std::uint8_t { Server = 1, Local = 2, ServerAndLocal = 3 };
BOOST_DESCRIBE_ENUM(UserDataLocation, Server, Local, ServerAndLocal)

/// Holds the local document and keeps it on the device.
class ILocalUserDataBridge {
public:
    virtual ~ILocalUserDataBridge() = default;

    /// Replaces the held document by the saved one, once all writes have ended; by a new one if nothing was ever saved.
    virtual Future<LocalUserDataPtr> loadLocalUserData() = 0;
    /// The saved document, once all writes have ended, as a copy of its own: the held document stays held.
    virtual Future<LocalUserDataPtr> readSavedLocalUserData() = 0;
    /// At most one write runs and one waits; further requests join the waiting one.
    virtual Future<bool> saveLocalUserData() = 0;
    virtual bool isLocalUserDataExists() const = 0;
    /// Holds `data` from now on, without writing it.
    virtual void overwriteLocalUserData(LocalUserDataPtr data) = 0;
    /// At every interval the document is written, if it is dirty.
    virtual void startAutoSaveLocalUserData(float autoSaveIntervalSeconds) = 0;
    virtual void stopAutoSaveLocalUserData() = 0;
    virtual bool isAutoSaving() const = 0;
    virtual LocalUserDataPtr getCurrentLocalUserData() const = 0;
    /// At shutdown: finishes all writing before it returns, and lets go of the document.
    virtual void Dispose() = 0;
};

/// How the game reaches its save. Without a bridge, loading and saving fail.
class LocalUserDataController {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static LocalUserDataController& instance();
    static bool hasInstance();

    LocalUserDataController();
    ~LocalUserDataController();
    LocalUserDataController(const LocalUserDataController&) = delete;
    LocalUserDataController& operator=(const LocalUserDataController&) = delete;

    /// Also teaches the error handler that a reload after a damaged save sets the damaged files aside first.
    void initialize(std::unique_ptr<ILocalUserDataBridge> newBridge);
    /// Disposes the bridge, which writes what is still unsaved.
    void clear();

    Future<LocalUserDataPtr> loadLocalUserData();
    /// The failure, as a damaged save, of a login that could not take the records of `data`.
    static ErrorPtr damagedSaveError(const LocalUserDataPtr& data, const ErrorPtr& cause);
    Future<LocalUserDataPtr> readSavedLocalUserData();
    Future<bool> saveLocalUserData();
    bool isLocalUserDataExists() const { return bridge && bridge->isLocalUserDataExists(); }
    LocalUserDataPtr getLocalUserData() const { return bridge ? bridge->getCurrentLocalUserData() : nullptr; }
    void overwriteLocalUserData(LocalUserDataPtr data);
    void startAutoSaveLocalUserData(float autoSaveIntervalSeconds);
    /// Does nothing if it is not running, as when a refused operation has stopped it before the restart does.
    void stopAutoSaveLocalUserData();
    /// From now on, a refused or broken player operation stops the auto-save, so that its effects are not kept.
    void registerStopAutoSaveLocalUserDataOnException();

private:
    bool checkBridge() const;

    std::unique_ptr<ILocalUserDataBridge> bridge;
    /// Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<Registration> exceptionWatch;
};

} // namespace ZuGameEngine
