#pragma once

#include "framework/tables/config_info_manager.h"

#include <boost/describe/enum.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZuGameEngine {

/// Which kind of source loads a table.
enum class ConfigDataType : std::uint8_t { Byte, WebRequest };
BOOST_DESCRIBE_ENUM(ConfigDataType, Byte, WebRequest)

/// One table that start-up loads.
struct TableEntry {
    /// The table of `layout`, in a file named after its record type. So is its prefix, unless one is given.
    static TableEntry of(const RecordLayout& layout, std::string_view dataPrefix = {});

    std::string dataPrefix;
    const RecordLayout* layout = nullptr;
    std::string byteFileName;
    ConfigDataType type = ConfigDataType::Byte;
};

/// The tables of a game, each set in the order in which its loads start.
struct TableRegistry {
    std::vector<TableEntry> systemTables; ///< Loaded first, from the packaged system folder.
    std::vector<TableEntry> gameTables;
};

} // namespace ZuGameEngine
