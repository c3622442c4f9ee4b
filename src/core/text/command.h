#pragma once

#include "core/values/pair.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZuEngine {

/// A parsed `name(arg,arg,...)`, the syntax of items, conditions, modifiers and button actions in the tables.
template <class Name>
struct BasicCommand {
    Name name{};
    /// Raw texts; one that is a command itself is parsed again by whoever gives it meaning.
    std::vector<std::string> args;

    bool operator==(const BasicCommand&) const = default;
};

using Command = BasicCommand<std::string>;

namespace InfoUtil {

/// `auto [name, args] = parseCommand("a(b(c,d), e)")` gives "a" with "b(c,d)" and "e". White space is dropped, and
/// whatever follows the closing parenthesis. "x()" has one empty argument; a text without a list is all name, as it
/// stands. Throws ArgumentException when the parentheses do not balance.
Command parseCommand(std::string_view command, char separator = ',');

/// Nothing is escaped.
std::string buildCommandString(std::string_view type, const std::vector<std::string>& args);
std::string buildCommandString(std::string_view type, std::int64_t payload);
std::string buildCommandString(std::string_view type, std::string_view id, std::int64_t payload);

/// Compound table keys are their parts joined by "_".
std::string genKey(std::string_view first, std::string_view second);
std::string genKey(const std::vector<std::string>& parts);
/// The values' texts joined by "_", whatever their types, an absent value (an empty optional or pointer) leaving its
/// piece empty: `genKeyTypeless("x", 3, std::nullopt)` is "x_3_".
template <class... Values>
std::string genKeyTypeless(const Values&... values) {
    std::string key;
    std::string_view gap;
    ((key.append(gap).append(detail::partText(values)), gap = "_"), ...);
    return key;
}
std::vector<std::string> splitKey(std::string_view key);

} // namespace InfoUtil
} // namespace ZuEngine
