#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZuEngine {

class ErrorPtr;
class Registration;

/// What all observable collections share whatever they hold: their lifetime and their link to their sources.
///
/// A collection lives in a shared pointer. A listener's token keeps it alive and it keeps its sources alive, while a
/// source knows its views only weakly: a chain of views lasts exactly as long as somebody uses its end.
class Observable : public std::enable_shared_from_this<Observable> {
public:
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    virtual ~Observable();

    /// Gives the collection up: it drops its listeners and stops following its sources, and can still be read.
    virtual void unregister();

protected:
    using Pin = std::shared_ptr<void>;

    Observable();

    /// Keeps the collection alive while listeners run, any of which may drop the last pointer to it.
    [[nodiscard]] Pin pin() const;

    /// A pointer to this collection, or to a member of it, that keeps the collection alive.
    template <class T>
    std::shared_ptr<T> share(T* part) const {
        return std::shared_ptr<T>(requirePin(), part);
    }

    /// One of this collection's events, made to keep it alive for its subscribers.
    template <class E>
    const E& owned(E& event) {
        event.setHardReference(pin());
        return event;
    }

    /// Makes this collection a member of another, whose lifetime it shares.
    void setOwner(const Observable& owner);

    /// Keeps a subscription to a source until the collection ends or is unregistered.
    void keep(Registration sourceRegistration);

    /// Wraps a handler of a source's event so that this collection outlives the call.
    template <class... Args>
    std::function<void(Args...)> pinning(std::function<void(Args...)> handler) {
        if (!handler)
            return {};
        return [this, handler = std::move(handler)](Args... args) {
            if (const auto pinned = pin())
                handler(args...);
        };
    }

    /// One token for those that are not empty.
    static Registration combine(std::initializer_list<Registration> registrations);

    /// Counts the announced changes, by which a walk notices that the collection changed under it.
    std::uint32_t revision() const { return revision_; }
    void advanceRevision() { ++revision_; }
    void checkUnchangedSince(std::uint32_t revisionThen) const;

    static void checkIndex(int index, int count);
    [[noreturn]] static void throwAlreadyInSet(const std::string& value);
    [[noreturn]] static void throwNotInSet(const std::string& value);

private:
    Pin requirePin() const;

    const Observable* owner_ = this;
    std::vector<Registration> sourceRegistrations;
    std::uint32_t revision_ = 0;
};

/// Runs every step of a change although some fail, and then reports all the failures as one `EventFireException`.
class GatheredFailures {
public:
    // Out of line, where an error handle is a complete type.
    GatheredFailures();
    GatheredFailures(const GatheredFailures&) = delete;
    GatheredFailures& operator=(const GatheredFailures&) = delete;
    ~GatheredFailures();

    template <class Step>
    void attempt(Step step) {
        try {
            step();
        } catch (...) {
            addCurrent();
        }
    }

    void throwIfAny();

private:
    void addCurrent();

    std::vector<ErrorPtr> failures;
};

} // namespace ZuEngine
