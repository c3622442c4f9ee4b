#pragma once

#include "engine/scene/fields.h"

#include <string_view>
#include <vector>

namespace Engine {

/// Where a reference written in content leads.
struct Reference {
    SceneObject* object = nullptr;
    Component* component = nullptr; ///< Only if the reference names a class.

    /// The named component, or else all of the object's.
    std::vector<Component*> candidates() const;
};

/// Throws a `ContentError` for the line of `node` when the reference leads nowhere, or could mean two objects.
Reference resolveReference(std::string_view text, const ContentNode& node, const FieldContext& context);

} // namespace Engine
