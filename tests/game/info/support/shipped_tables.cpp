/*
 * Fills tables from a YAML document whose top-level keys are table names, leaving tables it does
 * not mention as they were.
 */
#include "game/info/support/shipped_tables.h"

#include "content/yaml.h"
#include "framework/tables/record_layout.h"

namespace Kelvo::Marchfall {

void installTables(const std::string& yaml) {
    const std::vector<TableEntry> tables = clientTables().gameTables;
    const Engine::ContentNode document = ContentTools::parseYaml(yaml, "tables");
    for (const Engine::ContentNode& rows : document.entries()) {
        const auto table =
            std::ranges::find(tables, rows.key(), [](const TableEntry& entry) { return entry.layout->name(); });
        if (table == tables.end()) {
            rows.fail("unknown table " + rows.key());
        }
        // Replaces instead of adding, so extra rows for the same table must be added after this
        // call.
        table->layout->table().replaceRecords(*readRows(*table->layout, rows));
    }
}

} // namespace Kelvo::Marchfall
