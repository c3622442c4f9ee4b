#pragma once

#include "engine/content/content_node.h"
#include "engine/math/curve.h"
#include "engine/math/rect.h"
#include "engine/scene/component.h"

#include <array>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

// The types a field can have:
//
//   bool, integers, float, double, std::string, Vec2, Vec2i, Vec3, Vec4, Rect, Color, Curve, Ease
//   LocalizationKey, which the build checks against the texts
//   an enumeration with names (see core/enum_names.h); a list of names is their union
//   a struct with BOOST_DESCRIBE_STRUCT
//   std::vector, std::array, std::optional, and maps keyed by a string, a number or an enumeration
//   Handle<T>: an object or component of the same template, or the root of another template
//   std::shared_ptr<T>: an asset by its path (see Resources::load)
//   ContentNode: kept as written, for its owner to interpret
//   a class with `void readField(const ContentNode&, const FieldContext&)`, and, if it holds handles,
//     `void redirectHandles(const CloneMap&)`; EventList is one
//   any type for which `void readField(T&, const ContentNode&, const FieldContext&)` is declared in its own namespace

namespace ZuEngine {
struct EnumEntry;
struct LocalizationKey;
} // namespace ZuEngine

namespace Engine {

template <class T>
const FieldType& fieldTypeOf();

/// Reads a value of any field type: `readValue(settings, document)`.
template <class T>
void readValue(T& value, const ContentNode& node, const FieldContext& context = {});

/// Collects the fields and actions of a class from a sample of it.
struct MemberList {
    const void* origin = nullptr;
    std::vector<Field> fields;
    std::vector<Action> actions;

    template <class T>
    void field(const char* name, T& member) {
        addField(name, &member, fieldTypeOf<T>());
    }
    template <class Owner, class Result>
    void action(const char* name, Result (Owner::*function)()) {
        actions.push_back({name, false, [function](const ContentNode&) -> Action::Call {
                               return [function](Component& target) { (static_cast<Owner&>(target).*function)(); };
                           }});
    }
    template <class Owner, class Result, class Argument>
    void action(const char* name, Result (Owner::*function)(Argument)) {
        actions.push_back({name, true, [function](const ContentNode& node) -> Action::Call {
                               std::remove_cvref_t<Argument> argument{};
                               readValue(argument, node);
                               return [=](Component& target) { (static_cast<Owner&>(target).*function)(argument); };
                           }});
    }
    void addField(std::string_view name, const void* member, const FieldType& type);
};

/// How assets of one class are loaded.
struct AssetKind {
    const std::type_info& id;
    std::shared_ptr<void> (*load)(const std::string& path);
};

/// Sets the fields that the map `node` names, and refuses any other key.
void readFields(void* object, std::span<const Field> fields, const std::type_info& owner, const ContentNode& node,
                const FieldContext& context);

void readField(bool& value, const ContentNode& node, const FieldContext&);
void readField(float& value, const ContentNode& node, const FieldContext&);
void readField(double& value, const ContentNode& node, const FieldContext&);
void readField(std::string& value, const ContentNode& node, const FieldContext&);
void readField(LocalizationKey& value, const ContentNode& node, const FieldContext&);
void readField(Vec2& value, const ContentNode& node, const FieldContext&);
void readField(Vec2i& value, const ContentNode& node, const FieldContext&);
void readField(Vec3& value, const ContentNode& node, const FieldContext&);
void readField(Vec4& value, const ContentNode& node, const FieldContext&);
void readField(Rect& value, const ContentNode& node, const FieldContext&);
void readField(Color& value, const ContentNode& node, const FieldContext&);
void readField(Curve& value, const ContentNode& node, const FieldContext&);
void readField(Ease& value, const ContentNode& node, const FieldContext&);
void readField(ContentNode& value, const ContentNode& node, const FieldContext&);

/// The object that a reference written in `node` names; see docs/content.md.
SceneObject& resolveObject(std::string_view reference, const ContentNode& node, const FieldContext& context);

namespace codecs {

template <class T>
concept Described = boost::describe::has_describe_members<T>::value;
template <class T>
concept MapLike = requires {
    typename T::mapped_type;
};
template <class T, template <class...> class Template>
inline constexpr bool isA = false;
template <template <class...> class Template, class... Arguments>
inline constexpr bool isA<Template<Arguments...>, Template> = true;
template <class T>
inline constexpr bool isArray = false;
template <class T, std::size_t size>
inline constexpr bool isArray<std::array<T, size>> = true;
template <class T>
using Members = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;

std::int64_t readInteger(const ContentNode& node, std::int64_t min, std::uint64_t max);
/// `query` is null for a handle to an object.
HandleBase readHandle(const ContentNode& node, const FieldContext& context, const TypeQuery* query);
std::shared_ptr<void> readAsset(const ContentNode& node, const AssetKind& kind);
ContentNode readDataAsset(const std::string& path);
[[noreturn]] void failEnumerator(const ContentNode& node, const std::type_info& enumeration);
/// The value of the enumerator called `name`, given with any white space around it. There are two forms of table
/// because an enumeration's names come either from its `enumTable` or from its description: taking them here, rather
/// than through the conversions of core/enum_names.h, keeps that header out of the many files that declare fields.
std::optional<std::int64_t> findEnumerator(std::span<const ZuEngine::EnumEntry> table, std::string_view name);
std::optional<std::int64_t> findEnumerator(std::span<const std::string_view> names,
                                           std::span<const std::int64_t> values, std::string_view name);
void expectItemCount(const ContentNode& node, std::size_t count);

template <class T>
void readHandle(Handle<T>& handle, const ContentNode& node, const FieldContext& context) {
    const TypeQuery* query = nullptr;
    if constexpr (!std::is_same_v<std::remove_const_t<T>, SceneObject>)
        query = &TypeQuery::of<T>();
    static_cast<HandleBase&>(handle) = readHandle(node, context, query);
}

/// The names and values of a described enumeration, in the order they were listed.
template <class E, class Enumerators = boost::describe::describe_enumerators<E>>
struct DescribedEnumerators;
template <class E, template <class...> class List, class... Enumerator>
struct DescribedEnumerators<E, List<Enumerator...>> {
    static constexpr std::array<std::string_view, sizeof...(Enumerator)> names{Enumerator::name...};
    static constexpr std::array<std::int64_t, sizeof...(Enumerator)> values{
        static_cast<std::int64_t>(Enumerator::value)...};
};

template <class E>
std::optional<std::int64_t> findEnumerator(std::string_view name) {
    if constexpr (requires { enumTable(E()); }) {
        return findEnumerator(enumTable(E()), name);
    } else {
        static_assert(boost::describe::has_describe_enumerators<E>::value,
                      "an enumeration field needs names: give it BOOST_DESCRIBE_ENUM or an enumTable");
        return findEnumerator(DescribedEnumerators<E>::names, DescribedEnumerators<E>::values, name);
    }
}

template <class E>
E readEnum(const ContentNode& node) {
    if (node.isList()) {
        std::underlying_type_t<E> flags{};
        for (const ContentNode& item : node.items())
            flags |= static_cast<std::underlying_type_t<E>>(readEnum<E>(item));
        return static_cast<E>(flags);
    }
    if (const std::optional<std::int64_t> value = findEnumerator<E>(node.asString()))
        return static_cast<E>(*value);
    failEnumerator(node, typeid(E));
}

template <class T>
void readStruct(T& value, const ContentNode& node, const FieldContext& context) {
    MemberList list{&value};
    boost::mp11::mp_for_each<Members<T>>([&](auto member) { list.field(member.name, value.*member.pointer); });
    readFields(&value, list.fields, typeid(T), node, context);
}

/// Redirects the handles anywhere inside `value`.
template <class T>
void redirect([[maybe_unused]] T& value, [[maybe_unused]] const CloneMap& clones) {
    if constexpr (isA<T, Handle>) {
        clones.redirect(value);
    } else if constexpr (requires { value.redirectHandles(clones); }) {
        value.redirectHandles(clones);
    } else if constexpr (isA<T, std::optional>) {
        if (value)
            redirect(*value, clones);
    } else if constexpr (isA<T, std::vector> || isArray<T>) {
        if constexpr (std::is_class_v<typename T::value_type>) {
            for (auto& item : value)
                redirect(item, clones);
        }
    } else if constexpr (MapLike<T>) {
        for (auto&& [key, item] : value)
            redirect(item, clones);
    } else if constexpr (Described<T>) {
        boost::mp11::mp_for_each<Members<T>>([&](auto member) { redirect(value.*member.pointer, clones); });
    }
}

template <class T>
inline constexpr bool consistsOfFloats =
    std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
    std::is_same_v<T, Color> || std::is_same_v<T, Rect>;

} // namespace codecs

template <class T>
const AssetKind& assetKindOf() {
    static constexpr AssetKind kind{typeid(T), [](const std::string& path) -> std::shared_ptr<void> {
                                        if constexpr (requires { T::loadAsset(path); }) {
                                            return std::const_pointer_cast<T>(
                                                std::shared_ptr<const T>(T::loadAsset(path)));
                                        } else {
                                            auto asset = std::make_shared<T>();
                                            readValue(*asset, codecs::readDataAsset(path));
                                            return asset;
                                        }
                                    }};
    return kind;
}

template <class T>
void readValue(T& value, const ContentNode& node, const FieldContext& context) {
    using namespace codecs;
    if constexpr (requires { value.readField(node, context); }) {
        value.readField(node, context);
    } else if constexpr (requires { readField(value, node, context); }) {
        readField(value, node, context);
    } else if constexpr (std::is_integral_v<T>) {
        value = static_cast<T>(readInteger(node, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_enum_v<T>) {
        value = readEnum<T>(node);
    } else if constexpr (isA<T, Handle>) {
        readHandle(value, node, context);
    } else if constexpr (isA<T, std::shared_ptr>) {
        using Asset = std::remove_const_t<typename T::element_type>;
        value = std::static_pointer_cast<Asset>(readAsset(node, assetKindOf<Asset>()));
    } else if constexpr (isA<T, std::optional>) {
        if (node.isNull())
            value.reset();
        else
            readValue(value.emplace(), node, context);
    } else if constexpr (isA<T, std::vector>) {
        value.clear();
        for (const ContentNode& item : node.items()) {
            typename T::value_type element{};
            readValue(element, item, context);
            value.push_back(std::move(element));
        }
    } else if constexpr (isArray<T>) {
        expectItemCount(node, value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            readValue(value[i], node.items()[i], context);
    } else if constexpr (MapLike<T>) {
        value.clear();
        for (const ContentNode& entry : node.entries()) {
            typename T::key_type key{};
            readValue(key, ContentNode::scalar(entry.key(), entry.location()), context);
            readValue(value[key], entry, context);
        }
    } else {
        static_assert(Described<T>, "this type cannot be a field; see the top of field_codecs.h");
        readStruct(value, node, context);
    }
}

template <class T>
const FieldType& fieldTypeOf() {
    static constexpr FieldType type{typeid(T),
                                    [](void* value, const ContentNode& node, const FieldContext& context) {
                                        readValue(*static_cast<T*>(value), node, context);
                                    },
                                    [](void* to, const void* from, const CloneMap& clones) {
                                        codecs::redirect(*static_cast<T*>(to) = *static_cast<const T*>(from), clones);
                                    },
                                    // NOLINTNEXTLINE(bugprone-sizeof-expression): only for types made of floats
                                    codecs::consistsOfFloats<T> ? static_cast<int>(sizeof(T) / sizeof(float)) : 0};
    return type;
}

// The common ones are compiled once.
extern template const FieldType& fieldTypeOf<bool>();
extern template const FieldType& fieldTypeOf<int>();
extern template const FieldType& fieldTypeOf<float>();
extern template const FieldType& fieldTypeOf<std::string>();
extern template const FieldType& fieldTypeOf<std::vector<std::string>>();
extern template const FieldType& fieldTypeOf<Vec2>();
extern template const FieldType& fieldTypeOf<Color>();
extern template const FieldType& fieldTypeOf<Curve>();
extern template void MemberList::action(const char*, void (Component::*)(bool));

} // namespace Engine
