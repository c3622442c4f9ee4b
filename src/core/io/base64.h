#pragma once

#include "core/io/files.h"

namespace ZuEngine {

/// Padded, and on one line.
std::string encodeBase64(ByteSpan bytes);
/// White space is passed over. Throws FormatException.
Bytes decodeBase64(std::string_view text);

} // namespace ZuEngine
