#pragma once

#include "engine/scene/component_type.h"

#include <span>
#include <utility>

namespace Kelvo::Marchfall::Dungeon::Skill {

/// A class of skill that differs from the others of its shape only in constants: a row of a table over that shape,
/// still found by its own name.
template <class Constants>
struct SkillRow {
    const char* className;
    Constants constants;
};

/// The class that stands for the row `index` of `rows`. It adds nothing but the constants to its shape `T`.
template <class T, const auto& rows, std::size_t index>
class RowOf final : public T {
public:
    RowOf() : T(rows[index].constants) {}
};

template <class T, const auto& rows, std::size_t... index>
void registerRows(Engine::ComponentRegistry& registry, std::index_sequence<index...>) {
    (registry.addAs<RowOf<T, rows, index>>(rows[index].className), ...);
}

/// Registers every row of a table over the shape `T`, each under its class's name.
template <class T, const auto& rows>
void registerRows(Engine::ComponentRegistry& registry) {
    registerRows<T, rows>(registry, std::make_index_sequence<std::size(rows)>());
}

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
