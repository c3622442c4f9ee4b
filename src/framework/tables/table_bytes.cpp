/*
 * Decodes and encodes the little-endian values that table files are made of. The reader keeps just
 * the span of unread bytes, and `take` cuts each piece from its front after a length check, so
 * values must be read in the order they were written. A header of -1 marks an absent text or
 * collection; other negative headers start a UTF-8 text, and the rest give UTF-16 units or an
 * element count. The writer appends to one buffer.
 */
#include "framework/tables/table_bytes.h"

#include "core/numbers/big_int.h"
#include "core/numbers/math.h"
#include "core/text/strings.h"
#include "framework/tables/serialization_exception.h"

#include <fmt/core.h>

#include <algorithm>

namespace ZuGameEngine {
namespace {

constexpr std::int32_t absent = -1;

/// The first byte of a variable-length integer is the value itself, or one of these to announce a wider one.
enum VarIntCode : std::int8_t {
    // The lowest value that stands for itself; the bytes below it are the codes.
    smallestInline = -120,
    uint8 = -121,
    int8 = -122,
    uint16 = -123,
    int16 = -124,
    uint32 = -125,
    int32 = -126,
    uint64 = -127,
    int64 = -128
};

[[noreturn]] void throwBadLength(std::int64_t length) {
    throw SerializationException(fmt::format("Length header {} exceeds the remaining data.", length));
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char byte) { return byte < 0x80; });
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t position = 0; position < text.size();) {
        // `next` moves `position` past the code point. One above 0xFFFF needs a surrogate pair, so
        // "a" followed by U+1F600 counts 3.
        length += Utf8::next(text, position) > 0xFFFF ? 2 : 1;
    }
    return length;
}

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

BigInt byteWeight(std::size_t position) {
    return BigInt::pow(256, checkedCast<int>(position));
}

/// Halves the bytes at each step, so that a damaged length cannot make the work quadratic.
BigInt unsignedValueOf(ByteSpan bytes) {
    // Up to eight bytes fit one integer: they land in its low end, and the rest stays zero.
    if (bytes.size() <= sizeof(std::uint64_t)) {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }
    const std::size_t half = bytes.size() / 2;
    // The first half holds the lower digits, so 16 bytes give low + high * 256^8.
    return unsignedValueOf(bytes.first(half)) + unsignedValueOf(bytes.subspan(half)) * byteWeight(half);
}

} // namespace

ByteSpan TableReader::take(std::size_t count) {
    if (count > rest.size()) {
        throw SerializationException("Unexpected end of table data.");
    }
    const ByteSpan taken = rest.first(count);
    rest = rest.subspan(count);
    return taken;
}

bool TableReader::nextIsAbsent() const {
    // Reads from a copy, so this reader stays in front of the header.
    return TableReader(rest).read<std::int32_t>() == absent;
}

std::optional<std::size_t> TableReader::readCount() {
    const auto count = read<std::int32_t>();
    if (count == absent) {
        return std::nullopt;
    }
    if (count < 0) {
        throw SerializationException(fmt::format("Length header {} is negative.", count));
    }
    // Counts an element as at least one byte: with 10 bytes left, a count of 11 is refused.
    if (static_cast<std::size_t>(count) > rest.size()) {
        throwBadLength(count);
    }
    return count;
}

std::optional<std::string> TableReader::readString() {
    const auto header = read<std::int32_t>();
    if (header == absent) {
        return std::nullopt;
    }
    return header >= 0 ? readUtf16(header) : readUtf8(~header);
}

std::string TableReader::readUtf16(std::size_t length) {
    TableReader units(take(2 * length));
    std::string text;
    while (!units.rest.empty()) {
        char32_t codePoint = units.read<std::uint16_t>();
        // The following unit is peeked at through a copy, and consumed only when it completes the
        // pair. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (isHighSurrogate(codePoint) && !units.rest.empty() &&
            isLowSurrogate(TableReader(units).read<std::uint16_t>())) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units.read<std::uint16_t>() - 0xDC00);
        } else if (isHighSurrogate(codePoint) || isLowSurrogate(codePoint)) {
            codePoint = Utf8::replacementCharacter;
        }
        Utf8::append(text, codePoint);
    }
    return text;
}

std::string TableReader::readUtf8(std::size_t size) {
    // Computed before the UTF-16 length is read, so `rest` still includes its four bytes. That
    // length is only checked; `size` decides how much is taken.
    const auto longestPlausible = 3 * (static_cast<std::int64_t>(rest.size()) + 1);
    if (read<std::int32_t>() > longestPlausible) {
        throwBadLength(static_cast<std::int64_t>(size));
    }
    const std::string_view text = asText(take(size));
    return isAscii(text) ? std::string(text) : Utf8::encode(Utf8::decode(text));
}

int TableReader::readVarInt() {
    switch (const auto code = read<std::int8_t>()) {
    case uint8: return read<std::uint8_t>();
    case int8: return read<std::int8_t>();
    case uint16: return read<std::uint16_t>();
    case int16: return read<std::int16_t>();
    case uint32: return checkedCast<int>(read<std::uint32_t>());
    case int32: return read<std::int32_t>();
    case uint64: return checkedCast<int>(read<std::uint64_t>());
    case int64: return checkedCast<int>(read<std::int64_t>());
    default: return code;
    }
}

BigInt TableReader::readBigInt() {
    const ByteSpan digits = take(readCount().value_or(0));
    if (digits.empty()) {
        return {};
    }
    // The top bit of the last byte is the sign: a lone FF is 255 - 256 = -1.
    const bool isNegative = digits.back() >= 0x80;
    return isNegative ? unsignedValueOf(digits) - byteWeight(digits.size()) : unsignedValueOf(digits);
}

void TableWriter::append(ByteSpan more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void TableWriter::writeAbsent() {
    write(absent);
}

void TableWriter::writeCount(std::size_t count) {
    write(checkedCast<std::int32_t>(count));
}

void TableWriter::writeString(std::string_view text) {
    // An empty text cannot take the UTF-8 form, because ~0 is -1, the marker of an absent text.
    if (text.empty()) {
        writeCount(0);
        return;
    }
    write<std::int32_t>(~checkedCast<std::int32_t>(text.size()));
    writeCount(utf16Length(text));
    append(asBytes(text));
}

void TableWriter::writeVarInt(int value) {
    // 200 takes the int16 code and two bytes. -125 would read as a code itself, so it takes the
    // int8 code and one byte.
    if (value >= smallestInline && value <= INT8_MAX) {
        write(static_cast<std::int8_t>(value));
    } else if (fitsIn<std::int8_t>(value)) {
        write(int8);
        write(static_cast<std::int8_t>(value));
    } else if (fitsIn<std::int16_t>(value)) {
        write(int16);
        write(static_cast<std::int16_t>(value));
    } else {
        write(int32);
        write<std::int32_t>(value);
    }
}

void TableWriter::writeBigInt(BigInt value) {
    // The two's complement of a negative number is the bytes of -value - 1, inverted.
    const std::uint8_t inversion = value.sign() < 0 ? 0xFF : 0;
    if (inversion) {
        value = -value - 1;
    }
    Bytes digits;
    // Stops below 0x80, not 256, to keep the top bit free for the sign: 128 becomes 80 00, and
    // -129, held here as 128, becomes 7F FF.
    for (; value >= 0x80; value /= 256) {
        digits.push_back(static_cast<std::uint8_t>((value % 256).toInt() ^ inversion));
    }
    digits.push_back(static_cast<std::uint8_t>(value.toInt() ^ inversion));
    writeCount(digits.size());
    append(digits);
}

} // namespace ZuGameEngine
