/*
 * In each late frame, gives the battle camera this panel's rectangle as fractions of the screen,
 * and restores the full frame once if the panel is disabled, its canvas is off or the area is
 * empty; isFraming remembers that there is something to restore.
 */
#include "game/screens/battle/battle_view_area.h"

#include "engine/application.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_manager.h"

namespace Kelvo::Marchfall::UI {

using Dungeon::DungeonCamera;
using Dungeon::DungeonManager;

void BattleViewArea::onLateFrame() {
    DungeonCamera* camera = DungeonManager::getCamera();
    const Engine::Canvas* canvas = getComponentInParent<Engine::Canvas>();
    if (!camera || (canvas && !canvas->enabled()))
        return release();
    const Engine::Vec2 screen = Engine::Application::instance().screenSize();
    const Engine::Rect area = rectTransform().worldBounds();
    if (screen.x <= 0 || screen.y <= 0 || area.isEmpty())
        return release();
    // On a 1000 by 2000 screen, an area with y 500 and height 1000 gives 0.25 and 0.5.
    camera->setFramedArea({area.x / screen.x, area.y / screen.y, area.width / screen.x, area.height / screen.y});
    isFraming = true;
}

void BattleViewArea::onDisabled() {
    release();
}

void BattleViewArea::release() {
    if (!std::exchange(isFraming, false))
        return;
    if (DungeonCamera* camera = DungeonManager::getCamera())
        camera->setFramedArea({0, 0, 1, 1});
}

} // namespace Kelvo::Marchfall::UI
