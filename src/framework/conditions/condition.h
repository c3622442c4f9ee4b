#pragma once

#include "framework/conditions/fwd.h"

#include <memory>

namespace ZuEngine {
class RegistrationGroup;
template <typename... Args>
class Event;
template <typename... Args>
class SmartEvent;
} // namespace ZuEngine

namespace ZuGameEngine {

/// A moment rather than a state.
class ITrigger {
public:
    ITrigger() = default;
    ITrigger(const ITrigger&) = delete;
    ITrigger& operator=(const ITrigger&) = delete;
    virtual ~ITrigger() = default;

    virtual const Event<>& onTrigger() const = 0;
    /// Ends all watching and firing, as destruction does. A listener may do either.
    virtual void dispose() = 0;
};

/// A live rule: it evaluates itself when it is built, then follows the game and announces each change.
///
/// Completion events never nest, across all conditions: one fired from a listener of another waits until that one has
/// been delivered. The same holds for update events. Listeners' errors reach whoever caused the first fire.
class ICondition : public ITrigger {
public:
    ICondition();
    ~ICondition() override;

    int conditionId() const { return conditionId_; }
    virtual bool isCompleted() const { return completed; }
    /// `isCompleted` may have changed.
    const Event<>& onCompletionChanged() const;
    /// The progress of this objective, or of one inside this combination, may have changed.
    const Event<>& onUpdated() const;
    const Event<>& onTrigger() const final;

    /// A fresh start: what counts forward records its present value in `marker`, and counts from it.
    virtual void createStartMarker(ObjectiveStartMarker&) {}
    /// After being built from a saved marker.
    virtual void applyStartMarker() {}
    /// Before the owner lets go for good.
    virtual void deleteStartMarker() {}
    void dispose() override;

protected:
    /// A condition that never fires takes no id.
    struct WithoutId {};
    explicit ICondition(WithoutId);

    // A listener may destroy the condition, so whatever fires comes last.

    void storeCompleted(bool isCompleted) { completed = isCompleted; }
    /// Stores the flag, and fires if it changed.
    void setCompleted(bool isCompleted);
    void fireOnCompletionChanged();
    /// Fires the update event and then, if asked to, the completion event.
    void fireOnUpdated(bool alsoCompletion = false);

    /// The watches on the condition's sources, which may capture `this`.
    const RegistrationGroup& sources() const { return *sources_; }

private:
    std::unique_ptr<RegistrationGroup> sources_; // kept out of this header, which every condition's user includes
    int conditionId_;
    bool completed = false;
    std::shared_ptr<SmartEvent<>> completionEvent;
    std::shared_ptr<SmartEvent<>> updateEvent;
};

/// A condition with a progress towards a target.
class IObjective : public ICondition {
public:
    virtual double progress() const = 0;
    virtual double target() const = 0;
};

using Condition = ICondition;
using Objective = IObjective;

/// Owns conditions, and passes the start-marker steps on to them and their updates on from them.
class CombinedCondition : public Condition {
public:
    const ConditionList& children() const { return origConditions; }

    void createStartMarker(ObjectiveStartMarker& marker) override;
    void applyStartMarker() override;
    void deleteStartMarker() override;
    void dispose() override;

protected:
    CombinedCondition(ConditionList conditions, const std::function<void()>& onChildChanged);

private:
    /// What the children amount to now.
    virtual bool combine() const = 0;

    ConditionList origConditions;
};

class AndCondition final : public CombinedCondition {
public:
    explicit AndCondition(ConditionList conditions);

private:
    bool combine() const override;
};

class OrCondition final : public CombinedCondition {
public:
    explicit OrCondition(ConditionList conditions);

private:
    bool combine() const override;
};

/// Reads the inner condition each time it is asked, and fires whenever that does.
class NotCondition final : public CombinedCondition {
public:
    explicit NotCondition(ConditionPtr inner);

    bool isCompleted() const override { return combine(); }

private:
    bool combine() const override;
};

/// Holds from the start and for good: the rule of what asks for nothing. Its events never fire.
class SuccessCondition final : public Condition {
public:
    SuccessCondition();

    bool isCompleted() const override { return true; }
};

/// What remains of an objective: its progress is how far the inner objective is from its target, towards a target of
/// 0. It holds while the inner one does not, and announces whatever the inner one announces.
class NotObjective final : public Objective {
public:
    explicit NotObjective(ObjectivePtr objective);

    bool isCompleted() const override { return !origObjective->isCompleted(); }
    double progress() const override { return origObjective->target() - origObjective->progress(); }
    double target() const override { return 0; }

    void createStartMarker(ObjectiveStartMarker& marker) override { origObjective->createStartMarker(marker); }
    void applyStartMarker() override { origObjective->applyStartMarker(); }
    void deleteStartMarker() override { origObjective->deleteStartMarker(); }
    void dispose() override;

private:
    ObjectivePtr origObjective;
};

namespace ConditionHelper {

bool isAllCompleted(const ConditionList& conditions);
bool isAnyCompleted(const ConditionList& conditions);
bool isAllUncompleted(const ConditionList& conditions);

} // namespace ConditionHelper

} // namespace ZuGameEngine
