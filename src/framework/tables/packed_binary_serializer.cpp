/*
 * Writes a record list as a count followed by the records, and rebuilds the list by letting the
 * layout fill each newly appended record in turn.
 */
#include "framework/tables/packed_binary_serializer.h"

#include "core/errors.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/table_bytes.h"

#include <fmt/core.h>

namespace ZuGameEngine {

Bytes PackedBinarySerializer::serialize(const RecordLayout& layout, const RecordList& records) const {
    TableWriter writer;
    writer.writeCount(records.size());
    for (std::size_t position = 0; position < records.size(); ++position) {
        layout.write(writer, records.at(position));
    }
    return writer.take();
}

RecordListPtr PackedBinarySerializer::deserialize(const RecordLayout& layout, ByteSpan buffer) const {
    TableReader reader(buffer);
    const std::optional<std::size_t> count = reader.readCount();
    // A missing count means no table at all, unlike a count of 0, which gives an empty list.
    if (!count) {
        return nullptr;
    }
    RecordListPtr records = layout.makeList();
    while (records->size() < *count) {
        // The record joins the list before it is read, so `size()` in the message below counts
        // from 1: damage in the first record reports 1.
        void* record = records->append();
        try {
            layout.read(reader, record);
        } catch (const ArgumentOutOfRangeException& error) {
            // The key is read when it comes before the bad member, as it does in the game's tables.
            throw ArgumentOutOfRangeException(
                fmt::format("The table {} holds a value out of bounds in its record {} ('{}'): {}", layout.name(),
                            records->size(), layout.keyText(record), error.message()));
        }
    }
    return records;
}

} // namespace ZuGameEngine
