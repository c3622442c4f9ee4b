/*
 * Turns a Json tree into text. Json::dump makes one JsonWriter, whose write picks a routine by
 * kind and recurs through writeContainer for arrays and objects, and then takes the buffer with
 * finish. Output goes to the out pointer inside an oversized buffer, so code must reserve room
 * before it stores, and any reserve may move the buffer and change out. The depth counter serves
 * both the indentation and the nesting limit.
 */
#include "core/json/json.h"
#include "core/numbers/big_int.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <iterator>

namespace ZuEngine {
namespace {

/// Writes into a buffer that it grows itself, so that the many short pieces of a document are copied in place rather
/// than through the string's append, which costs a call and a capacity check each.
class JsonWriter {
public:
    explicit JsonWriter(int indent)
        : buffer(4096, '\0'), out(buffer.data()), end(out + buffer.size()), indent(indent) {}

    void write(const Json& value) {
        switch (value.kind()) {
        case Json::Kind::Null: put("null"); break;
        case Json::Kind::Boolean: put(value.asBool() ? std::string_view("true") : std::string_view("false")); break;
        case Json::Kind::Integer: writeInteger(value.asBigInt()); break;
        case Json::Kind::Real: writeReal(value); break;
        case Json::Kind::String: writeString(value.asString()); break;
        case Json::Kind::Array: writeContainer('[', value.asArray(), ']'); break;
        case Json::Kind::Object: writeContainer('{', value.asObject(), '}'); break;
        }
    }

    // Cuts off the unused rest of the buffer and moves it out, which ends the writer's use; hence
    // the call on an rvalue.
    std::string finish() && {
        buffer.resize(static_cast<std::size_t>(out - buffer.data()));
        return std::move(buffer);
    }

private:
    // This overload lets writeContainer treat the members of an object just like the elements of
    // an array.
    void write(const JsonMember& member) {
        writeString(member.key);
        put(indent > 0 ? std::string_view(": ") : std::string_view(":"));
        write(member.value);
    }

    template <class Container>
    void writeContainer(char opening, const Container& items, char closing) {
        // Counted before the comparison, so 256 levels pass and the 257th throws, before the
        // recursion goes any deeper.
        if (++depth > Json::maxDepth) {
            throwError<FormatException>("JSON is nested too deeply to be read back");
        }
        put(opening);
        bool first = true;
        for (const auto& item : items) {
            if (!std::exchange(first, false)) {
                put(',');
            }
            breakLine();
            write(item);
        }
        // Lowered before the last line break, so that the closing bracket lines up with the line
        // that opened it. An empty container skips the break and stays [] or {}.
        --depth;
        if (!items.empty()) {
            breakLine();
        }
        put(closing);
    }

    void breakLine() {
        if (indent > 0) {
            const std::size_t spaces = static_cast<std::size_t>(depth) * static_cast<std::size_t>(indent);
            reserve(spaces + 1);
            *out++ = '\n';
            out = std::fill_n(out, spaces, ' ');
        }
    }

    void writeInteger(const BigInt& number) {
        if (const auto small = number.tryToInt64()) {
            // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so to_chars
            // cannot run out of room and its error code needs no check.
            reserve(24);
            out = std::to_chars(out, out + 24, *small).ptr;
        } else {
            put(number.toString());
        }
    }

    void writeReal(const Json& number) {
        // JSON has no literal for these values, so they go out as quoted strings.
        if (!std::isfinite(number.asDouble())) {
            writeString(number.asText());
            return;
        }
        fmt::memory_buffer digits;
        fmt::format_to(std::back_inserter(digits), "{}", number.asDouble());
        const std::string_view written(digits.data(), digits.size());
        put(written);
        // Keeps the kind across a round trip: 3.0 may be formatted as 3, which would be read back
        // as an Integer. 1e+20 has its e and stays as it is.
        if (written.find_first_of(".e") == std::string_view::npos) {
            put(".0");
        }
    }

    void writeString(std::string_view string) {
        // Room for the quotes and the text as it is; an escape makes room for itself. The copy runs through a local
        // pointer: a store through the member would alias it, and reload it at every byte.
        reserve(string.size() + 2);
        char* cursor = out;
        *cursor++ = '"';
        for (std::size_t position = 0; position < string.size();) {
            // Printable ASCII is copied as it is, eight bytes at a time while it lasts; anything else goes one
            // character at a time.
            for (std::uint64_t word = 0; position + sizeof word <= string.size(); position += sizeof word) {
                // memcpy reads eight bytes from any address, where a cast pointer would need
                // alignment.
                std::memcpy(&word, string.data() + position, sizeof word);
                if (!allPlain(word)) {
                    break;
                }
                std::memcpy(cursor, &word, sizeof word);
                cursor += sizeof word;
            }
            while (position < string.size() && isPlain(string[position])) {
                *cursor++ = string[position++];
            }
            if (position < string.size()) {
                // writeCharacter works through out and may move the buffer, so the local cursor is
                // stored first and fetched again afterwards.
                out = cursor;
                const auto byte = static_cast<unsigned char>(string[position]);
                if (byte < 0x80) {
                    ++position;
                    writeCharacter(byte);
                } else {
                    writeCharacter(Utf8::next(string, position));
                }
                // An escape such as \n uses two bytes where one was reserved. This restores what
                // the unchecked copying relies on: room for the remaining bytes and the closing
                // quote.
                reserve(string.size() - position + 1);
                cursor = out;
            }
        }
        *cursor++ = '"';
        out = cursor;
    }

    /// Whether none of the eight bytes is a control character, a quote, a backslash or part of a longer character.
    static bool allPlain(std::uint64_t word) {
        constexpr std::uint64_t ones = 0x0101010101010101;
        constexpr std::uint64_t highs = ones * 0x80;
        // Subtracting 1 from a zero byte borrows and sets its high bit. The XOR below turns a
        // sought character into zero: 0x22 ^ 0x22 = 0, then 0xFF, flagged.
        const auto anyZero = [](std::uint64_t bytes) { return (bytes - ones) & ~bytes & highs; };
        // Flags bytes under 0x20: 0x0A - 0x20 gives 0xEA with the high bit set, 0x41 - 0x20 gives
        // 0x21 without. A borrow can disturb only the bytes above one already flagged, so the
        // yes-or-no result holds.
        const std::uint64_t below = (word - ones * ' ') & ~word & highs;
        return ((word & highs) | below | anyZero(word ^ (ones * '"')) | anyZero(word ^ (ones * '\\'))) == 0;
    }

    static bool isPlain(char character) { return plainBytes[static_cast<unsigned char>(character)]; }

    // Must agree with allPlain, as both decide what is copied unescaped: 0x20 to 0x7F without the
    // quote and the backslash.
    static constexpr auto plainBytes = [] {
        std::array<bool, 256> plain{};
        for (int byte = ' '; byte < 0x80; ++byte) {
            plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
        }
        return plain;
    }();

    void writeCharacter(char32_t character) {
        switch (character) {
        case '"': put("\\\""); break;
        case '\\': put("\\\\"); break;
        case '\n': put("\\n"); break;
        case '\r': put("\\r"); break;
        case '\t': put("\\t"); break;
        default:
            if (character < ' ') {
                put(fmt::format("\\u{:04x}", static_cast<unsigned>(character)));
            } else {
                std::string encoded;
                Utf8::append(encoded, character);
                put(encoded);
            }
        }
    }

    void put(char character) {
        reserve(1);
        *out++ = character;
    }

    // The piece must not lie in the buffer itself, since reserve may free the memory it points to.
    void put(std::string_view piece) {
        reserve(piece.size());
        out = std::copy(piece.begin(), piece.end(), out);
    }

    void reserve(std::size_t count) {
        if (static_cast<std::size_t>(end - out) < count) {
            grow(count);
        }
    }

    void grow(std::size_t count) {
        // Measured before the resize, which may leave out and end dangling. Doubling keeps
        // repeated growth cheap, and used + count covers a piece larger than that: 4000 used and
        // 10000 wanted give 14000, not 8192.
        const auto used = static_cast<std::size_t>(out - buffer.data());
        buffer.resize(std::max(buffer.size() * 2, used + count));
        out = buffer.data() + used;
        end = buffer.data() + buffer.size();
    }

    std::string buffer;
    char* out = nullptr;
    char* end = nullptr;
    int indent;
    int depth = 0;
};

} // namespace

std::string Json::dump(int indent) const {
    JsonWriter writer(indent);
    writer.write(*this);
    return std::move(writer).finish();
}

} // namespace ZuEngine
