#pragma once

#include "framework/tables/table_registry.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// The tables that the game ships and loads. The table of any other record type stays empty.
TableRegistry clientTables();

/// Installs every table from the packaged folder at once, without the loader: for tools and tests. Throws on failure.
void loadShippedTables();
/// The same for the one game table of that record type.
void loadShippedTable(const RecordLayout& layout);

} // namespace Kelvo::Marchfall::Info
