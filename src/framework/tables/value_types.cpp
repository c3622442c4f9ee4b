/*
 * Converts plain value types between table-file bytes, document nodes and memory. `read` and
 * `write` mirror each other field by field, with no names or tags in the bytes, so an order
 * changed in one must change in the other. `readNode` takes the same value from a document, and
 * `node.fail` reports text that does not parse or parts that do not match. Absent texts and null
 * nodes become empty strings where `readText` and `textOf` are used, while an optional text keeps
 * absence apart.
 */
#include "framework/tables/value_types.h"

#include "core/containers/ordered_map.h"
#include "core/numbers/big_int.h"
#include "core/text/parse.h"
#include "framework/tables/whole_number.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

using Engine::ContentNode;

/// What follows the ticks of a time: its offset from UTC, which does not move the instant, and padding.
constexpr std::size_t timeTrailerSize = 8;
// Keeps the low 62 bits of the stored number; the two above them are not part of the tick count.
constexpr std::uint64_t tickBits = (std::uint64_t{1} << 62) - 1;

std::string readText(TableReader& reader) {
    return reader.readString().value_or(std::string());
}

std::string textOf(const ContentNode& node) {
    return node.isNull() ? std::string() : node.asString();
}

/// The two parts of `[first, second]`, or of a map with exactly these keys.
std::pair<const ContentNode&, const ContentNode&> partsOf(const ContentNode& node, std::string_view first,
                                                          std::string_view second) {
    if (node.isMap()) {
        node.allowKeys({first, second});
        return {node[first], node[second]};
    }
    if (!node.isList() || node.items().size() != 2) {
        node.fail(fmt::format("expected [{}, {}]", first, second));
    }
    // The pair refers to nodes inside `node`, which must stay alive while the parts are used.
    return {node.items()[0], node.items()[1]};
}

} // namespace

// Tries the names first, then, for a document that is not authored, a plain number. That number is
// not checked against the names, so "7" gives 7 even where no enumerator has that value. An
// authored "7" that matches no name fails, with a suggestion drawn from the names.
std::int64_t readEnumerator(const ContentNode& node, EnumTable names, const DocumentRules& rules) {
    const std::string& text = node.asString();
    if (const auto value = EnumTables::findName(names, text, !rules.isAuthored)) {
        return *value;
    }
    if (const auto number = tryParseInt(text); number && !rules.isAuthored) {
        return *number;
    }
    std::vector<std::string_view> candidates;
    for (const EnumEntry& entry : names) {
        candidates.push_back(entry.name);
    }
    node.fail(fmt::format("unknown value '{}'{}", text, Engine::suggestion(text, candidates)));
}

void Codec<bool>::read(TableReader& reader, bool& value) {
    // Any nonzero byte counts as true, though `write` puts down just 0 or 1.
    value = reader.read<std::uint8_t>() != 0;
}

void Codec<bool>::write(TableWriter& writer, const bool& value) {
    writer.write<std::uint8_t>(value);
}

void Codec<bool>::readNode(const ContentNode& node, bool& value, const DocumentRules&) {
    value = node.asBool();
}

void Codec<std::string>::read(TableReader& reader, std::string& value) {
    value = readText(reader);
}

void Codec<std::string>::write(TableWriter& writer, const std::string& value) {
    writer.writeString(value);
}

void Codec<std::string>::readNode(const ContentNode& node, std::string& value, const DocumentRules&) {
    value = textOf(node);
}

// Relies on the absent marker in the text header itself, not on the flag and padding of other
// optional values, so an empty text and no text stay apart.
void Codec<std::optional<std::string>>::read(TableReader& reader, std::optional<std::string>& value) {
    value = reader.readString();
}

void Codec<std::optional<std::string>>::write(TableWriter& writer, const std::optional<std::string>& value) {
    value ? writer.writeString(*value) : writer.writeAbsent();
}

void Codec<std::optional<std::string>>::readNode(const ContentNode& node, std::optional<std::string>& value,
                                                 const DocumentRules&) {
    value = node.asString();
}

void Codec<BigInt>::read(TableReader& reader, BigInt& value) {
    value = reader.readBigInt();
}

void Codec<BigInt>::write(TableWriter& writer, const BigInt& value) {
    writer.writeBigInt(value);
}

void Codec<BigInt>::readNode(const ContentNode& node, BigInt& value, const DocumentRules&) {
    std::optional<BigInt> number = BigInt::tryParse(node.asString());
    // The second parser runs only when the first finds no number, and the text is refused only
    // when both fail.
    if (!number && !(number = tryParseWholeNumber(node.asString()))) {
        node.fail(fmt::format("expected a whole number such as 1500 or 15e2, not '{}'", node.asString()));
    }
    value = *number;
}

void Codec<DateTime>::read(TableReader& reader, DateTime& value) {
    // Read as unsigned so that the mask works on the raw bits: a stored 2^62 + 5 gives 5 ticks.
    value = DateTime::fromTicks(static_cast<std::int64_t>(reader.read<std::uint64_t>() & tickBits));
    reader.skip(timeTrailerSize);
}

void Codec<DateTime>::write(TableWriter& writer, const DateTime& value) {
    writer.write(value.ticks());
    // Completes the 16 bytes that `read` consumes. `read` skips the offset without keeping it, so
    // a time that is read and written again loses it.
    writer.pad(timeTrailerSize);
}

void Codec<DateTime>::readNode(const ContentNode& node, DateTime& value, const DocumentRules&) {
    const std::optional<DateTime> time = DateTime::tryParse(node.asString());
    if (!time) {
        node.fail(fmt::format("expected a time such as 2027-01-31 18:00, not '{}'", node.asString()));
    }
    value = *time;
}

void Codec<glm::vec2>::read(TableReader& reader, glm::vec2& value) {
    value.x = reader.read<float>();
    value.y = reader.read<float>();
}

void Codec<glm::vec2>::write(TableWriter& writer, const glm::vec2& value) {
    writer.write(value.x);
    writer.write(value.y);
}

void Codec<glm::vec2>::readNode(const ContentNode& node, glm::vec2& value, const DocumentRules&) {
    // Takes [1.5, 2] as well as a map with the keys x and y.
    const auto [x, y] = partsOf(node, "x", "y");
    value = {x.asFloat(), y.asFloat()};
}

void Codec<glm::ivec2>::read(TableReader& reader, glm::ivec2& value) {
    // Four raw bytes for each coordinate, unlike the variable-length numbers of `IntPair`.
    value.x = reader.read<std::int32_t>();
    value.y = reader.read<std::int32_t>();
}

void Codec<glm::ivec2>::write(TableWriter& writer, const glm::ivec2& value) {
    writer.write(value.x);
    writer.write(value.y);
}

void Codec<glm::ivec2>::readNode(const ContentNode& node, glm::ivec2& value, const DocumentRules&) {
    const auto [x, y] = partsOf(node, "x", "y");
    value = {x.asInt(), y.asInt()};
}

void Codec<LocalizationKey>::read(TableReader& reader, LocalizationKey& value) {
    // An absent key becomes an empty one, and is then written back as an empty text, not as an
    // absent one.
    value.key = readText(reader);
}

void Codec<LocalizationKey>::write(TableWriter& writer, const LocalizationKey& value) {
    writer.writeString(value.key);
}

void Codec<LocalizationKey>::readNode(const ContentNode& node, LocalizationKey& value, const DocumentRules&) {
    value.key = textOf(node);
}

void Codec<LocalizationImageUrl>::read(TableReader& reader, LocalizationImageUrl& value) {
    value.key = readText(reader);
}

void Codec<LocalizationImageUrl>::write(TableWriter& writer, const LocalizationImageUrl& value) {
    writer.writeString(value.key);
}

void Codec<LocalizationImageUrl>::readNode(const ContentNode& node, LocalizationImageUrl& value, const DocumentRules&) {
    value.key = textOf(node);
}

void Codec<StringPair>::read(TableReader& reader, StringPair& pair) {
    pair.key = readText(reader);
    pair.value = readText(reader);
}

void Codec<StringPair>::write(TableWriter& writer, const StringPair& pair) {
    writer.writeString(pair.key);
    writer.writeString(pair.value);
}

void Codec<StringPair>::readNode(const ContentNode& node, StringPair& pair, const DocumentRules&) {
    // A lone scalar is a key without a value: gold gives {"gold", ""}.
    if (node.isScalar()) {
        pair = {node.asString(), ""};
        return;
    }
    const auto [key, value] = partsOf(node, "key", "value");
    pair = {textOf(key), textOf(value)};
}

void Codec<StringIntPair>::read(TableReader& reader, StringIntPair& pair) {
    pair.key = readText(reader);
    pair.value = reader.readVarInt();
}

void Codec<StringIntPair>::write(TableWriter& writer, const StringIntPair& pair) {
    writer.writeString(pair.key);
    writer.writeVarInt(pair.value);
}

void Codec<StringIntPair>::readNode(const ContentNode& node, StringIntPair& pair, const DocumentRules&) {
    // A lone key has no short form here, since the number must be given too.
    const auto [key, value] = partsOf(node, "key", "value");
    pair = {textOf(key), value.asInt()};
}

void Codec<IntPair>::read(TableReader& reader, IntPair& pair) {
    pair.value1 = reader.readVarInt();
    pair.value2 = reader.readVarInt();
}

void Codec<IntPair>::write(TableWriter& writer, const IntPair& pair) {
    // The numbers have no fixed width: {5, 200} takes one byte, then three.
    writer.writeVarInt(pair.value1);
    writer.writeVarInt(pair.value2);
}

void Codec<IntPair>::readNode(const ContentNode& node, IntPair& pair, const DocumentRules&) {
    const auto [first, second] = partsOf(node, "value1", "value2");
    pair = {first.asInt(), second.asInt()};
}

void Codec<PropertyBlock>::read(TableReader& reader, PropertyBlock& block) {
    // An absent block counts as one with no entries. Nothing is cleared here, so entries are added
    // to what `block` already holds.
    for (std::size_t left = reader.readCount().value_or(0); left > 0; --left) {
        // The key needs a statement of its own: it comes first in the file, and C++ does not fix
        // the order in which the arguments of one call are evaluated.
        const std::string key = readText(reader);
        block.add(key, readText(reader));
    }
}

void Codec<PropertyBlock>::write(TableWriter& writer, const PropertyBlock& block) {
    // The count must come first, as nothing after the last entry tells `read` where to stop.
    writer.writeCount(block.size());
    for (const auto& [key, value] : block.entries()) {
        writer.writeString(key);
        writer.writeString(value);
    }
}

void Codec<PropertyBlock>::readNode(const ContentNode& node, PropertyBlock& block, const DocumentRules&) {
    block.clear();
    for (const ContentNode& entry : node.entries()) {
        // A null entry keeps its key and gets an empty value.
        block.set(entry.key(), textOf(entry));
    }
}

} // namespace ZuGameEngine
