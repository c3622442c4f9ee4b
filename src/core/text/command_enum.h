#pragma once

// Commands whose name is an enumerator, kept apart so that the name conversions stay out of the many files that only
// read commands by their text.

#include "core/enum_names.h"
#include "core/text/command.h"

#include <string_view>
#include <utility>

namespace ZuEngine::InfoUtil {

/// The name is that of an enumerator, in any letter case.
template <NamedEnum E>
BasicCommand<E> parseCommand(std::string_view command, char separator = ',') {
    auto [name, args] = parseCommand(command, separator);
    return {parseAsEnum<E>(name, true), std::move(args)};
}

} // namespace ZuEngine::InfoUtil
