#pragma once

#include "engine/scene/component.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// The one component of the first scene. It sets the process up, starts the game-state machine, hands it the back key,
/// and has the save written at the end.
class ClientMain final : public Engine::Component {
    void onCreated() override;
    void onStarted() override;
    void onFrame() override;
    void onDestroyed() override;
};

} // namespace Kelvo::Marchfall
