/*
 * Converts between enumeration values and their names by a linear search through a table. Values
 * travel as 64-bit integers, so these functions need no template and the typed ones in the header
 * only cast. Where a value or a name is listed twice, the first entry answers.
 */
#include "core/enum_names.h"

#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <algorithm>
#include <fmt/core.h>

namespace ZuEngine::EnumTables {

std::string_view nameOf(EnumTable table, std::int64_t value) {
    const auto found = std::ranges::find(table, value, &EnumEntry::value);
    return found == table.end() ? std::string_view() : found->name;
}

std::string toString(EnumTable table, std::int64_t value) {
    const std::string_view name = nameOf(table, value);
    return name.empty() ? std::to_string(value) : std::string(name);
}

std::vector<std::int64_t> sortedValues(EnumTable table) {
    std::vector<std::int64_t> values;
    for (const EnumEntry& entry : table) {
        values.push_back(entry.value);
    }
    // Compared as unsigned, -1 becomes the largest 64-bit number, so -1, 0, 2 come out as 0, 2,
    // -1. A value with two names stays in twice.
    std::ranges::sort(values, std::less<std::uint64_t>());
    return values;
}

namespace {
bool isNamed(std::string_view entry, std::string_view name, bool ignoreCase) {
    return ignoreCase ? equalsIgnoreCase(entry, name) : entry == name;
}
} // namespace

std::optional<std::int64_t> findName(EnumTable table, std::string_view name, bool ignoreCase) {
    name = trim(name);
    for (const EnumEntry& entry : table) {
        if (isNamed(entry.name, name, ignoreCase)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// `values` must be at least as long as `names`, because an index found in one is used unchecked in
// the other.
std::optional<std::int64_t> findName(std::span<const std::string_view> names, std::span<const std::int64_t> values,
                                     std::string_view name, bool ignoreCase) {
    name = trim(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (isNamed(names[i], name, ignoreCase)) {
            return values[i];
        }
    }
    return std::nullopt;
}

std::int64_t parse(EnumTable table, std::string_view text, bool ignoreCase) {
    // A number is returned as it is, even when the table does not list it.
    if (const auto number = tryParseLong(text)) {
        return *number;
    }
    std::int64_t flags = 0;
    for (const std::string& name : split(text, ',')) {
        const auto value = findName(table, name, ignoreCase);
        if (!value) {
            throwError<ArgumentException>(fmt::format("No enumeration value is named \"{}\"", text));
        }
        // With A = 1 and B = 4, "A,B" gives 1 | 4 = 5.
        flags |= *value;
    }
    return flags;
}

} // namespace ZuEngine::EnumTables
