#pragma once

#include "framework/namespaces.h"

#include <functional>
#include <string>

namespace ZuEngine {
class Json;
} // namespace ZuEngine

namespace ZuGameEngine {

/// Reads the key that tells a record from the others of its collection.
using RecordKeyFn = std::function<std::string(const Json& record)>;
/// The key that is the text of one member, which every record must have.
RecordKeyFn keyMember(std::string member);

} // namespace ZuGameEngine
