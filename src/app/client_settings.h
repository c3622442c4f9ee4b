#pragma once

#include "core/enum_flags.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/services/deployment_stage.h"
#include "framework/tables/game_data_version.h"
#include "game/info/namespaces.h"
#include "runtime/bundles/asset_manifest.h"

namespace ZuRuntime {
BOOST_DESCRIBE_ENUM(AssetBundleLocation, ServerOnly, LocalOnly, ServerAndLocal, Editor)
BOOST_DESCRIBE_ENUM(LocalAssetBundleManifestType, Raw, AssetPathToBundle)
} // namespace ZuRuntime

namespace Kelvo::Marchfall {

/// The optional steps of the start-up.
enum class BootstrapOption {
    None = 0,
    ShowSplashScreen = 1,
    CheckGameStatus = 2,
    LoadGameInfos = 4,
    LoadBundle = 8,
    DelayLoadSound = 16,
    ShowClickToStart = 32,
    ShowTutorials = 64,
    EnableAnalytics = 128,
    UseLocalImages = 256,
};
BOOST_DESCRIBE_ENUM(BootstrapOption, None, ShowSplashScreen, CheckGameStatus, LoadGameInfos, LoadBundle, DelayLoadSound,
                    ShowClickToStart, ShowTutorials, EnableAnalytics, UseLocalImages)
ZU_FLAG_OPERATORS(BootstrapOption)

/// A language that replaces the player's own at each start.
struct StartupLanguageSetting {
    bool isOverride = false;
    std::string startupLanguage = "English";
};
BOOST_DESCRIBE_STRUCT(StartupLanguageSetting, (), (isOverride, startupLanguage))

/// How a build starts. What an empty path would name is not loaded.
struct ClientSettings {
    /// The packaged settings, with whatever the JSON object in `overrideFile` names in their place. Throws when they
    /// are malformed, or ask for a step that this build lacks.
    static ClientSettings load(const std::string& overrideFile);

    bool has(BootstrapOption option) const { return (bootstrapOption & option) == option; }

    ZuDeploymentStageSettings deploymentStage;
    BootstrapOption bootstrapOption = BootstrapOption::None;
    std::string authMethod;
    UserDataLocation userDataLocation = UserDataLocation::Local;
    ByteConfigDataLocation byteDataLocation = ByteConfigDataLocation::LocalOnly;
    std::string uiRootPath;
    std::string battleSceneName;
    std::string audioStudioPath;
    std::string imageNotFoundPlaceholderPath;
    std::string adUnitId;
    /// The install-attribution service's developer key.
    std::string attributionDevKey;
    StartupLanguageSetting startupLanguageSetting;
    /// The template of the studio that draws animated models for the screens; none when empty.
    std::string animatedModelStudioPath;
    // Where content bundles come from, with `LoadBundle`.
    AssetBundleLocation bundleLocation = AssetBundleLocation::LocalOnly;
    LocalAssetBundleManifestType localBundleManifestType = LocalAssetBundleManifestType::AssetPathToBundle;
    bool bundleEncrypted = false; ///< Bundle files are byte-inverted.
    /// Tables of the web-request kind are asked of the back end.
    bool loadWebRequestData = false;
    /// The identity platforms' account of this machine, which a desktop does not have of its own; none when empty.
    std::string platformAccount;
};
BOOST_DESCRIBE_STRUCT(ClientSettings, (),
                      (deploymentStage, bootstrapOption, authMethod, userDataLocation, byteDataLocation, uiRootPath,
                       battleSceneName, audioStudioPath, imageNotFoundPlaceholderPath, adUnitId, attributionDevKey,
                       startupLanguageSetting, animatedModelStudioPath, bundleLocation, localBundleManifestType,
                       bundleEncrypted, loadWebRequestData, platformAccount))

} // namespace Kelvo::Marchfall
