#pragma once

#include "engine/scene/component.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI {

/// The part of a screen over the battle that leaves the battle in sight: while the screen is shown, the battle's camera
/// centres its fight there rather than behind the screen's bars and buttons.
class BattleViewArea final : public Engine::Component {
public:
    void onLateFrame() override;
    void onDisabled() override;

private:
    void release();

    bool isFraming = false;
};

} // namespace Kelvo::Marchfall::UI
