/*
 * Builds, searches and converts content nodes. Lists and maps both keep their values in
 * `children`; a map's entries also carry their key, and lookup scans them in written order.
 * Readers check the kind through `expect` or by hand, convert the text anew on each call, and
 * report a mismatch through `fail`, which throws with the node's own location. A null node passes
 * as an empty list or map, which lets optional parts of a document be read without a test first.
 */
#include "engine/content/content_node.h"
#include "engine/content/content_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/core.h>
#include <numeric>

namespace Engine {
namespace {

const char* kindName(ContentNode::Kind kind) {
    // Indexed by the value of Kind, so the order must match that enumeration.
    constexpr const char* names[] = {"nothing", "a single value", "a list", "a map"};
    return names[static_cast<int>(kind)];
}

template <class Number>
Number parseNumber(const ContentNode& node, const char* wanted) {
    std::string_view text = node.asString();
    // from_chars accepts a minus but no plus, so a leading plus is dropped here: +5 reads as 5.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so 5x fails although 5 was parsed. The last test refuses
    // nan, which from_chars accepts for floating-point types.
    if (error != std::errc() || end != text.data() + text.size() || std::isnan(static_cast<double>(value)))
        node.fail(fmt::format("expected {}, not '{}'", wanted, node.asString()));
    return value;
}

// Counts the insertions, removals and replacements that turn one text into the other, keeping a
// single row of the usual table: cat to cut gives 1.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (const char letter : a) {
        // `diagonal` holds the previous row's value one column to the left, which the update of
        // the row would otherwise overwrite. The first column grows by one for each letter of `a`.
        std::size_t diagonal = row[0]++;
        for (std::size_t i = 1; i < row.size(); ++i) {
            const std::size_t replaced = diagonal + (letter != b[i - 1]);
            diagonal = std::exchange(row[i], std::min({replaced, row[i] + 1, row[i - 1] + 1}));
        }
    }
    return row.back();
}

} // namespace

SourceLocation SourceLocation::in(std::string file, int line) {
    return {std::make_shared<const std::string>(std::move(file)), line};
}

std::string SourceLocation::toString() const {
    const std::string name = file ? *file : "content";
    return line > 0 ? fmt::format("{}:{}", name, line) : name;
}

ContentError::ContentError(const std::string& reason) : Exception(reason) {}

ContentError::ContentError(const SourceLocation& where, const std::string& reason)
    : Exception(where.toString() + ": " + reason) {}

ContentNode ContentNode::null(SourceLocation where) {
    return {Kind::Null, std::move(where)};
}

ContentNode ContentNode::scalar(std::string text, SourceLocation where) {
    ContentNode node(Kind::Scalar, std::move(where));
    node.text = std::move(text);
    return node;
}

ContentNode ContentNode::number(double value, SourceLocation where) {
    // Formatted as the shortest text that reads back as the same double, so 0.1 stays 0.1.
    return scalar(fmt::format("{}", value), std::move(where));
}

ContentNode ContentNode::list(SourceLocation where) {
    return {Kind::List, std::move(where)};
}

ContentNode ContentNode::map(SourceLocation where) {
    return {Kind::Map, std::move(where)};
}

void ContentNode::expect(Kind wanted) const {
    // Null is let through when a list or map is wanted, but never when a scalar is.
    if (kind_ != wanted && (wanted == Kind::Scalar || !isNull())) {
        fail(fmt::format("expected {}{}, not {}", kindName(wanted), key_.empty() ? "" : " for '" + key_ + "'",
                         isScalar() ? "'" + text + "'" : kindName(kind_)));
    }
}

const std::string& ContentNode::asString() const {
    expect(Kind::Scalar);
    return text;
}

bool ContentNode::asBool() const {
    // asString runs first and throws for anything but a scalar, so `text` can be used directly
    // afterwards.
    if (asString() != "true" && text != "false")
        fail(fmt::format("expected true or false, not '{}'", text));
    return text == "true";
}

int ContentNode::asInt() const {
    return parseNumber<int>(*this, "a 32-bit whole number");
}

std::int64_t ContentNode::asInt64() const {
    return parseNumber<std::int64_t>(*this, "a whole number");
}

float ContentNode::asFloat() const {
    return parseNumber<float>(*this, "a number");
}

double ContentNode::asDouble() const {
    return parseNumber<double>(*this, "a number");
}

Vec2 ContentNode::asVec2() const {
    float values[2];
    readFloats(values);
    return {values[0], values[1]};
}

Color ContentNode::asColor() const {
    const std::optional<Color> color = Color::parse(asString());
    if (!color)
        fail(fmt::format("expected a hexadecimal colour, not '{}'", text));
    return *color;
}

void ContentNode::readFloats(std::span<float> values) const {
    // One number fills every place. Null is refused here, unlike in `items`, because isList is
    // false for it.
    if (isScalar())
        return std::fill(values.begin(), values.end(), asFloat());
    if (!isList() || children.size() != values.size())
        fail(fmt::format("expected a list of {} numbers", values.size()));
    std::transform(children.begin(), children.end(), values.begin(), [](const auto& item) { return item.asFloat(); });
}

const std::vector<ContentNode>& ContentNode::items() const {
    expect(Kind::List);
    return children;
}

const std::vector<ContentNode>& ContentNode::entries() const {
    expect(Kind::Map);
    return children;
}

std::vector<ContentNode>& ContentNode::items() {
    expect(Kind::List);
    return children;
}

std::vector<ContentNode>& ContentNode::entries() {
    expect(Kind::Map);
    return children;
}

const ContentNode* ContentNode::find(std::string_view key) const {
    for (const ContentNode& entry : entries()) {
        if (entry.key_ == key)
            return &entry;
    }
    return nullptr;
}

ContentNode* ContentNode::find(std::string_view key) {
    // The cast only takes away the const that as_const added for the call.
    return const_cast<ContentNode*>(std::as_const(*this).find(key));
}

const ContentNode& ContentNode::at(std::string_view key) const {
    const ContentNode* entry = find(key);
    if (!entry)
        fail(fmt::format("'{}' is missing", key));
    return *entry;
}

const ContentNode& ContentNode::operator[](std::string_view key) const {
    // One shared null node stands for every absent entry. As null counts as an empty map, lookups
    // can be chained: node["a"]["b"] gives null when "a" is missing.
    static const ContentNode nothing;
    const ContentNode* entry = find(key);
    return entry ? *entry : nothing;
}

void ContentNode::allowKeys(std::initializer_list<std::string_view> keys) const {
    for (const ContentNode& entry : entries()) {
        if (std::find(keys.begin(), keys.end(), entry.key_) == keys.end())
            entry.fail(fmt::format("unknown key '{}'{}", entry.key_, suggestion(entry.key_, keys)));
    }
}

// Turns a null node into a list. The item loses any key it had in a map. The returned reference
// holds only until `children` next grows or changes.
ContentNode& ContentNode::add(ContentNode item) {
    expect(Kind::List);
    kind_ = Kind::List;
    item.key_.clear();
    return children.emplace_back(std::move(item));
}

ContentNode& ContentNode::set(std::string key, ContentNode value) {
    // The search comes first because it also checks the kind: a scalar or list throws before
    // anything is changed. An existing entry is replaced in its place, so the written order stays.
    ContentNode* existing = find(key);
    kind_ = Kind::Map;
    value.key_ = std::move(key);
    return existing ? *existing = std::move(value) : children.emplace_back(std::move(value));
}

bool ContentNode::remove(std::string_view key) {
    const std::string wanted(key); // `key` may point into an entry
    return std::erase_if(entries(), [&](const ContentNode& entry) { return entry.key_ == wanted; }) > 0;
}

void ContentNode::fail(const std::string& reason) const {
    throw ContentError(location_, reason);
}

std::string suggestion(std::string_view name, std::span<const std::string_view> candidates) {
    std::string_view best;
    // The limit grows with the name: for six letters it is 6 / 3 + 2 = 4, so up to three edits
    // count as close. The comparison is strict, so the first of equally near candidates wins.
    std::size_t bestDistance = name.size() / 3 + 2;
    for (const std::string_view candidate : candidates) {
        if (const std::size_t distance = editDistance(name, candidate); distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best.empty() ? "" : fmt::format(" (did you mean '{}'?)", best);
}

} // namespace Engine
