#pragma once

#include <string>
#include <vector>

namespace ContentTools {

class Build;

/// Packs what the other passes wrote into content bundles, one per folder of the packaged folder, beside the asset
/// manifest and the bundle list that the game reads them by. The files that the game needs before it has any bundle
/// (tables, fonts, settings, its first screens) stay out of them. Runs after every other pass.
void compileBundles(Build& build);

/// The bundle of a packaged file, or nothing for one that stays out of the bundles.
std::string bundleOfFile(const std::string& file);
/// The path under which the bundle catalogue lists a packaged file.
std::string assetPathOfFile(const std::string& file);

} // namespace ContentTools
