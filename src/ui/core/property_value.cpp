#include "ui/core/property_value.h"

#include "core/numbers/math.h"
#include "core/text/format.h"
#include "core/throw_error.h"

#include <fmt/core.h>

namespace ZuRuntime::UI {

const PropertyValue& CallbackArgs::operator[](std::size_t index) const {
    if (index >= count)
        throwError<IndexOutOfRangeException>(fmt::format("The callback was given no argument {}", index));
    return values[index];
}

OnElementCallback::OnElementCallback(Function function)
    : function(function ? std::make_shared<Function>(std::move(function)) : nullptr) {}

void OnElementCallback::operator()(Engine::Component* sender, CallbackArgs args) const {
    if (const auto pinned = function)
        (*pinned)(sender, args);
}

void OnElementCallback::dispatch(Engine::Component* sender, std::initializer_list<PropertyValue> args) const {
    (*this)(sender, {args.begin(), args.size()});
}

PropertyValue::PropertyValue() = default;
PropertyValue::PropertyValue(std::nullptr_t) {}
PropertyValue::PropertyValue(std::int64_t number) : value(number) {}
PropertyValue::PropertyValue(float number) : value(number) {}
PropertyValue::PropertyValue(double number) : value(number) {}
PropertyValue::PropertyValue(std::string text) : value(std::move(text)) {}
PropertyValue::PropertyValue(std::string_view text) : value(std::string(text)) {}
PropertyValue::PropertyValue(const char* text) : value(std::string(text)) {}
PropertyValue::PropertyValue(Engine::Color color) : value(color) {}
PropertyValue::PropertyValue(Engine::Vec2 vector) : value(std::in_place_type<Engine::Vec2>, vector) {}
PropertyValue::PropertyValue(Engine::Vec3 vector) : value(std::in_place_type<Engine::Vec3>, vector) {}

PropertyValue::PropertyValue(OnElementCallback callback) {
    if (callback)
        value = std::move(callback);
}

PropertyValue::PropertyValue(Object object) {
    if (object.pointer)
        value = std::move(object);
}

PropertyValue PropertyValue::ofFlag(bool flag) {
    PropertyValue result;
    result.value = flag;
    return result;
}

PropertyValue::PropertyValue(const PropertyValue&) = default;
PropertyValue::PropertyValue(PropertyValue&&) noexcept = default;
PropertyValue& PropertyValue::operator=(const PropertyValue&) = default;
PropertyValue& PropertyValue::operator=(PropertyValue&&) noexcept = default;
PropertyValue::~PropertyValue() = default;

bool PropertyValue::isNull() const {
    return std::holds_alternative<std::monostate>(value);
}

bool PropertyValue::isBool() const {
    return std::holds_alternative<bool>(value);
}

bool PropertyValue::isNumber() const {
    return std::holds_alternative<std::int64_t>(value) || std::holds_alternative<float>(value) ||
           std::holds_alternative<double>(value);
}

bool PropertyValue::isString() const {
    return std::holds_alternative<std::string>(value);
}

bool PropertyValue::isCallback() const {
    return std::holds_alternative<OnElementCallback>(value);
}

std::string PropertyValue::toText() const {
    return std::visit(
        []<class T>(const T& held) -> std::string {
            if constexpr (std::is_same_v<T, std::string>)
                return held;
            else if constexpr (std::is_arithmetic_v<T>)
                return ZuEngine::toText(held);
            else if constexpr (std::is_same_v<T, Engine::Color>)
                return "#" + held.toHex(true);
            else if constexpr (std::is_same_v<T, Engine::Vec2>)
                return fmt::format("({}, {})", held.x, held.y);
            else if constexpr (std::is_same_v<T, Engine::Vec3>)
                return fmt::format("({}, {}, {})", held.x, held.y, held.z);
            else if constexpr (std::is_same_v<T, Object>)
                return held.describe ? held.describe(held.pointer.get()) : std::string();
            else
                return {};
        },
        value);
}

template <class T>
const T& PropertyValue::require(const char* wanted) const {
    if (!std::holds_alternative<T>(value))
        failCast(wanted);
    return std::get<T>(value);
}

void PropertyValue::failCast(const char* wanted) const {
    throwError<InvalidCastException>(
        fmt::format("The property value '{}' is not {}", isNull() ? "null" : toText(), wanted));
}

void PropertyValue::read(bool& out) const {
    out = require<bool>("a flag");
}

void PropertyValue::read(int& out) const {
    out = saturatingCast<int>(as<std::int64_t>());
}

void PropertyValue::read(std::int64_t& out) const {
    const auto* whole = std::get_if<std::int64_t>(&value);
    out = whole ? *whole : saturatingCast<std::int64_t>(as<double>());
}

void PropertyValue::read(float& out) const {
    out = static_cast<float>(as<double>());
}

void PropertyValue::read(double& out) const {
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        out = static_cast<double>(*whole);
    else if (const auto* single = std::get_if<float>(&value))
        out = *single;
    else
        out = require<double>("a number");
}

void PropertyValue::read(std::string& out) const {
    const auto* object = std::get_if<Object>(&value);
    out = isNull() || (object && object->describe) ? toText() : require<std::string>("a text");
}

void PropertyValue::read(Engine::Color& out) const {
    out = require<Engine::Color>("a colour");
}

void PropertyValue::read(Engine::Vec2& out) const {
    const auto* spatial = std::get_if<Engine::Vec3>(&value);
    out = spatial ? Engine::Vec2(*spatial) : require<Engine::Vec2>("a vector");
}

void PropertyValue::read(Engine::Vec3& out) const {
    const auto* planar = std::get_if<Engine::Vec2>(&value);
    out = planar ? Engine::Vec3(*planar, 0) : require<Engine::Vec3>("a vector");
}

void PropertyValue::read(OnElementCallback& out) const {
    out = isNull() ? OnElementCallback() : require<OnElementCallback>("a callback");
}

const void* PropertyValue::find(const std::type_info& tag) const {
    const auto* object = std::get_if<Object>(&value);
    return object && *object->tag == tag ? object->pointer.get() : nullptr;
}

std::shared_ptr<const void> PropertyValue::pointerTo(const std::type_info& tag) const {
    if (isNull())
        return nullptr;
    if (!find(tag))
        failCast("an object of that type");
    return std::get<Object>(value).pointer;
}

} // namespace ZuRuntime::UI
