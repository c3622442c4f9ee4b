#include "game/screens/home/home_queue.h"

#include "core/events/registration.h"
#include "core/singleton.h"
#include "framework/game_states/game_state_machine.h"
#include "game/screens/dialogs/lose_ui.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/panels/panel.h"

#include <algorithm>
#include <vector>

namespace Kelvo::Marchfall::UI::HomeQueue {

namespace {

/// How often a waiting queue looks for its moment, in real seconds.
constexpr double pollSeconds = 0.25;

struct Queue : Singleton<Queue> {
    Queue() {
        restartWatch = GameStateMachine::instance().onBeforeRestart([this] {
            waiting.clear();
            poll = {};
        });
    }

    void add(const std::string& key, std::function<void()> show) {
        std::erase_if(waiting, [&key](const Entry& entry) { return entry.key == key; });
        waiting.push_back({key, std::move(show)});
        if (!poll)
            poll = cancelWhenDropped(
                UnscaledFrameTimeScheduler::Shared().addRepeatingTask(0, pollSeconds, [this] { showNext(); }));
    }

    /// One at a time: what the first shows makes the home screen busy until the player has answered it.
    void showNext() {
        if (waiting.empty()) {
            poll = {};
            return;
        }
        if (!isHomeFree())
            return;
        Entry next = std::move(waiting.front());
        waiting.erase(waiting.begin());
        if (waiting.empty())
            poll = {};
        next.show();
    }

    struct Entry {
        std::string key;
        std::function<void()> show;
    };
    std::vector<Entry> waiting;
    Registration poll;
    Registration restartWatch;
};

} // namespace

bool isHomeFree() {
    const GameStateMachine& machine = GameStateMachine::instance();
    if (machine.currentState() != GameStateID::UI_Home || machine.isBackButtonBlocked() ||
        machine.forceDisableBackButton)
        return false;
    if (!PopupPanelElement::popupUIStack().empty())
        return false;
    // A defeat that is shown while it answers by itself lies off the popup stack.
    return !LoseUI::hasInstance() || !LoseUI::instance().hasPendingRequest();
}

void whenHomeIsFree(const std::string& key, std::function<void()> show) {
    Queue::instance().add(key, std::move(show));
    Queue::instance().showNext();
}

bool isWaiting(const std::string& key) {
    if (!Queue::hasInstance())
        return false;
    const auto& waiting = Queue::instance().waiting;
    return std::ranges::any_of(waiting, [&key](const auto& entry) { return entry.key == key; });
}

} // namespace Kelvo::Marchfall::UI::HomeQueue
