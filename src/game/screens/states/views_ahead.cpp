/*
 * Makes views before they are needed, spread over frames. Entering a state copies the lists
 * registered for it into two queues, one for views and one for pictures. Each step serves at most
 * one of the two queues and schedules the next step while something is left. The one task token
 * holds the pending step, so replacing it on a change of state calls that step off.
 */
#include "game/screens/states/views_ahead.h"

#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/singleton.h"
#include "engine/ui/canvas_system.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/screens/widgets/result_popups.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/scope.h"
#include "ui/panels/panel.h"
#include "ui/panels/ui_root.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

ViewsAhead::ViewsAhead() : task(std::make_unique<Registration>()), changes(std::make_unique<Registration>()) {}

ViewsAhead::~ViewsAhead() = default;

void ViewsAhead::lead(GameStateID state, std::vector<const UIPanelElement*> views) {
    std::vector<const UIPanelElement*>& led = leads[state];
    led.insert(led.end(), views.begin(), views.end());
}

void ViewsAhead::leadPictures(GameStateID state, std::vector<const UIPanelElement*> views) {
    std::vector<const UIPanelElement*>& led = pictureLeads[state];
    led.insert(led.end(), views.begin(), views.end());
}

void ViewsAhead::leadOnEntry(GameStateID state, std::vector<const UIPanelElement*> views) {
    std::vector<const UIPanelElement*>& led = entryLeads[state];
    led.insert(led.end(), views.begin(), views.end());
}

void ViewsAhead::makeOnlyWhile(const UIPanelElement& view, std::function<bool()> mayCome) {
    // The view's address is the key, so the view must outlive this object, and a second call for
    // it replaces the first condition.
    conditions[&view] = std::move(mayCome);
}

void ViewsAhead::follow(const GameStateMachine& machine) {
    *changes = machine.onChangedStateFromTo().subscribe([this](GameStateID, GameStateID to) { entered(to); });
}

// The queues are copies, so step can drain them and the next entry of the same state starts from
// the full lists again. Entry views are made within this call, without waiting for a quiet frame.
void ViewsAhead::entered(GameStateID state) {
    *task = {};
    waiting.clear();
    picturesWaiting.clear();
    quietFrames = 0;
    framesOnScreen = 0;
    if (const auto led = entryLeads.find(state); led != entryLeads.end()) {
        for (const UIPanelElement* view : led->second) {
            if (mayCome(*view))
                ResultPopups::prepareView(*view);
        }
    }
    if (const auto led = leads.find(state); led != leads.end())
        waiting = led->second;
    if (const auto led = pictureLeads.find(state); led != pictureLeads.end())
        picturesWaiting = led->second;
    if (!waiting.empty() || !picturesWaiting.empty())
        *task = cancelWhenDropped(NextFrame::execute([this] { step(); }));
}

bool ViewsAhead::mayCome(const UIPanelElement& view) const {
    const auto condition = conditions.find(&view);
    return condition == conditions.end() || condition->second();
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
    *task = {};
    // A view that its screen made meanwhile, or that is loading for a show, is passed over, as is one that will not
    // come any more.
    std::erase_if(waiting, [this](const UIPanelElement* view) {
        // A view dropped here is out for the rest of this visit, even if its condition holds again
        // later; only entering the state anew brings it back.
        return UIRoot::instance().findPanel(view->panelPath()) || !mayCome(*view);
    });
    if (waiting.empty() && picturesWaiting.empty())
        return;
    quietFrames = isQuiet() ? quietFrames + 1 : 0;
    ++framesOnScreen;
    // With settleFrames at 40, the first view is made in the 41st quiet step in a row. The count
    // keeps growing while it stays quiet, so the next views follow one a step, and one busy step
    // puts it back to 0.
    if (quietFrames > settleFrames && !waiting.empty()) {
        const UIPanelElement* view = waiting.front();
        waiting.erase(waiting.begin());
        ResultPopups::prepareView(*view);
    } else if (framesOnScreen > picturesSettleFrames && !picturesWaiting.empty()) {
        // With picturesSettleFrames at 15, this can start in the 16th step, quiet or not, and so
        // before the first view is made. A step that makes a view leaves the pictures to a later
        // one.
        preparePictures();
    }
    if (!waiting.empty() || !picturesWaiting.empty())
        *task = cancelWhenDropped(NextFrame::execute([this] { step(); }));
}

void ViewsAhead::preparePictures() {
    while (!picturesWaiting.empty()) {
        const UIPanelElement* panel = picturesWaiting.front();
        // Taken off before the checks, so a panel passed over is not tried again in this visit,
        // and the loop goes straight on to the next.
        picturesWaiting.erase(picturesWaiting.begin());
        ZuScope* scope = UIRoot::instance().findPanel(panel->panelPath());
        // One that is up, or has never been shown and so never laid out, has nothing to order here.
        if (!scope || scope->sceneObject().activeInHierarchy() || !scope->isStarted())
            continue;
        if (Engine::CanvasSystem::hasInstance())
            Engine::CanvasSystem::instance().prepareUnshown(scope->sceneObject());
        return;
    }
}

ZU_SINGLETON_ACCESSORS(ViewsAhead)

} // namespace Kelvo::Marchfall::UI
