#pragma once

// A property value made from an enumerator holds the enumerator's name. Include this where one is passed, as
// `PropertyValue(Tab::Daily)` or to a `Stateful` element: a file that passes one without it fails to link.

#include "core/enum_names.h"
#include "ui/core/property_value.h"

namespace ZuRuntime::UI {

template <class E>
requires std::is_enum_v<E>
inline PropertyValue::PropertyValue(E enumerator) : PropertyValue(enumToString(enumerator)) {}

} // namespace ZuRuntime::UI
