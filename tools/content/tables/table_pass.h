#pragma once

namespace ContentTools {

class Build;

/// Lists, for the check that links the whole game, the texts of the tables that only it can judge: a map from the name
/// of a `TextUse` to the texts so used, each with its source line.
inline constexpr const char* tableUsesFile = "Checks/tableUses";
/// Where the rows of each game table lie as the back end hands them out, for publishing: the folder, and a file
/// named after the table's prefix with ".json".
inline constexpr const char* tableRowsFolder = "Checks/rows";

/// The pictures that the tables name for the image servers, which the game fetches ahead: a JSON array of their paths
/// below an image root, for publishing.
inline constexpr const char* webImagesFile = "Checks/webImages.json";

/// Compiles tables/ and text/ into a file for each of the game's tables, and the manifest that lists those.
void compileTables(Build& build);

} // namespace ContentTools
