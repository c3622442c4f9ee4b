#pragma once

#include "core/futures/fwd.h"
#include "core/json/json.h"
#include "framework/namespaces.h"

#include <optional>

namespace ZuGameEngine {

struct CloudPlayerSaveRequest {
    std::string data; ///< The document's text.
};

/// In "framework/player_data/cloud_save_result.h".
struct CloudPlayerSaveResult;

/// In "framework/player_data/cloud_fetch_result.h".
struct CloudPlayerSaveFetchResult;

/// The player's entry in the online account's cloud store, which holds the cloud copy of the save.
class ICloudSaveBridge {
public:
    virtual ~ICloudSaveBridge() = default;

    /// Completes on the main thread; success means the store holds the text.
    virtual Future<CloudPlayerSaveResult> savePlayerData(const CloudPlayerSaveRequest& request) = 0;
    /// Completes on the main thread. An account that never saved fails with "cloud_save_player_data_not_found".
    virtual Future<CloudPlayerSaveFetchResult> fetchPlayerData() = 0;
    /// Whether a save or a fetch can be tried now; otherwise `exception` says why.
    virtual bool isCloudReady(ErrorPtr& exception) = 0;
};

/// What the cloud save needs to know of the online account's sign-in.
class ICloudSignIn {
public:
    virtual ~ICloudSignIn() = default;

    virtual bool isBackEndLoggedIn() = 0;
    /// The account's player id while signed in; empty otherwise.
    virtual std::string signedInPlayerId() const = 0;
};

} // namespace ZuGameEngine
