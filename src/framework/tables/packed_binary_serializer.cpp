#include "framework/tables/packed_binary_serializer.h"

#include "framework/tables/record_layout.h"
#include "framework/tables/table_bytes.h"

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
    if (!count) {
        return nullptr;
    }
    RecordListPtr records = layout.makeList();
    while (records->size() < *count) {
        layout.read(reader, records->append());
    }
    return records;
}

} // namespace ZuGameEngine
