#include "app/startup/states.h"

namespace Kelvo::Marchfall {

namespace {

template <class State>
void link(GameStateID id, GameStateID next, const char* group = GameStateMachine::bootstrappingGroup) {
    GameStateMachine::instance().registerState(std::make_unique<State>(id, next), group);
}

} // namespace

void registerStartUpStates() {
    using enum GameStateID;

    link<StartState>(Start, SplashScreen);
    link<SplashScreenState>(SplashScreen, Bootstrapping);
    link<BootstrappingState>(Bootstrapping, VersionCheck);
    link<VersionCheckState>(VersionCheck, ExternalLogin);
    link<ExternalLoginState>(ExternalLogin, BackEndLogin);
    link<BackEndLoginState>(BackEndLogin, InfoDownload);
    link<InfoDownloadState>(InfoDownload, InfoLoad);
    link<InfoLoadState>(InfoLoad, AllowDownloadCheck);
    link<AllowDownloadCheckState>(AllowDownloadCheck, AssetBundleDownload);
    link<AssetBundleDownloadState>(AssetBundleDownload, UILoad);
    link<UILoadState>(UILoad, SoundLoad);
    link<SoundLoadState>(SoundLoad, Initialization);
    link<InitializationState>(Initialization, TutorialCheck);
    link<TutorialCheckState>(TutorialCheck, Click2Start);
    link<Click2StartState>(Click2Start, SoundDelayLoad);
    link<PassingState>(SoundDelayLoad, UIInitialization);
    link<UIInitializationState>(UIInitialization, Landing);
    link<TutorialCinematicState>(TutorialCinematic, Landing);
    // The landing belongs with the play it leads to, and sees none of the start-up's data.
    link<LandingState>(Landing, DUNGEON_PRELOAD, GameStateMachine::gameplayGroup);

    // A soft restart keeps the tables, the views and the battle scene.
    link<RestartGameState>(RestartGame, RestartVersionCheck);
    link<VersionCheckState>(RestartVersionCheck, RestartExternalLogin);
    link<PassingState>(RestartExternalLogin, RestartBackEndLogin); // a soft restart does not sign in again
    link<BackEndLoginState>(RestartBackEndLogin, RestartInitialization);
    link<InitializationState>(RestartInitialization, RestartTutorialCheck);
    link<TutorialCheckState>(RestartTutorialCheck, UIInitialization);
}

} // namespace Kelvo::Marchfall
