#pragma once

// A named enumerator formats as its name. Include this where one is passed to `formatText`, `toText` or a `FormatArg`:
// a file that passes one without it fails to link.

#include "core/enum_names.h"
#include "core/text/format.h"

namespace ZuEngine {

template <class E>
requires std::is_enum_v<E>
inline FormatArg::FormatArg(E enumerator) : value(enumToString(enumerator)) {}

} // namespace ZuEngine
