/*
 * Converts single values such as times, ids and texts to and from JSON for the templates `toJson`
 * and `fromJson`, which choose an overload by exact type. `fromJson` answers null itself before it
 * calls a `read`, so on that path these functions get only non-null values.
 */
#include "framework/protocol/protocol.h"

#include "core/numbers/big_int.h"
#include "core/text/localization_key.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "core/values/hash128.h"

namespace ZuGameEngine::Protocol::converters {
namespace {

// Refuses a fraction instead of cutting it: 1500 passes, while 1500.5 throws.
std::int64_t milliseconds(const Json& json) {
    if (!json.isInteger())
        throwError<FormatException>("A time must be a whole number of milliseconds");
    return json.asLong();
}

} // namespace

// clang-format off
Json write(const Guid& value) { return value.toCompactString(); }
Json write(const DateTime& value) { return value.toUnixTimeMilliseconds(); }
// Halves go to the even neighbour, so 2.5 ms is written as 2 and 3.5 ms as 4. A duration beyond
// the 64-bit range is held at its limit.
Json write(const TimeSpan& value) { return saturatingCast<std::int64_t>(roundHalfEven(value.totalMilliseconds())); }
Json write(const LocalizationKey& value) { return value.key; }
Json write(const LocalizationImageUrl& value) { return value.key; }
Json write(const Hash128& value) { return value.toString(); }

void read(const Json& json, bool& value) { value = json.asBool(); }
void read(const Json& json, float& value) { value = json.asFloat(); }
void read(const Json& json, double& value) { value = json.asDouble(); }
void read(const Json& json, std::string& value) { value = json.asText(); }
void read(const Json& json, BigInt& value) { value = json.asBigInt(); }
// An empty text stands for the default Guid and is not parsed.
void read(const Json& json, Guid& value) { value = json.asString().empty() ? Guid() : Guid::parse(json.asString()); }
void read(const Json& json, DateTime& value) { value = DateTime::fromUnixTimeMilliseconds(milliseconds(json)); }
void read(const Json& json, TimeSpan& value) { value = TimeSpan::fromMilliseconds(static_cast<double>(milliseconds(json))); }
void read(const Json& json, LocalizationKey& value) { value.key = json.asText(); }
void read(const Json& json, LocalizationImageUrl& value) { value.key = json.asText(); }
// clang-format on

void read(const Json& json, Hash128& value) {
    // An empty text has no special meaning here, unlike for a Guid: it goes to the parser like any
    // other.
    const auto hash = Hash128::tryParse(json.asString());
    if (!hash)
        throwError<FormatException>("\"" + json.asString() + "\" is not a content hash");
    value = *hash;
}

} // namespace ZuGameEngine::Protocol::converters
