/*
 * Splits command texts into a name and raw arguments, and builds such texts and compound keys by
 * joining. Parsing is one pass over the characters that tracks the parenthesis depth, so only the
 * outermost list is taken apart.
 */
#include "core/text/command.h"

#include "core/text/strings.h"
#include "core/throw_error.h"

#include <fmt/core.h>

namespace ZuEngine::InfoUtil {

Command parseCommand(std::string_view command, char separator) {
    Command parsed;
    std::string piece;
    int depth = 0;
    // In "a(b(c,d), e)" the comma after "c" is met at depth 2 and stays in the piece; the one
    // after "b(c,d)" is met at depth 1 and ends the argument.
    for (std::size_t position = 0; position < command.size();) {
        const char32_t character = Utf8::next(command, position);
        if (depth == 0 && character == '(') {
            parsed.name = std::exchange(piece, {});
            depth = 1;
        } else if (depth == 1 && character == ')') {
            parsed.args.push_back(std::move(piece));
            return parsed;
        } else if (depth == 1 && character == static_cast<char32_t>(separator)) {
            parsed.args.push_back(std::exchange(piece, {}));
        } else if (!Utf8::isWhiteSpace(character)) {
            depth += (character == '(') - (character == ')');
            Utf8::append(piece, character);
        }
    }
    // "a(b" ends at depth 1 and "a)" at -1; both are rejected.
    if (depth != 0) {
        throwError<ArgumentException>(fmt::format("Invalid Command: {}", command));
    }
    // No list was found, so the original text is returned instead of `piece`, which has lost its
    // white space.
    return {std::string(command), {}};
}

std::string buildCommandString(std::string_view type, const std::vector<std::string>& args) {
    return fmt::format("{}({})", type, join(args, ","));
}

std::string buildCommandString(std::string_view type, std::int64_t payload) {
    return fmt::format("{}({})", type, payload);
}

std::string buildCommandString(std::string_view type, std::string_view id, std::int64_t payload) {
    return fmt::format("{}({},{})", type, id, payload);
}

std::string genKey(std::string_view first, std::string_view second) {
    return fmt::format("{}_{}", first, second);
}

std::string genKey(const std::vector<std::string>& parts) {
    return join(parts, "_");
}

// A part that itself contains "_" comes back as several pieces.
std::vector<std::string> splitKey(std::string_view key) {
    return split(key, '_');
}

} // namespace ZuEngine::InfoUtil
