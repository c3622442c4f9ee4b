#pragma once

#include "core/json/json.h"
#include "core/numbers/big_int_float.h"
#include "core/time/date_time.h"

#include <ostream>

// Include this to see the values, not their bytes, when an expectation fails.

namespace ZuEngine {

inline void PrintTo(const Json& value, std::ostream* out) {
    *out << value.dump();
}
inline void PrintTo(const BigInt& value, std::ostream* out) {
    *out << value.toString();
}
inline void PrintTo(const BigIntFloat& value, std::ostream* out) {
    *out << value.bigInteger().toString() << "e-" << int{value.accuracy()};
}
inline void PrintTo(const DateTime& value, std::ostream* out) {
    *out << value.toString("yyyy-MM-dd HH:mm:ss.fff");
}
inline void PrintTo(const TimeSpan& value, std::ostream* out) {
    *out << value.toString();
}

} // namespace ZuEngine
