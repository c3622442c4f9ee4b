#pragma once

namespace ContentTools {

class Build;

/// Packages each `sounds/<name>.wav` as the clip `Sounds/<name>`, refusing what the game could not play.
void compileSounds(Build& build);

} // namespace ContentTools
