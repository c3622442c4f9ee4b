#pragma once

#include "engine/scene/fields.h"

#include <vector>

namespace Engine {

/// A field that holds calls written in a template, such as `onClick: [Popup.play(open), Hint.setActive(false)]`.
/// A call names an object and one of the `ENGINE_ACTIONS` of its components.
class EventList {
public:
    /// Makes the calls in order, skipping those whose target is gone.
    void invoke() const;
    bool isEmpty() const { return calls.empty(); }

    void readField(const ContentNode& node, const FieldContext& context);
    void redirectHandles(const CloneMap& clones);

private:
    struct Call {
        Handle<Component> target;
        Action::Call action;
    };

    static Call parseCall(const ContentNode& node, const FieldContext& context);

    std::vector<Call> calls;
};

} // namespace Engine
