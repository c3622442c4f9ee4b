#pragma once

#include "engine/content/field_codecs.h"
#include "engine/scene/component_type.h"

#include <concepts>

namespace Engine {

// What the engine learns of a component class from the class itself: whether it overrides the steps of a frame, how
// to make one, and the readers of its fields. Only the sources that add or register components by class need this;
// the rest of the engine works with the type as it was learned.
template <class T>
const auto& ComponentType::of() {
    // A function that the class overrides has another type than Component's, or cannot be named from here.
    using Inherited = void (Component::*)();
    constexpr bool skipsFixedStep = requires {
        requires std::same_as<decltype(&T::onFixedStep), Inherited>;
    };
    constexpr bool skipsFrame = requires {
        requires std::same_as<decltype(&T::onFrame), Inherited>;
    };
    constexpr bool skipsLateFrame = requires {
        requires std::same_as<decltype(&T::onLateFrame), Inherited>;
    };
    static const ComponentType type(
        typeid(T), !skipsFixedStep << FixedStep | !skipsFrame << Frame | !skipsLateFrame << LateFrame,
        []() -> Component* { return new T; },
        [](Component& sample, MemberList& list) {
            static_cast<T&>(sample).describeFields(list);
            static_cast<T&>(sample).describeActions(list);
        });
    return type;
}

} // namespace Engine
