/*
 * Keeps what is learned about each component class and finds classes by name. A ComponentType gets
 * its fields and actions from the first component it creates, and its cast offsets one query at a
 * time. The registry maps names to these types and holds only pointers to them.
 */
#include "engine/scene/component_type.h"

#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/content/field_codecs.h"

#include <limits>

namespace Engine {
namespace {

// Two values at the bottom of the range mark a query not yet put to the class and one answered
// with no, so that offset 0 stays a valid answer.
constexpr std::int32_t notAsked = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t unrelated = notAsked + 1;

} // namespace

std::string shortTypeName(const std::type_info& id) {
    const std::string name = typeNameOf(id);
    // The search runs back from the first '<', so scopes inside template arguments do not count:
    // "Engine::Handle<Engine::Transform>" gives "Handle<Engine::Transform>".
    const std::size_t scopeEnd = name.rfind("::", name.find('<'));
    return scopeEnd == std::string::npos ? name : name.substr(scopeEnd + 2);
}

ComponentType::ComponentType(const std::type_info& id, unsigned steps, Component* (*construct)(),
                             void (*describe)(Component&, MemberList&))
    : name_(shortTypeName(id)), steps(steps), construct(construct), describe(describe) {}

ComponentType::~ComponentType() = default;

std::unique_ptr<Component> ComponentType::create() const {
    std::unique_ptr<Component> component(construct());
    // Describing needs a live instance, since the offsets are measured on its members. Later
    // components of the class reuse the lists.
    if (fields_.empty()) {
        MemberList members{component.get()};
        describe(*component, members);
        fields_ = std::move(members.fields);
        actions_ = std::move(members.actions);
    }
    return component;
}

/// Within one class a base always lies at the same distance, so each cast is worked out only once.
void* ComponentType::cast(Component& component, const TypeQuery& query) const {
    // Query numbers are shared by all classes, so the table grows to the highest one asked of this
    // class, and the gaps read as not asked.
    if (query.index >= castOffsets.size())
        castOffsets.resize(query.index + 1, notAsked);
    char* const start = reinterpret_cast<char*>(&component);
    std::int32_t& offset = castOffsets[query.index];
    if (offset == notAsked) {
        const auto* found = static_cast<char*>(query.cast(component));
        offset = found ? static_cast<std::int32_t>(found - start) : unrelated;
    }
    return offset == unrelated ? nullptr : start + offset;
}

void ComponentRegistry::add(const ComponentType& type, std::string name) {
    const auto entry = types.emplace(name.empty() ? type.name() : std::move(name), &type).first;
    // emplace leaves an existing entry alone, so the same type passes here and a different one
    // under that name throws.
    if (entry->second != &type)
        throwError<ArgumentException>("Two component classes are registered as " + entry->first);
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    const auto found = types.find(name);
    return found == types.end() ? nullptr : found->second;
}

std::vector<std::string_view> ComponentRegistry::names() const {
    std::vector<std::string_view> all;
    for (const auto& [name, type] : types)
        all.push_back(name);
    return all;
}

ZU_SINGLETON_ACCESSORS(ComponentRegistry)

} // namespace Engine
