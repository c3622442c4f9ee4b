#pragma once

#include "engine/math/color.h"
#include "engine/math/vector.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A place in the content sources.
struct SourceLocation {
    std::shared_ptr<const std::string> file;
    int line = 0; ///< From 1; 0 stands for the whole file.

    static SourceLocation in(std::string file, int line = 0);
    /// "file:line".
    std::string toString() const;
};

/// A value of a content document: nothing, a scalar, a list, or a map in written order. Every node knows the source
/// line it came from, also after compiling. A scalar is kept as written, and only its reader gives it a type; a reader
/// that finds something else than it needs throws a `ContentError` for that line.
class ContentNode {
public:
    enum class Kind : std::uint8_t { Null, Scalar, List, Map };

    ContentNode() = default;
    static ContentNode null(SourceLocation where);
    static ContentNode scalar(std::string text, SourceLocation where = {});
    static ContentNode number(double value, SourceLocation where = {});
    static ContentNode list(SourceLocation where = {});
    static ContentNode map(SourceLocation where = {});

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isScalar() const { return kind_ == Kind::Scalar; }
    bool isList() const { return kind_ == Kind::List; }
    bool isMap() const { return kind_ == Kind::Map; }
    const SourceLocation& location() const { return location_; }
    /// The key this node has in its map.
    const std::string& key() const { return key_; }

    const std::string& asString() const;
    bool asBool() const;
    int asInt() const;
    std::int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    /// `[x, y]`, or one number for both.
    Vec2 asVec2() const;
    /// In hexadecimal; see `Color::parse`.
    Color asColor() const;
    /// A list of exactly that many numbers, or one number for all of them.
    void readFloats(std::span<float> values) const;

    /// The items of a list. Null counts as an empty list.
    const std::vector<ContentNode>& items() const;
    /// The entries of a map, each with its `key()`. Null counts as an empty map.
    const std::vector<ContentNode>& entries() const;
    std::vector<ContentNode>& items();
    std::vector<ContentNode>& entries();
    /// Null when the map has no such key.
    const ContentNode* find(std::string_view key) const;
    ContentNode* find(std::string_view key);
    /// An entry that must be there.
    const ContentNode& at(std::string_view key) const;
    /// An entry, or a null node when there is none.
    const ContentNode& operator[](std::string_view key) const;
    /// Refuses a map with any other key.
    void allowKeys(std::initializer_list<std::string_view> keys) const;

    /// Appends to a list, or sets an entry of a map. A null node becomes the list or map.
    ContentNode& add(ContentNode item);
    ContentNode& set(std::string key, ContentNode value);
    bool remove(std::string_view key);

    [[noreturn]] void fail(const std::string& reason) const;

    /// The compiled form, which carries a checksum. `decode` throws a `ContentError` naming `name` for damaged bytes.
    std::string encode() const;
    static ContentNode decode(std::string_view bytes, const std::string& name);

private:
    ContentNode(Kind kind, SourceLocation where) : kind_(kind), location_(std::move(where)) {}
    void expect(Kind wanted) const;

    Kind kind_ = Kind::Null;
    SourceLocation location_;
    std::string key_;
    std::string text;
    std::vector<ContentNode> children;
};

/// " (did you mean 'x'?)" when one of the candidates is close to `name`, else nothing. For error messages.
std::string suggestion(std::string_view name, std::span<const std::string_view> candidates);

} // namespace Engine
