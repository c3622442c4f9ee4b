#pragma once

#include <concepts>
#include <memory>
#include <utility>

namespace ZuEngine {

/// Tells whether the `Lifetime` it was taken from is still going on.
class LifetimeToken {
public:
    LifetimeToken() = default;
    explicit LifetimeToken(std::weak_ptr<void> life) : life(std::move(life)) {}

    bool isAlive() const { return !life.expired(); }

private:
    std::weak_ptr<void> life;
};

/// A member that lets callbacks capture `this` although they may outlive it, as those of futures and scheduled
/// tasks do: `load().onSuccess(lifetime.guard([this](const Sprite& sprite) { show(sprite); }));`
class Lifetime {
public:
    Lifetime() = default;
    /// A copy of the owner has a life of its own.
    Lifetime(const Lifetime&) {}
    /// An owner that is assigned to keeps its own life, so the callbacks that it guards go on. As nothing is copied,
    /// assigning one to itself needs no care either.
    Lifetime& operator=(const Lifetime&) { return *this; } // NOLINT(bugprone-unhandled-self-assignment)

    LifetimeToken token() const {
        if (!life)
            life = std::make_shared<char>();
        return LifetimeToken(life);
    }

    /// Wraps a callback so that it does nothing once this lifetime has ended. Its result is discarded.
    template <typename Callback>
    auto guard(Callback callback) const {
        return Guarded<Callback>{token(), std::move(callback)};
    }

    /// Ends all tokens and guards handed out so far and starts anew: for owners that are recycled or restarted.
    void reset() { life.reset(); }

private:
    template <typename Callback>
    struct Guarded {
        template <typename... Args>
        requires std::invocable<Callback&, Args...>
        void operator()(Args&&... args) const { // NOLINT(clang-diagnostic-unused-parameter): with no arguments
            if (token.isAlive())
                static_cast<void>(callback(std::forward<Args>(args)...));
        }

        LifetimeToken token;
        mutable Callback callback;
    };

    mutable std::shared_ptr<void> life;
};

} // namespace ZuEngine
