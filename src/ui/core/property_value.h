#pragma once

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "ui/namespaces.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

namespace Engine {
class Component;
}

namespace ZuRuntime::UI {

class PropertyValue;

/// What a binder hands to a callback.
class CallbackArgs {
public:
    CallbackArgs(const PropertyValue* values, std::size_t count) : values(values), count(count) {}

    std::size_t size() const { return count; }
    /// Throws for an argument that was not given.
    const PropertyValue& operator[](std::size_t index) const;

private:
    const PropertyValue* values;
    std::size_t count;
};

/// Code that an element stores under a key for a binder to call. Copies share the function, which outlives a call
/// that replaces it. Calling an empty callback does nothing.
class OnElementCallback {
public:
    using Function = std::function<void(Engine::Component* sender, CallbackArgs args)>;

    OnElementCallback() = default;
    explicit OnElementCallback(Function function);

    explicit operator bool() const { return function != nullptr; }
    void operator()(Engine::Component* sender, CallbackArgs args) const;
    /// `callback.dispatch(this, {true})`
    void dispatch(Engine::Component* sender, std::initializer_list<PropertyValue> args = {}) const;

private:
    std::shared_ptr<const Function> function;
};

/// The value of a property: nothing, a flag, a number, a text, a colour, a vector, a callback or any shared object.
///
///     PropertyValue(3).as<float>()                      // numbers convert
///     PropertyValue(Tab::Daily).as<std::string>()       // an enumerator is its name
///     PropertyValue(sprite).as<SpritePtr>()             // a shared pointer comes back as the type it went in
///     PropertyValue::boxed(options).get<Options>()      // anything else goes in a box
///
/// Reading a value as what it is not throws `InvalidCastException`. Null reads as an empty text, callback or pointer.
class PropertyValue {
public:
    PropertyValue();
    PropertyValue(std::nullptr_t);
    template <std::same_as<bool> Flag>
    PropertyValue(Flag flag) : PropertyValue(ofFlag(flag)) {}
    PropertyValue(std::int64_t number);
    template <std::integral Number>
    requires(!std::same_as<Number, bool>) PropertyValue(Number number)
        : PropertyValue(static_cast<std::int64_t>(number)) {}
    PropertyValue(float number);
    PropertyValue(double number);
    PropertyValue(std::string text);
    PropertyValue(std::string_view text);
    PropertyValue(const char* text);
    PropertyValue(Engine::Color color);
    PropertyValue(Engine::Vec2 vector);
    PropertyValue(Engine::Vec3 vector);
    PropertyValue(OnElementCallback callback);
    /// Holds the enumerator's name. Defined in ui/core/property_value_enum.h, which the files that pass an enumerator
    /// include, so that the name conversions stay out of the many that do not.
    template <class E>
    requires std::is_enum_v<E> PropertyValue(E enumerator);
    template <class T>
    PropertyValue(std::shared_ptr<T> pointer) : PropertyValue(Object{std::move(pointer), &tagOf<T>(), nullptr}) {}
    /// Something with a `toString()`, such as a big number or a text key, is boxed and can be read as a text.
    template <class T>
    requires requires(const T& object) { std::string(object.toString()); }
    PropertyValue(const T& object)
        : PropertyValue(Object{std::make_shared<T>(object), &tagOf<T>(), [](const void* boxed) {
                                   return std::string(static_cast<const T*>(boxed)->toString());
                               }}) {}

    template <class T>
    static PropertyValue boxed(T object) {
        return std::make_shared<T>(std::move(object));
    }

    PropertyValue(const PropertyValue&);
    PropertyValue(PropertyValue&&) noexcept;
    PropertyValue& operator=(const PropertyValue&);
    PropertyValue& operator=(PropertyValue&&) noexcept;
    ~PropertyValue();

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isString() const;
    bool isCallback() const;

    template <class T>
    T as() const {
        if constexpr (std::is_same_v<T, PropertyValue>) {
            return *this;
        } else if constexpr (requires(T & out) { read(out); }) {
            T out{};
            read(out);
            return out;
        } else if constexpr (requires { typename T::weak_type; }) {
            using Element = typename T::element_type;
            return std::static_pointer_cast<Element>(std::const_pointer_cast<void>(pointerTo(tagOf<Element>())));
        } else {
            return get<T>();
        }
    }
    /// The boxed or shared object, which must be there.
    template <class T>
    const T& get() const {
        const T* object = tryGet<T>();
        if (!object)
            failCast("an object of that type");
        return *object;
    }
    /// Null unless this is a boxed or shared object of exactly that type.
    template <class T>
    const T* tryGet() const {
        return static_cast<const T*>(find(tagOf<T>()));
    }

    /// Any value as a label would show it; null is the empty text.
    std::string toText() const;

private:
    struct Object {
        std::shared_ptr<const void> pointer;
        const std::type_info* tag;
        std::string (*describe)(const void*);
    };

    /// Names a type that may be incomplete.
    template <class T>
    struct Tag {};
    template <class T>
    static const std::type_info& tagOf() {
        return typeid(Tag<std::remove_const_t<T>>);
    }

    explicit PropertyValue(Object object);
    static PropertyValue ofFlag(bool flag);

    void read(bool& out) const;
    void read(int& out) const;
    void read(std::int64_t& out) const;
    void read(float& out) const;
    void read(double& out) const;
    void read(std::string& out) const;
    void read(Engine::Color& out) const;
    void read(Engine::Vec2& out) const;
    void read(Engine::Vec3& out) const;
    void read(OnElementCallback& out) const;
    const void* find(const std::type_info& tag) const;
    std::shared_ptr<const void> pointerTo(const std::type_info& tag) const;
    template <class T>
    const T& require(const char* wanted) const;
    [[noreturn]] void failCast(const char* wanted) const;

    std::variant<std::monostate, bool, std::int64_t, float, double, std::string, Engine::Color, Engine::Vec2,
                 Engine::Vec3, OnElementCallback, Object>
        value;
};

} // namespace ZuRuntime::UI
