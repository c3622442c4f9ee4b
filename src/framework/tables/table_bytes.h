#pragma once

#include "core/io/files.h"
#include "framework/namespaces.h"

#include <bit>
#include <cstring>

namespace ZuEngine {
class BigInt;
}

namespace ZuGameEngine {

static_assert(std::endian::native == std::endian::little, "table files are little-endian, and numbers are copied raw");

/// Reads the basic values of a table file in one forward pass. Every read checks the bytes that remain, and throws a
/// `SerializationException` (serialization_exception.h) past their end.
class TableReader {
public:
    explicit TableReader(ByteSpan bytes) : rest(bytes) {}

    template <class Number>
    Number read() {
        Number number;
        std::memcpy(&number, take(sizeof number).data(), sizeof number);
        return number;
    }
    void skip(std::size_t count) { take(count); }

    /// Whether the next value is the marker of an absent text or collection.
    bool nextIsAbsent() const;
    /// The header of a collection; nothing for an absent one.
    std::optional<std::size_t> readCount();
    /// A text in either of its forms, as valid UTF-8.
    std::optional<std::string> readString();
    int readVarInt();
    BigInt readBigInt();

private:
    ByteSpan take(std::size_t count);
    std::string readUtf16(std::size_t length);
    std::string readUtf8(std::size_t size);

    ByteSpan rest;
};

/// Writes what `TableReader` reads.
class TableWriter {
public:
    template <class Number>
    void write(Number number) {
        append({reinterpret_cast<const std::uint8_t*>(&number), sizeof number});
    }
    void pad(std::size_t count) { bytes.resize(bytes.size() + count); }

    void writeAbsent();
    void writeCount(std::size_t count);
    void writeString(std::string_view text);
    void writeVarInt(int value);
    void writeBigInt(BigInt value);

    Bytes take() { return std::move(bytes); }

private:
    void append(ByteSpan more);

    Bytes bytes;
};

} // namespace ZuGameEngine
