#pragma once

namespace ContentTools {

class Build;

/// Packages the documents under data/ as they are, and the named colours.
void compileDataAssets(Build& build);

} // namespace ContentTools
