/*
 * Builds a table's entry from its layout, which is kept by pointer and must therefore outlive the
 * entry.
 */
#include "framework/tables/table_registry.h"

#include "framework/tables/record_layout.h"

namespace ZuGameEngine {

TableEntry TableEntry::of(const RecordLayout& layout, std::string_view dataPrefix) {
    const std::string name(layout.name());
    return {.dataPrefix = dataPrefix.empty() ? name : std::string(dataPrefix),
            .layout = &layout,
            .byteFileName = name + ".bytes"};
}

} // namespace ZuGameEngine
