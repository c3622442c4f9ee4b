#pragma once

// A test starts from `loadShippedTables()`, which `addRows` and `addSettings` can vary, or from rows of its own.

#include "framework/support/tables.h"
#include "game/info/client_tables.h"

namespace Kelvo::Marchfall {

/// Installs the tables of a document written like a file of content/tables, each as a list of rows.
void installTables(const std::string& yaml);

} // namespace Kelvo::Marchfall
