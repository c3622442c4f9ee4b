#pragma once

// The encodings of the types that records are made of. Only the files that define layouts need this header.

#include "core/containers/property_block.h"
#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "core/values/pair.h"
#include "engine/content/content_node.h"
#include "framework/tables/config_info.h"
#include "framework/tables/info_key_text.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/table_bytes.h"

#include <glm/vec2.hpp>

namespace ZuGameEngine {

template <class T>
const ValueType& valueTypeOf();

/// How one type stands in a table file and in a document. The plain types are defined in value_types.cpp.
template <class T>
struct Codec;

// T names a type, which takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define DECLARE_CODEC(T)                                                                                               \
    template <>                                                                                                        \
    struct Codec<T> {                                                                                                  \
        static void read(TableReader& reader, T& value);                                                               \
        static void write(TableWriter& writer, const T& value);                                                        \
        static void readNode(const Engine::ContentNode& node, T& value, const DocumentRules& rules);                   \
    }
// NOLINTEND(bugprone-macro-parentheses)
DECLARE_CODEC(bool);
DECLARE_CODEC(std::string);
DECLARE_CODEC(std::optional<std::string>);
DECLARE_CODEC(BigInt);
DECLARE_CODEC(DateTime);
DECLARE_CODEC(glm::vec2);
DECLARE_CODEC(glm::ivec2);
DECLARE_CODEC(LocalizationKey);
DECLARE_CODEC(LocalizationImageUrl);
DECLARE_CODEC(StringPair);
DECLARE_CODEC(StringIntPair);
DECLARE_CODEC(IntPair);
DECLARE_CODEC(PropertyBlock);
#undef DECLARE_CODEC

/// An enumerator by its name; a peer's document may also give a number.
std::int64_t readEnumerator(const Engine::ContentNode& node, EnumTable names, const DocumentRules& rules);

/// Numbers and enumerations stand in the file as they do in memory.
template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct Codec<T> {
    static void read(TableReader& reader, T& value) { value = reader.read<T>(); }
    static void write(TableWriter& writer, T value) { writer.write(value); }
    static void readNode(const Engine::ContentNode& node, T& value, const DocumentRules& rules) {
        if constexpr (std::is_enum_v<T>) {
            value = static_cast<T>(readEnumerator(node, enumEntries<T>(), rules));
        } else if constexpr (std::is_floating_point_v<T>) {
            value = node.asFloat();
        } else if (fitsIn<T>(node.asInt64())) {
            value = static_cast<T>(node.asInt64());
        } else {
            node.fail(node.asString() + " is out of range");
        }
    }
};

/// A flag, padding up to the value's alignment, and the value, which is there also when it is absent.
template <class T>
struct Codec<std::optional<T>> {
    static constexpr std::size_t padding = alignof(T) - 1;

    static void read(TableReader& reader, std::optional<T>& value) {
        const bool isPresent = reader.read<std::uint8_t>() != 0;
        reader.skip(padding);
        Codec<T>::read(reader, value.emplace());
        if (!isPresent) {
            value.reset();
        }
    }
    static void write(TableWriter& writer, const std::optional<T>& value) {
        writer.write<std::uint8_t>(value.has_value());
        writer.pad(padding);
        Codec<T>::write(writer, value.value_or(T()));
    }
    static void readNode(const Engine::ContentNode& node, std::optional<T>& value, const DocumentRules& rules) {
        Codec<T>::readNode(node, value.emplace(), rules);
    }
};

/// An absent list reads as an empty one.
template <class T>
struct Codec<std::vector<T>> {
    static void read(TableReader& reader, std::vector<T>& list) {
        const std::size_t count = reader.readCount().value_or(0);
        list.clear();
        // A damaged count must not be able to claim much memory before the read fails.
        list.reserve(std::min<std::size_t>(count, 1024));
        while (list.size() < count) {
            Codec<T>::read(reader, list.emplace_back());
        }
    }
    static void write(TableWriter& writer, const std::vector<T>& list) {
        writer.writeCount(list.size());
        for (const T& element : list) {
            Codec<T>::write(writer, element);
        }
    }
    static void readNode(const Engine::ContentNode& node, std::vector<T>& list, const DocumentRules& rules) {
        list.clear();
        for (const Engine::ContentNode& item : node.items()) {
            Codec<T>::readNode(item, list.emplace_back(), rules);
        }
    }
};

/// Rows by their `index()`. Authors write a list of rows; a peer's document may also be a map.
template <class K, class Row>
struct Codec<OrderedMap<K, Row>> {
    static void read(TableReader& reader, OrderedMap<K, Row>& rows) {
        for (std::size_t left = reader.readCount().value_or(0); left > 0; --left) {
            K key;
            Codec<K>::read(reader, key);
            Codec<Row>::read(reader, rows.add(key, {}));
        }
    }
    static void write(TableWriter& writer, const OrderedMap<K, Row>& rows) {
        writer.writeCount(rows.size());
        for (const auto& [key, row] : rows) {
            Codec<K>::write(writer, key);
            Codec<Row>::write(writer, row);
        }
    }
    static void readNode(const Engine::ContentNode& node, OrderedMap<K, Row>& rows, const DocumentRules& rules) {
        const bool isKeyed = node.isMap() && !rules.isAuthored;
        rows.clear();
        for (const Engine::ContentNode& item : isKeyed ? node.entries() : node.items()) {
            Row row;
            Codec<Row>::readNode(item, row, rules);
            K key = row.index();
            if (isKeyed) {
                Codec<K>::readNode(Engine::ContentNode::scalar(item.key()), key, rules);
            }
            if (!rows.tryAdd(key, std::move(row))) {
                item.fail("a second row for " + infoKeyText(key));
            }
        }
    }
};

template <class Row>
requires requires {
    Row::layout();
}
struct Codec<Row> {
    static void read(TableReader& reader, Row& row) { Row::layout().read(reader, &row); }
    static void write(TableWriter& writer, const Row& row) { Row::layout().write(writer, &row); }
    static void readNode(const Engine::ContentNode& node, Row& row, const DocumentRules& rules) {
        Row::layout().readNode(node, &row, rules);
    }
};

template <class T>
class CodecValueType final : public ValueType {
public:
    void read(TableReader& reader, void* value) const override { Codec<T>::read(reader, *static_cast<T*>(value)); }
    void write(TableWriter& writer, const void* value) const override {
        Codec<T>::write(writer, *static_cast<const T*>(value));
    }
    void readNode(const Engine::ContentNode& node, void* value, const DocumentRules& rules) const override {
        Codec<T>::readNode(node, *static_cast<T*>(value), rules);
    }
    void skip(TableReader& reader) const override {
        T dropped{};
        Codec<T>::read(reader, dropped);
    }
    void setZero(void* value) const override { *static_cast<T*>(value) = T{}; }
};

template <class T>
const ValueType& valueTypeOf() {
    static constexpr CodecValueType<T> type;
    return type;
}

} // namespace ZuGameEngine
