/*
 * Names the levelling methods and completes freshly loaded level tables, so that a single row can
 * tell which table it belongs to.
 */
#include "framework/tables/records/level_table_info.h"

#include "core/enum_names.h"

namespace ZuGameEngine {

std::string toStr(LevelingMethod method) {
    // The enumerator's own name is the text, so renaming an enumerator changes which table entries
    // match it.
    return enumToString(method);
}

void LevelTableInfo::Manager::onLoadComplete() {
    for (LevelTableInfo& table : mutableValues()) {
        for (LevelUpgradeInfo& row : table.levelInfos) {
            // The row layout has no `levelId`, so without this copy the field would stay empty
            // after loading.
            row.levelId = table.levelId;
        }
    }
}

} // namespace ZuGameEngine
