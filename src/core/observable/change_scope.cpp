#include "core/observable/change_scope.h"

#include "core/log.h"
#include "core/singleton.h"

namespace ZuEngine {

struct GatheredAnswer::State {
    std::function<void()> answer;
    bool waiting = false;
    bool ended = false;
};

namespace {

/// The open scopes and the answers that wait for the outermost to close.
class ChangeScopes {
public:
    static ChangeScopes& instance() { return Singletons::get<ChangeScopes>(); }

    int depth = 0;
    std::vector<std::shared_ptr<GatheredAnswer::State>> waiting; // in the order of their first notices
};

} // namespace

ChangeScope::ChangeScope() {
    ++ChangeScopes::instance().depth;
}

ChangeScope::~ChangeScope() {
    ChangeScopes& scopes = ChangeScopes::instance();
    if (scopes.depth > 1) {
        --scopes.depth;
        return;
    }
    // The scope stays open while the answers run, so that what they change in turn is gathered into this closing.
    for (std::size_t index = 0; index < scopes.waiting.size(); ++index) {
        const std::shared_ptr<GatheredAnswer::State> state = scopes.waiting[index]; // the list may grow meanwhile
        state->waiting = false;
        if (!state->ended)
            LogUtil::logFailures(state->answer);
    }
    scopes.waiting.clear();
    scopes.depth = 0;
}

bool ChangeScope::isOpen() {
    const ChangeScopes* scopes = Singletons::find<ChangeScopes>();
    return scopes && scopes->depth > 0;
}

GatheredAnswer::GatheredAnswer(std::function<void()> answer) : state(std::make_shared<State>()) {
    state->answer = std::move(answer);
}

GatheredAnswer::~GatheredAnswer() {
    state->ended = true;
}

void GatheredAnswer::notice() {
    if (!ChangeScope::isOpen()) {
        const std::shared_ptr<State> pinned = state; // the answer may end this listener
        return pinned->answer();
    }
    if (std::exchange(state->waiting, true))
        return;
    ChangeScopes::instance().waiting.push_back(state);
}

bool GatheredAnswer::isWaiting() const {
    return state->waiting;
}

void detail::logFailedAnswer() {
    LogUtil::logCurrentException();
}

} // namespace ZuEngine
