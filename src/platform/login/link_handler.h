#pragma once

#include "framework/player_data/cloud_save_sync.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/cloud_account.h"

namespace Kelvo::Platform {

/// Links an identity platform's account to the online account, then brings the save in line with the account's
/// cloud copy. When the cloud copy takes the device's place the game starts again from it; when the player keeps the
/// device's save instead, the account is signed out again and the platform unlinked.
namespace LinkHandler {

/// The link, and the failure of the sync that followed it, which leaves the link standing.
struct LinkOutcome {
    BackEndLoginResult result;
    ErrorPtr syncException;
};

/// Succeeds with the link's result, not linked when the player turned the cloud copy down; fails when the sync does.
Future<BackEndLoginResult> linkBackEnd(BackEndIdentityProvider platform, const PlatformAccessToken& accessToken);
Future<LinkOutcome> linkAndSync(BackEndIdentityProvider platform, const PlatformAccessToken& accessToken);
Future<SyncHandler::Result> onBackendLoginSuccess(const BackEndLoginResult& result);
void onBackendLoginFailed(const BackEndLoginRequest& request, const ErrorPtr& exception);

} // namespace LinkHandler

} // namespace Kelvo::Platform

namespace ZuGameEngine::PlayerSaveUI {

/// Tells the player that the game starts again; answers the index of the button.
Future<int> showRestartGameConfirmation();
/// Tells the player how a link ended: nothing for an identity the account holds already.
void showLinkResult(const Kelvo::Platform::BackEndLoginResult& result, const ErrorPtr& exception);

} // namespace ZuGameEngine::PlayerSaveUI
