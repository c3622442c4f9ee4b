#pragma once

#include "core/exception.h"
#include "core/futures/validation.h"
#include "core/text/format.h"

#include <string>

namespace ZuEngine {

/// The text of an outcome: the failure's message alone, or the value's own text ("True", "-5", an enumerator's name),
/// with nothing around either. Where an enumerator is written out, include "core/text/format_enum.h" as well.
template <typename T>
std::string toString(const Validation<T>& outcome) {
    if (outcome.hasException())
        return outcome.exception()->message();
    return toText(outcome.value());
}

} // namespace ZuEngine
