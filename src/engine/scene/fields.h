#pragma once

#include "engine/scene/handle.h"

#include <boost/describe/detail/pp_for_each.hpp>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

/// Lists the members that templates may set, clips may animate and instantiation copies. It goes last in the class,
/// and may name private members; a trailing underscore is not part of a field's name. The fields of `Base` are
/// inherited, and a class that adds none needs no list.
///
///     class Spinner final : public Engine::Component {
///         float speed = 90;
///         Engine::Handle<Engine::Transform> target;
///         ENGINE_FIELDS(Engine::Component, speed, target)
///     };
///
/// The list is a template, so it costs nothing in files that only include the class. engine/content/field_codecs.h
/// says which types a field may have.
#define ENGINE_FIELDS(Base, ...)                                                                                       \
public:                                                                                                                \
    template <class List>                                                                                              \
    void describeFields(List& engineList) {                                                                            \
        Base::describeFields(engineList);                                                                              \
        BOOST_DESCRIBE_PP_FOR_EACH(ENGINE_DESCRIBE_FIELD, _, __VA_ARGS__)                                              \
    }
#define ENGINE_DESCRIBE_FIELD(unused, member) engineList.field(#member, this->member);

/// Lists, in the same way, the member functions that an `EventList` may call. Each takes nothing, or one argument that
/// can be written as a scalar.
#define ENGINE_ACTIONS(Base, ...)                                                                                      \
public:                                                                                                                \
    template <class List>                                                                                              \
    void describeActions(List& engineList) {                                                                           \
        Base::describeActions(engineList);                                                                             \
        BOOST_DESCRIBE_PP_FOR_EACH(ENGINE_DESCRIBE_ACTION, _, __VA_ARGS__)                                             \
    }
#define ENGINE_DESCRIBE_ACTION(unused, member)                                                                         \
    engineList.action(#member, &std::remove_pointer_t<decltype(this)>::member);

namespace Engine {

class Component;
class ContentNode;
class SceneObject;

/// What reading a field may need besides its text.
struct FieldContext {
    /// The object whose component is being read, from which references are looked up. Null in a data asset.
    SceneObject* owner = nullptr;
};

/// While a subtree is being copied: which copy stands for which original.
class CloneMap {
public:
    void add(const Entity& original, Entity& copy) { pairs.emplace_back(&original, &copy); }
    /// Called once, after the last `add`.
    void seal();
    /// Points a handle into the subtree at the copy instead, and leaves any other alone.
    void redirect(HandleBase& handle) const;

private:
    std::vector<std::pair<const Entity*, Entity*>> pairs;
};

/// How values of one C++ type are read and copied, with the type erased.
struct FieldType {
    const std::type_info& id;
    void (*read)(void* value, const ContentNode& node, const FieldContext& context);
    void (*copy)(void* to, const void* from, const CloneMap& clones);
    int floatCount; ///< For a float, a vector, a colour or a rectangle: how many floats it consists of. Else 0.
};

/// A member of a described class.
struct Field {
    std::string_view name;
    std::ptrdiff_t offset;
    const FieldType* type;
};

/// One field of one component. After writing, call the component's `fieldsChanged()`.
struct FieldRef {
    void* value = nullptr;
    const FieldType* type = nullptr;

    explicit operator bool() const { return value; }
    /// Null when the field is of another type.
    template <class T>
    T* as() const {
        return type && type->id == typeid(T) ? static_cast<T*>(value) : nullptr;
    }
    /// The floats of a field that can be interpolated; empty for any other.
    std::span<float> floats() const { return {static_cast<float*>(value), type ? std::size_t(type->floatCount) : 0}; }
    /// Sets a field of any type as a template would.
    void read(const ContentNode& node, const FieldContext& context) const { type->read(value, node, context); }
};

/// A member function that content can call by name.
struct Action {
    using Call = std::function<void(Component&)>;

    std::string_view name;
    bool takesArgument;
    /// Reads the argument, and gives the call to make with it.
    std::function<Call(const ContentNode& argument)> bind;
};

} // namespace Engine
