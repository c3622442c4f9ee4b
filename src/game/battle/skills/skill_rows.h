#pragma once

#include "engine/scene/component_class.h"

#include <span>
#include <utility>

namespace Kelvo::Marchfall::Dungeon::Skill {

/// The class that stands for the name `index` of `names`: the shape `T` under that name, whose constants the unit's
/// template gives.
template <class T, const auto& names, std::size_t index>
class NamedShape final : public T {};

template <class T, const auto& names, std::size_t... index>
void registerNames(Engine::ComponentRegistry& registry, std::index_sequence<index...>) {
    (registry.addAs<NamedShape<T, names, index>>(names[index]), ...);
}

/// Registers the shape `T` under each of `names`, one class for each.
template <class T, const auto& names>
void registerNames(Engine::ComponentRegistry& registry) {
    registerNames<T, names>(registry, std::make_index_sequence<std::size(names)>());
}

} // namespace Kelvo::Marchfall::Dungeon::Skill
