#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ZuEngine {

class BigInt;
class Json;
struct JsonMember;

using JsonArray = std::vector<Json>;

/// The members of a JSON object, in the order they were added: `for (const auto& [key, value] : object)`.
/// As in a vector, adding or erasing a member invalidates references to the others.
class JsonObject {
public:
    JsonObject();
    JsonObject(std::initializer_list<JsonMember> members);
    /// Takes the members in their order; a repeated key replaces the earlier value in its place, as `set` does.
    explicit JsonObject(std::vector<JsonMember> members);

    std::size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    /// The member's value, or null.
    Json* find(std::string_view key);
    const Json* find(std::string_view key) const;
    /// Appends a null member first when the key is absent.
    Json& operator[](std::string_view key);
    /// Replaces the member in its place, or appends it.
    Json& set(std::string_view key, Json value);
    bool erase(std::string_view key);

    const JsonMember* begin() const;
    const JsonMember* end() const;

    /// Equal members, in any order.
    bool operator==(const JsonObject& other) const;

private:
    /// Whether the member was indexed: false when its key is already in the index.
    bool indexMember(std::size_t position);
    void rebuildIndex();

    std::vector<JsonMember> members;
    std::vector<std::uint32_t> index; // an open hash table of positions + 1; empty while the object is small
};

/// A JSON value that keeps the order of members and integers of any length. A copy is a deep copy.
///
///     Json hero = Json::object({{"id", "knight"}, {"level", 3}, {"tags", Json::array({"melee"})}});
///     hero["level"] = hero.getInt("level") + 1;
///     std::string text = hero.dump();
///
/// Bad text, and reading a value as something it cannot be, throw FormatException; a number that does not fit
/// throws OverflowException.
class Json {
public:
    enum class Kind { Null, Boolean, Integer, Real, String, Array, Object };
    using Array = JsonArray;
    using Object = JsonObject;

    /// How deep parsed text may nest. It bounds the recursion of copying, comparing and destroying.
    static constexpr int maxDepth = 256;

    Json();
    Json(std::nullptr_t);
    template <std::same_as<bool> T>
    Json(T value) : value(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Json(T value) : Json(Integer(value)) {}
    Json(BigInt value);
    Json(double value);
    /// Holds the shortest decimal that reads back as the float, so 0.1f is written as 0.1.
    Json(float value);
    Json(std::string value);
    Json(std::string_view value);
    Json(const char* value);
    Json(JsonArray value);
    Json(JsonObject value);

    Json(const Json& other);
    Json(Json&& other) noexcept;
    /// `other` may be a part of this value.
    Json& operator=(Json other) noexcept;
    ~Json();

    static Json array(std::initializer_list<Json> elements = {});
    static Json object();
    static Json object(std::initializer_list<JsonMember> members);

    /// Reads exactly one value from UTF-8 text, which may start with a byte-order mark.
    static Json parse(std::string_view text);
    /// Likewise, but whatever follows the value is ignored.
    static Json parseFirst(std::string_view text);
    /// Text that `parse` always accepts: compact, or with `indent` spaces per level. Broken UTF-8 is written as the
    /// replacement character, and a number that is not finite as the text "NaN", "Infinity" or "-Infinity".
    std::string dump(int indent = 0) const;

    Kind kind() const { return static_cast<Kind>(value.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    /// Numbers, numeric texts and booleans convert to each other; a fraction is rounded half to even.
    bool asBool() const;
    int asInt() const;
    std::int64_t asLong() const;
    BigInt asBigInt() const;
    float asFloat() const;
    double asDouble() const;
    /// A text as it is, a number or boolean as its text, null as the empty text.
    std::string asText() const;

    /// These take only their own kind.
    const std::string& asString() const;
    const JsonArray& asArray() const;
    JsonArray& asArray();
    const JsonObject& asObject() const;
    JsonObject& asObject();

    /// The number of elements or members; 0 for any other kind.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    /// The member, or null when it is absent or this is no object.
    Json* find(std::string_view key);
    const Json* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    /// Throws KeyNotFoundException.
    const Json& at(std::string_view key) const;
    /// Throws ArgumentOutOfRangeException.
    const Json& at(std::size_t index) const;
    Json& at(std::size_t index);

    /// The member to write to, appended when absent. A null value becomes an object first.
    Json& operator[](std::string_view key);
    /// Replaces the member in its place, or appends it. A null value becomes an object first.
    Json& set(std::string_view key, Json member);
    bool erase(std::string_view key);
    /// Appends an element. A null value becomes an array first.
    Json& push(Json element);

    /// A member converted as by `asInt` and its kin, or the default when it is absent or null.
    bool getBoolean(std::string_view key, bool defaultValue = false) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    std::int64_t getLong(std::string_view key, std::int64_t defaultValue = 0) const;
    /// 0 when the member is absent.
    BigInt getBigInt(std::string_view key) const;
    BigInt getBigInt(std::string_view key, const BigInt& defaultValue) const;
    float getFloat(std::string_view key, float defaultValue = 0) const;
    double getDouble(std::string_view key, double defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Null when the member is absent; a member of another kind, a JSON null too, is an error.
    const JsonObject* getMap(std::string_view key) const;
    const JsonArray* getList(std::string_view key) const;

    bool operator==(const Json& other) const;

private:
    /// An integer held inline while it fits 64 bits, as nearly all do, and otherwise as a BigInt of its own, so that
    /// a value stays small and reading a plain number allocates nothing.
    class Integer {
    public:
        template <std::integral T>
        explicit Integer(T number) {
            static_assert(sizeof(T) <= sizeof(std::uint64_t), "wider integers are given as a BigInt");
            if (std::in_range<std::int64_t>(number)) {
                small = static_cast<std::int64_t>(number);
            } else {
                large = largeOf(static_cast<std::uint64_t>(number));
            }
        }
        explicit Integer(BigInt number);
        Integer(const Integer& other);
        Integer(Integer&& other) noexcept = default;
        Integer& operator=(const Integer& other);
        Integer& operator=(Integer&& other) noexcept = default;
        ~Integer() = default;

        BigInt toBigInt() const;
        bool operator==(const Integer& other) const;

    private:
        // Made and freed out of line, so that this header needs no more of BigInt than its name; an integer that
        // fits `small` never reaches either.
        struct FreeLarge {
            void operator()(BigInt* number) const;
        };
        using Large = std::unique_ptr<BigInt, FreeLarge>;
        static Large largeOf(std::uint64_t number);

        std::int64_t small = 0;
        Large large; // only for a value that does not fit `small`
    };

    explicit Json(Integer value);

    const Json* presentMember(std::string_view key) const;

    std::variant<std::monostate, bool, Integer, double, std::string, JsonArray, JsonObject> value;
};

struct JsonMember {
    std::string key;
    Json value;
};

// Inline, as reading and building documents move and destroy values by the thousand; defined here, where a member's
// type is complete.
inline Json::Json(Json&& other) noexcept = default;
inline Json::~Json() = default;

} // namespace ZuEngine
