#pragma once

#include "core/enum_names.h"
#include "core/json/json.h"
#include "core/numbers/math.h"
#include "core/values/guid.h"
#include "framework/namespaces.h"

#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <optional>

namespace ZuEngine {
class BigInt;
class DateTime;
struct Hash128;
struct LocalizationImageUrl;
struct LocalizationKey;
class TimeSpan;
} // namespace ZuEngine

/// How values stand in the save and in messages to the back end.
///
///     struct Ticket { Guid id; DateTime boughtAt; std::vector<int> seats; };
///     BOOST_DESCRIBE_STRUCT(Ticket, (), (id, boughtAt, seats))
///     Ticket copy = Protocol::fromJson<Ticket>(Protocol::toJson(ticket));
///
/// Times and durations are whole milliseconds, enumerators their names, empty optionals null, and maps with text keys
/// objects. Reading passes over unknown members, leaves absent ones at their initial value, and takes null for a
/// type's zero; an enumerator may be its name or its number, as older saves have it. A type may bring its own
/// `toJson() const` and static `fromJson(json)` instead.
namespace ZuGameEngine::Protocol {

enum class NullMembers { Write, Omit };
/// The back end's messages carry enumerators as numbers, which is what it reads.
enum class Enumerators { Names, Numbers };

namespace converters {
Json write(const Guid& value);
Json write(const DateTime& value);
Json write(const TimeSpan& value);
Json write(const LocalizationKey& value);
Json write(const LocalizationImageUrl& value);
Json write(const Hash128& value);

void read(const Json& json, bool& value);
void read(const Json& json, float& value);
void read(const Json& json, double& value);
void read(const Json& json, std::string& value);
void read(const Json& json, BigInt& value);
void read(const Json& json, Guid& value);
void read(const Json& json, DateTime& value);
void read(const Json& json, TimeSpan& value);
void read(const Json& json, LocalizationKey& value);
void read(const Json& json, LocalizationImageUrl& value);
void read(const Json& json, Hash128& value);

/// Exactly the types above, and none that merely converts to one.
template <class T>
concept Written = requires {
    static_cast<Json (*)(const T&)>(&write);
};
template <class T>
concept Read = requires {
    static_cast<void (*)(const Json&, T&)>(&read);
};

template <class T>
using MembersOf = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
template <class T>
concept Optional = std::same_as<T, std::optional<typename T::value_type>>;
template <class T>
concept Dictionary = requires(T map) {
    map[std::string()];
};
} // namespace converters

template <class T>
Json toJson(const T& value, NullMembers nulls = NullMembers::Write, Enumerators enums = Enumerators::Names) {
    if constexpr (requires { value.toJson(); }) {
        return value.toJson();
    } else if constexpr (converters::Written<T>) {
        return converters::write(value);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>,
                      "an enumeration is stored by its names: give it BOOST_DESCRIBE_ENUM or an enumTable");
        if (enums == Enumerators::Numbers)
            return static_cast<std::int64_t>(value);
        return enumToString(value);
    } else if constexpr (converters::Optional<T>) {
        return value ? toJson(*value, nulls, enums) : Json();
    } else if constexpr (std::is_constructible_v<Json, T>) {
        return Json(value);
    } else if constexpr (boost::describe::has_describe_members<T>::value) {
        Json object = Json::object();
        boost::mp11::mp_for_each<converters::MembersOf<T>>([&](auto member) {
            if (Json json = toJson(value.*member.pointer, nulls, enums); nulls == NullMembers::Write || !json.isNull())
                object.set(member.name, std::move(json));
        });
        return object;
    } else if constexpr (converters::Dictionary<T>) {
        Json object = Json::object();
        for (const auto& [key, element] : value)
            object.set(key, toJson(element, nulls, enums));
        return object;
    } else {
        Json array = Json::array();
        for (const auto& element : value)
            array.push(toJson(element, nulls, enums));
        return array;
    }
}

/// Throws FormatException or OverflowException for a value that cannot be a `T`.
template <class T>
T fromJson(const Json& json) {
    if constexpr (std::is_same_v<T, Json>) {
        return json;
    } else if constexpr (requires { T::fromJson(json); }) {
        return T::fromJson(json);
    } else {
        T value{};
        if (json.isNull())
            return value;
        if constexpr (converters::Read<T>) {
            converters::read(json, value);
        } else if constexpr (std::is_integral_v<T>) {
            value = checkedCast<T>(json.asLong());
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (NamedEnum<T>)
                value = parseAsEnum<T>(json.asText(), true);
            else
                value = static_cast<T>(fromJson<std::underlying_type_t<T>>(json));
        } else if constexpr (converters::Optional<T>) {
            value = fromJson<typename T::value_type>(json);
        } else if constexpr (boost::describe::has_describe_members<T>::value) {
            boost::mp11::mp_for_each<converters::MembersOf<T>>([&, &object = json.asObject()](auto member) {
                auto& field = value.*member.pointer;
                if (const Json* stored = object.find(member.name))
                    field = fromJson<std::remove_reference_t<decltype(field)>>(*stored);
            });
        } else if constexpr (converters::Dictionary<T>) {
            for (const auto& [key, element] : json.asObject())
                value[key] = fromJson<std::remove_reference_t<decltype(value[key])>>(element);
        } else {
            for (const Json& element : json.asArray())
                value.insert(value.end(), fromJson<typename T::value_type>(element));
        }
        return value;
    }
}

/// A member of `data`, or the zero of `T` when it is absent.
template <class T>
T getObject(const Json& data, std::string_view member) {
    const Json* stored = data.find(member);
    return stored ? fromJson<T>(*stored) : T{};
}

/// An empty text gives the zero of `T`.
template <class T>
T fromJsonText(std::string_view text) {
    return text.empty() ? T{} : fromJson<T>(Json::parse(text));
}

} // namespace ZuGameEngine::Protocol
