#include "core/errors.h"
#include "core/json/json.h"
#include "core/text/strings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <iterator>

namespace ZuEngine {
namespace {

class JsonWriter {
public:
    explicit JsonWriter(int indent) : indent(indent) {}

    std::string text;

    void write(const Json& value) {
        switch (value.kind()) {
        case Json::Kind::Null: text += "null"; break;
        case Json::Kind::Boolean: text += value.asBool() ? "true" : "false"; break;
        case Json::Kind::Integer: writeInteger(value.asBigInt()); break;
        case Json::Kind::Real: writeReal(value); break;
        case Json::Kind::String: writeString(value.asString()); break;
        case Json::Kind::Array: writeContainer('[', value.asArray(), ']'); break;
        case Json::Kind::Object: writeContainer('{', value.asObject(), '}'); break;
        }
    }

private:
    void write(const JsonMember& member) {
        writeString(member.key);
        text += indent > 0 ? ": " : ":";
        write(member.value);
    }

    template <class Container>
    void writeContainer(char opening, const Container& items, char closing) {
        if (++depth > Json::maxDepth) {
            throw FormatException("JSON is nested too deeply to be read back");
        }
        text += opening;
        bool first = true;
        for (const auto& item : items) {
            if (!std::exchange(first, false)) {
                text += ',';
            }
            breakLine();
            write(item);
        }
        --depth;
        if (!items.empty()) {
            breakLine();
        }
        text += closing;
    }

    void breakLine() {
        if (indent > 0) {
            text += '\n';
            text.append(static_cast<std::size_t>(depth) * static_cast<std::size_t>(indent), ' ');
        }
    }

    void writeInteger(const BigInt& number) {
        if (const auto small = number.tryToInt64()) {
            std::array<char, 24> digits;
            text.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), *small).ptr);
        } else {
            text += number.toString();
        }
    }

    void writeReal(const Json& number) {
        if (!std::isfinite(number.asDouble())) {
            writeString(number.asText());
            return;
        }
        fmt::memory_buffer digits;
        fmt::format_to(std::back_inserter(digits), "{}", number.asDouble());
        const std::string_view written(digits.data(), digits.size());
        text += written;
        if (written.find_first_of(".e") == std::string_view::npos) {
            text += ".0";
        }
    }

    void writeString(std::string_view string) {
        text += '"';
        for (std::size_t position = 0; position < string.size();) {
            // Runs of printable ASCII are copied as they are; anything else goes one character at a time.
            const std::size_t start = position;
            while (position < string.size() && isPlain(string[position])) {
                ++position;
            }
            text.append(string.data() + start, position - start);
            if (position < string.size()) {
                const auto byte = static_cast<unsigned char>(string[position]);
                if (byte < 0x80) {
                    ++position;
                    writeCharacter(byte);
                } else {
                    writeCharacter(Utf8::next(string, position));
                }
            }
        }
        text += '"';
    }

    static bool isPlain(char character) { return plainBytes[static_cast<unsigned char>(character)]; }

    static constexpr auto plainBytes = [] {
        std::array<bool, 256> plain{};
        for (int byte = ' '; byte < 0x80; ++byte) {
            plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
        }
        return plain;
    }();

    void writeCharacter(char32_t character) {
        switch (character) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            if (character < ' ') {
                text += fmt::format("\\u{:04x}", static_cast<unsigned>(character));
            } else {
                Utf8::append(text, character);
            }
        }
    }

    int indent;
    int depth = 0;
};

} // namespace

std::string Json::dump(int indent) const {
    JsonWriter writer(indent);
    writer.text.reserve(4096);
    writer.write(*this);
    return std::move(writer.text);
}

} // namespace ZuEngine
