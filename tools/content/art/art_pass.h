#pragma once

namespace ContentTools {

class Build;

/// Compiles art/, skeletons/ and images/; see docs/art.md.
void compileArt(Build& build);

} // namespace ContentTools
