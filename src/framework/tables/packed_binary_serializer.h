#pragma once

#include "core/io/files.h"
#include "framework/tables/config_info_manager.h"

namespace ZuGameEngine {

/// Turns the records of a table into the bytes of its file, and back.
class IBinarySerializer {
public:
    virtual ~IBinarySerializer() = default;

    virtual Bytes serialize(const RecordLayout& layout, const RecordList& records) const = 0;
    /// Null for a file that says it holds no table. Throws on any damage; it never gives a part of a table.
    virtual RecordListPtr deserialize(const RecordLayout& layout, ByteSpan buffer) const = 0;
};

/// The format of table files: a record count, then for each record a member count and its members in layout order.
class PackedBinarySerializer final : public IBinarySerializer {
public:
    Bytes serialize(const RecordLayout& layout, const RecordList& records) const override;
    RecordListPtr deserialize(const RecordLayout& layout, ByteSpan buffer) const override;
};

} // namespace ZuGameEngine
