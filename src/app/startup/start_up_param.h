#pragma once

#include "app/client_settings.h"
#include "core/futures/future.h"
#include "core/io/asset_storage.h"
#include "core/state_param.h"
#include "framework/player_data/user_data.h"
#include "framework/tutorial/tutorial_state_id.h"
#include "runtime/io/cache_storage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kelvo::Marchfall {

/// What the states of the start-up and of a soft restart know. The entry component fills in the first part, and the
/// states hand on the rest. It lasts as long as the process.
struct StartUpParam : StateParamOf<StartUpParam> {
    ClientSettings settings;
    std::string userId;
    std::string language;
    bool showTutorials = false; ///< Whether they are allowed; after the tutorial check, whether one is due.

    Future<> audioCreation = futures::success(); ///< Never fails.
    // From the table download to the table load, which lets go of them.
    std::shared_ptr<IAssetStorage> localByteConfigDataStorage;
    std::shared_ptr<ICacheStorage> serverByteConfigDataStorage;
    std::vector<std::string> minimumRequiredBundles; ///< From the download check to the bundle download.
    std::optional<UserData> profile;
    bool hasInitialized = false; ///< From then on, a soft restart has all that it needs.
    TutorialStateID nextTutorial = TutorialStateID::None;
};

} // namespace Kelvo::Marchfall
