#pragma once

#include "engine/scene/component.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI {

/// Keeps its object in the middle of the screen, wherever its parent is: for a sheet that a small button owns.
class ScreenCentered final : public Engine::Component {
public:
    void onLateFrame() override;
};

} // namespace Kelvo::Marchfall::UI
