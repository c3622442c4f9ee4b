#pragma once

#include <string>

namespace ContentTools {

/// What one publish puts on the content server: everything, or one table or bundle again under its next version.
struct PublishRequest {
    enum class Kind { Everything, Table, Bundle };

    std::string packagedFolder;
    std::string contentFolder;
    Kind kind = Kind::Everything;
    std::string name; ///< The table's prefix or the bundle's name.
};

/// Writes the content server's folder from the packaged folder: the table files under bytes/, the bundles under
/// assetbundles/<platform>/, the asset manifest of the new build under assetManifest/<platform>/, the rows of each
/// table under systemService/getInfo/, the pictures that the tables name for image servers as PNG files under images/,
/// and last the game status that names them, so that a server never shows a half-published version. Each published
/// table and bundle is named by its version and the hash of its bytes, and every file is written whole or not at all.
/// Throws with the reason.
void publish(const PublishRequest& request);

} // namespace ContentTools
