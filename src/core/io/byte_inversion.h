#pragma once

#include "core/io/files.h"

namespace ZuEngine {

/// The stored form of the save and of some cached content: every byte b as 255 - b. It keeps idle eyes out and is no
/// protection. Applying it twice gives the input back.
Bytes invertBytes(ByteSpan bytes);

/// The plain content of a file stored in that form. Throws IOException.
Bytes readInvertedFile(const std::string& path);

} // namespace ZuEngine
