#include "game/screens/states/views_ahead.h"

#include "core/events/relay.h"
#include "core/singleton.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/screens/widgets/result_popups.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/panels/panel.h"
#include "ui/panels/ui_root.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

void ViewsAhead::lead(GameStateID state, std::vector<const UIPanelElement*> views) {
    std::vector<const UIPanelElement*>& led = leads[state];
    led.insert(led.end(), views.begin(), views.end());
}

void ViewsAhead::follow(const GameStateMachine& machine) {
    changes = machine.onChangedStateFromTo().subscribe([this](GameStateID, GameStateID to) { entered(to); });
}

void ViewsAhead::entered(GameStateID state) {
    task = {};
    waiting.clear();
    quietFrames = 0;
    const auto led = leads.find(state);
    if (led == leads.end())
        return;
    waiting = led->second;
    task = cancelWhenDropped(NextFrame::execute([this] { step(); }));
}

bool ViewsAhead::isQuiet() {
    if (!PopupPanelElement::popupUIStack().empty())
        return false;
    if (GameStateMachine::hasInstance() && GameStateMachine::instance().isBackButtonBlocked())
        return false; // a loading curtain is up
    const Dungeon::WorldInstance* world = Dungeon::DungeonManager::getWorld();
    if (!world)
        return true;
    // A stage that loads or ends brings its scenery, fighters and banners in those frames.
    using enum Dungeon::WorldStateID;
    return !world->isInState(Start) && !world->isInState(Complete);
}

void ViewsAhead::step() {
    task = {};
    // A view that its screen made meanwhile, or that is loading for a show, is passed over.
    std::erase_if(waiting, [](const UIPanelElement* view) { return UIRoot::instance().findPanel(view->panelPath()); });
    if (waiting.empty())
        return;
    quietFrames = isQuiet() ? quietFrames + 1 : 0;
    if (quietFrames > settleFrames) {
        const UIPanelElement* view = waiting.front();
        waiting.erase(waiting.begin());
        ResultPopups::prepareView(*view);
    }
    if (!waiting.empty())
        task = cancelWhenDropped(NextFrame::execute([this] { step(); }));
}

ZU_SINGLETON_ACCESSORS(ViewsAhead)

} // namespace Kelvo::Marchfall::UI
