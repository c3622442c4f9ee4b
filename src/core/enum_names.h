#pragma once

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// An enumeration gets its names in one of two ways, each in the enumeration's own namespace:
//
//     enum class Rarity { Common, Rare };
//     BOOST_DESCRIBE_ENUM(Rarity, Common, Rare)      // BOOST_DESCRIBE_NESTED_ENUM inside a class
//
// or, where the list is too long for the macro or a name is no identifier, from a plain table:
//
//     std::span<const ZuEngine::EnumEntry> enumTable(Status);   // over {{Status::Burn, "Burn"}, ...}
//
// This header is for the code that converts. One that only declares an enumeration includes <boost/describe/enum.hpp>,
// or declares its table over a forward-declared `ZuEngine::EnumEntry`, and core/enum_flags.h for the bit operators.

namespace ZuEngine {

struct EnumEntry {
    template <class E>
    constexpr EnumEntry(E value, std::string_view name) : value(static_cast<std::int64_t>(value)), name(name) {}

    std::int64_t value;
    std::string_view name;
};

using EnumTable = std::span<const EnumEntry>;

template <class E>
concept NamedEnum = std::is_enum_v<E> &&
    (requires { enumTable(E()); } || boost::describe::has_describe_enumerators<E>::value);

/// The work behind the functions below, for code that holds a table but not its type.
namespace EnumTables {
std::string_view nameOf(EnumTable table, std::int64_t value);
std::string toString(EnumTable table, std::int64_t value);
std::vector<std::int64_t> sortedValues(EnumTable table);
std::optional<std::int64_t> findName(EnumTable table, std::string_view name, bool ignoreCase);
/// The same over the names and the values apart, as a description lists them.
std::optional<std::int64_t> findName(std::span<const std::string_view> names, std::span<const std::int64_t> values,
                                     std::string_view name, bool ignoreCase);
std::int64_t parse(EnumTable table, std::string_view text, bool ignoreCase);
} // namespace EnumTables

namespace detail {
template <template <class...> class List, class... Enumerator>
constexpr std::array<EnumEntry, sizeof...(Enumerator)> describedEntries(List<Enumerator...>) {
    return {EnumEntry(Enumerator::value, Enumerator::name)...};
}
} // namespace detail

/// The names and values, in the order they were listed.
template <NamedEnum E>
EnumTable enumEntries() {
    if constexpr (requires { enumTable(E()); }) {
        return enumTable(E());
    } else {
        static constexpr auto entries = detail::describedEntries(boost::describe::describe_enumerators<E>());
        return entries;
    }
}

/// Empty for a value without a name.
template <NamedEnum E>
std::string_view enumName(E value) {
    return EnumTables::nameOf(enumEntries<E>(), static_cast<std::int64_t>(value));
}

/// The name, or the number of a value without one.
template <NamedEnum E>
std::string enumToString(E value) {
    return EnumTables::toString(enumEntries<E>(), static_cast<std::int64_t>(value));
}

/// One value per name, in ascending order, negative values last.
template <NamedEnum E>
std::vector<E> getValuesAs() {
    std::vector<E> values;
    for (const std::int64_t value : EnumTables::sortedValues(enumEntries<E>())) {
        values.push_back(static_cast<E>(value));
    }
    return values;
}

/// Takes only a name, with any white space around it.
template <NamedEnum E>
std::optional<E> tryParseEnum(std::string_view name, bool ignoreCase = false) {
    const auto value = EnumTables::findName(enumEntries<E>(), name, ignoreCase);
    return value ? std::optional(static_cast<E>(*value)) : std::nullopt;
}

/// Takes a name, a number, or names joined by commas, which are combined as flags. Throws ArgumentException.
template <NamedEnum E>
E parseAsEnum(std::string_view text, bool ignoreCase = false) {
    return static_cast<E>(EnumTables::parse(enumEntries<E>(), text, ignoreCase));
}

} // namespace ZuEngine
