#pragma once

namespace ContentTools {

class Build;

/// Packages the fonts and text styles that the documents under fonts/ name.
void compileFonts(Build& build);

} // namespace ContentTools
