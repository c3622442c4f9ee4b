#pragma once

namespace ContentTools {

class Build;

/// Lists, for the check that links the whole game, the texts of the tables that only it can judge: a map from the name
/// of a `TextUse` to the texts so used, each with its source line.
inline constexpr const char* tableUsesFile = "Checks/tableUses";

/// Compiles tables/ and text/ into a file for each of the game's tables, and the manifest that lists those.
void compileTables(Build& build);

} // namespace ContentTools
