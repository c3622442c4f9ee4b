#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ZuEngine {

namespace detail {
/// Logs the exception being handled; for a gathered answer that failed, inside its `catch`.
void logFailedAnswer();
} // namespace detail

/// One player operation that makes many changes in a row, such as a star for every hero that can take one. While a
/// scope is open, the listeners that only need the state the changes end in (a row, a red dot, an objective's
/// progress) hold their notices back, and each answers once when the outermost scope closes, in the order of its first
/// notice. Listeners that must see every step listen as ever, and views of collections always follow at once.
///
/// Scopes nest: only the outermost one's closing answers. A scope that an exception leaves closes all the same, and
/// the answers still run, since what changed before the exception stays changed. An answer that fails is logged and
/// the others still run. A notice given while the answers run, by an answer itself, is answered in the same closing,
/// after those before it. Main thread only.
class ChangeScope {
public:
    ChangeScope();
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

    static bool isOpen();
};

/// A listener's answer to notices whose end state is all it needs. Outside a `ChangeScope` a notice is answered at
/// once; inside, the answer waits for the outermost scope to close and runs once, however many notices came.
///
/// Ending the answer (destroying it) drops a waiting call: the listener may capture its owner, as the answer is a
/// member of that owner.
class GatheredAnswer {
public:
    explicit GatheredAnswer(std::function<void()> answer);
    ~GatheredAnswer();
    GatheredAnswer(const GatheredAnswer&) = delete;
    GatheredAnswer& operator=(const GatheredAnswer&) = delete;

    void notice();
    /// Whether an answer waits for the scope to close.
    bool isWaiting() const;

    struct State; // shared with the scopes' list of waiting answers, which may outlive this

private:
    std::shared_ptr<State> state;
};

/// As `GatheredAnswer`, for a listener that answers for each key that changed, such as each hero: inside a scope it
/// answers once for each key noticed, in the order of their first notices, when the outermost scope closes. It should
/// read the key's present state, which is the one the operation ended in.
template <class K>
class GatheredKeys {
public:
    using Answer = std::function<void(const K&)>;

    explicit GatheredKeys(Answer answerEach) : answerEach(std::move(answerEach)), whenClosed([this] { answerAll(); }) {}

    void notice(const K& key) {
        if (!ChangeScope::isOpen()) {
            const Answer answer = answerEach; // the answer may end this listener
            return answer(key);
        }
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
        whenClosed.notice();
    }

private:
    void answerAll() {
        const Answer answer = answerEach;
        const std::weak_ptr<const bool> alive = token;
        // An answer may end this listener, and the rest with it; one that fails leaves the other keys answered.
        for (const K& key : std::exchange(keys, {}))
            if (!alive.expired()) {
                try {
                    answer(key);
                } catch (...) {
                    detail::logFailedAnswer();
                }
            }
    }

    std::shared_ptr<const bool> token = std::make_shared<const bool>(true);
    Answer answerEach;
    std::vector<K> keys; // noticed in the open scope, each once
    GatheredAnswer whenClosed;
};

} // namespace ZuEngine
