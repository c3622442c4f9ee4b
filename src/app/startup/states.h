#pragma once

#include "app/startup/start_up_state.h"
#include "core/events/registration.h"
#include "core/lifetime.h"
#include "framework/tutorial/tutorial_state_id.h"

namespace Kelvo::Marchfall::Dungeon {
class StageParam;
}

namespace ZuGameEngine {
struct GameStatusData;
class UserData;
}

namespace Kelvo::Marchfall {

// The links of the two chains. chains.cpp puts them in order.

/// A step for which this build has no work.
class PassingState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override { goToNextState(); }
};

/// Shares its `StartUpParam` with all that follow.
class StartState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;

    Registration homeEntered;
};

/// Shows the splash screen, in a build that has one.
class SplashScreenState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
};

/// Loads what it takes to show progress and errors: the sound, the root canvas, the system texts and the local panels.
class BootstrappingState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void _onExit() override;

    RegistrationGroup loadingHooks;
};

/// Asks the back end whether this build may play and which content is current, follows a demanded update, and tells
/// the player which version this is.
class VersionCheckState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void onCheckGameStatusSuccess(const GameStatusData& data);
    /// Whether an update has taken the start-up over.
    bool isUpdateAvailable(const GameStatusData& data);
    void forceHotUpdate(const GameStatusData& data);
    bool backgroundHotUpdate(const GameStatusData& data);
};

/// Restores a cached sign-in, and with it the cloud copy of the save, before anything reads the save.
class ExternalLoginState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
};

/// Fetches the player's data. If that fails, the player is offered a restart.
class BackEndLoginState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void login();
    void onLoginResult(const UserData& userData);
    /// False when the game is relaunching instead.
    bool accept(const UserData& userData);
    bool trySetGameDataVersion(const UserData& userData) const;
};

/// Finds out which file each table is read from, and downloads the server's newer ones into the table cache.
class InfoDownloadState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void downloadServerTables();
};

/// Loads the tables, from the packaged folder, the table cache or both.
class InfoLoadState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void _onExit() override;
};

/// Sets up the content bundles, finds the ones that the first screens need, and on carrier data asks before they are
/// downloaded.
class AllowDownloadCheckState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void setUpBundleLoader(const std::string& platform);
    std::vector<std::string> collectMinimumBundles(const std::string& platform) const;

public:
    static Future<bool> askForDownloadPermission(bool isCarrierData,
                                                 const std::vector<std::string>& minRequiredBundles);
    static Future<std::int64_t> getDownloadSize(const std::vector<std::string>& minRequiredBundles);
    static std::vector<std::string> getBundlesWithDependencies(const std::vector<std::string>& primaryBundles);
    /// Would ask the player whether to download so many bytes over carrier data; this build grants it at once.
    static Future<bool> showCarrierDataWarning(std::int64_t downloadSize);
};

/// Brings in the bundles that the first screens need, and then lets the others download in the background.
class AssetBundleDownloadState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void _onExit() override;
    Future<> downloadMinRequiredBundles(const std::vector<std::string>& minRequiredBundles) const;
};

/// Loads the atlases and the language, and then the views that must be ready at once.
class UILoadState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
};

/// Makes the sound events known.
class SoundLoadState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
};

/// Brings the game to life from the player's data, and starts saving it.
class InitializationState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    Future<> loadBattleScene() const;
    void initializeGame();
    void saveAndKeepSaving();

    Lifetime run; // until the next soft restart
    Registration restartWatch;
};

/// Finds the step at which the opening tutorial goes on, if it does, and loads what plays it.
class TutorialCheckState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
};

/// Waits on the title screen, in a build that has one.
class Click2StartState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
};

/// Attaches the screens and starts the red dots, once, and goes on to the tutorial or past it.
class UIInitializationState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void _onExit() override;

    bool initialized = false;
};

/// Plays the opening tutorial's battle for a new player, until the tutorial hands over to the landing.
class TutorialCinematicState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void _onExit() override;
    void startBattle(const Dungeon::StageParam& stage);

    Registration worldStartedReg;
};

/// Tells a new player the story, and goes to the battle of the player's stage.
class LandingState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
    void _onExit() override;
};

/// Takes the running game down. The controllers have cleared themselves by the time it is entered.
class RestartGameState final : public StartUpFlowState {
    using StartUpFlowState::StartUpFlowState;
    void _onEnter() override;
};

/// The step of the opening tutorial that resumes from `progress`; `None` when it is over.
TutorialStateID getNextMainTutorial(TutorialStateID progress);

} // namespace Kelvo::Marchfall
