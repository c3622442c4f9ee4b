#include "core/json/json.h"

#include "core/containers/container_errors.h"
#include "core/numbers/big_int.h"
#include "core/numbers/math.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/throw_error.h"

#include <algorithm>
#include <bit>
#include <fmt/core.h>

// Keys are short: hashing them inline spares a call for each.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace ZuEngine {
namespace {

/// Up to this many members, comparing keys one by one is quicker than hashing.
constexpr std::size_t largestUnindexedObject = 12;

std::size_t hashKey(std::string_view key) {
    return XXH3_64bits(key.data(), key.size());
}

[[noreturn]] void throwWrongKind(Json::Kind found, std::string_view expected) {
    constexpr std::string_view names[] = {"null",   "a boolean", "an integer", "a number",
                                          "a text", "an array",  "an object"};
    throwError<FormatException>(fmt::format("Expected {} in JSON, found {}", expected, names[static_cast<int>(found)]));
}

template <class T, class Variant>
auto& exactly(Variant& value, std::string_view expected) {
    auto* held = std::get_if<T>(&value);
    if (!held) {
        throwWrongKind(static_cast<Json::Kind>(value.index()), expected);
    }
    return *held;
}

} // namespace

JsonObject::JsonObject() = default;

JsonObject::JsonObject(std::initializer_list<JsonMember> initial) {
    members.reserve(initial.size());
    for (const auto& [key, value] : initial) {
        set(key, value);
    }
}

JsonObject::JsonObject(std::vector<JsonMember> initial) : members(std::move(initial)) {
    bool repeated = false;
    if (members.size() <= largestUnindexedObject) {
        for (std::size_t position = 1; position < members.size() && !repeated; ++position) {
            const std::string_view key = members[position].key;
            repeated = std::any_of(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(position),
                                   [&](const JsonMember& earlier) { return earlier.key == key; });
        }
    } else {
        index.resize(std::bit_ceil(members.size() * 3));
        for (std::size_t position = 0; position < members.size() && !repeated; ++position) {
            repeated = !indexMember(position);
        }
    }
    if (repeated) {
        // Rare enough to add the members again one by one, each replacing an earlier one of its key.
        std::vector<JsonMember> added = std::exchange(members, {});
        index.clear();
        for (JsonMember& member : added) {
            (*this)[member.key] = std::move(member.value);
        }
    }
}

std::size_t JsonObject::size() const {
    return members.size();
}
bool JsonObject::empty() const {
    return members.empty();
}
const JsonMember* JsonObject::begin() const {
    return members.data();
}
const JsonMember* JsonObject::end() const {
    return members.data() + members.size();
}

Json* JsonObject::find(std::string_view key) {
    return const_cast<Json*>(std::as_const(*this).find(key));
}

const Json* JsonObject::find(std::string_view key) const {
    if (index.empty()) {
        const auto found = std::ranges::find(members, key, &JsonMember::key);
        return found == members.end() ? nullptr : &found->value;
    }
    const std::size_t mask = index.size() - 1;
    for (std::size_t bucket = hashKey(key) & mask; index[bucket] != 0; bucket = (bucket + 1) & mask) {
        if (const JsonMember& member = members[index[bucket] - 1]; member.key == key) {
            return &member.value;
        }
    }
    return nullptr;
}

Json& JsonObject::operator[](std::string_view key) {
    if (index.empty()) {
        if (Json* present = find(key)) {
            return *present;
        }
        members.push_back({std::string(key), {}});
        rebuildIndex();
        return members.back().value;
    }
    // The key is hashed once, for looking it up and for indexing it.
    const std::size_t mask = index.size() - 1;
    std::size_t bucket = hashKey(key) & mask;
    for (; index[bucket] != 0; bucket = (bucket + 1) & mask) {
        if (JsonMember& member = members[index[bucket] - 1]; member.key == key) {
            return member.value;
        }
    }
    members.push_back({std::string(key), {}});
    if (members.size() * 2 > index.size()) {
        rebuildIndex();
    } else {
        index[bucket] = static_cast<std::uint32_t>(members.size());
    }
    return members.back().value;
}

Json& JsonObject::set(std::string_view key, Json value) {
    return (*this)[key] = std::move(value);
}

bool JsonObject::erase(std::string_view key) {
    const auto found = std::ranges::find(members, key, &JsonMember::key);
    if (found == members.end()) {
        return false;
    }
    members.erase(found);
    rebuildIndex();
    return true;
}

bool JsonObject::operator==(const JsonObject& other) const {
    return size() == other.size() && std::ranges::all_of(members, [&](const JsonMember& member) {
               const Json* counterpart = other.find(member.key);
               return counterpart && *counterpart == member.value;
           });
}

bool JsonObject::indexMember(std::size_t position) {
    const std::string_view key = members[position].key;
    const std::size_t mask = index.size() - 1;
    std::size_t bucket = hashKey(key) & mask;
    for (; index[bucket] != 0; bucket = (bucket + 1) & mask) {
        if (members[index[bucket] - 1].key == key) {
            return false;
        }
    }
    index[bucket] = static_cast<std::uint32_t>(position + 1);
    return true;
}

void JsonObject::rebuildIndex() {
    index.clear();
    if (members.size() <= largestUnindexedObject) {
        return;
    }
    index.resize(std::bit_ceil(members.size() * 3));
    for (std::size_t position = 0; position < members.size(); ++position) {
        indexMember(position);
    }
}

void Json::Integer::FreeLarge::operator()(BigInt* number) const {
    delete number;
}

Json::Integer::Large Json::Integer::largeOf(std::uint64_t number) {
    return Large(new BigInt(number));
}

Json::Integer::Integer(BigInt number) {
    if (const auto fits = number.tryToInt64()) {
        small = *fits;
    } else {
        large = Large(new BigInt(std::move(number)));
    }
}

Json::Integer::Integer(const Integer& other)
    : small(other.small), large(other.large ? Large(new BigInt(*other.large)) : nullptr) {}

Json::Integer& Json::Integer::operator=(const Integer& other) {
    if (this != &other) {
        *this = Integer(other);
    }
    return *this;
}

BigInt Json::Integer::toBigInt() const {
    return large ? *large : BigInt(small);
}

bool Json::Integer::operator==(const Integer& other) const {
    return large || other.large ? toBigInt() == other.toBigInt() : small == other.small;
}

Json::Json() = default;
Json::Json(std::nullptr_t) {}
Json::Json(BigInt value) : value(Integer(std::move(value))) {}
Json::Json(Integer value) : value(std::move(value)) {}
Json::Json(double value) : value(value) {}
Json::Json(float value) : value(std::isfinite(value) ? parseDouble(fmt::format("{}", value)) : value) {}
Json::Json(std::string value) : value(std::move(value)) {}
Json::Json(std::string_view value) : value(std::string(value)) {}
Json::Json(const char* value) : value(std::string(value)) {}
Json::Json(JsonArray value) : value(std::move(value)) {}
Json::Json(JsonObject value) : value(std::move(value)) {}
Json::Json(const Json& other) = default;

Json& Json::operator=(Json other) noexcept {
    value = std::move(other.value);
    return *this;
}

Json Json::array(std::initializer_list<Json> elements) {
    return JsonArray(elements);
}
Json Json::object() {
    return JsonObject();
}
Json Json::object(std::initializer_list<JsonMember> members) {
    return JsonObject(members);
}

bool Json::asBool() const {
    switch (kind()) {
    case Kind::Integer:
    case Kind::Real: return asDouble() != 0;
    case Kind::String: return parseBool(asString());
    default: return exactly<bool>(value, "a boolean");
    }
}

int Json::asInt() const {
    return asBigInt().toInt();
}
std::int64_t Json::asLong() const {
    return asBigInt().toInt64();
}

BigInt Json::asBigInt() const {
    switch (kind()) {
    case Kind::Boolean: return asBool() ? 1 : 0;
    case Kind::Real: return BigInt::fromDouble(roundHalfEven(asDouble()));
    case Kind::String: return BigInt::parse(asString());
    default: return exactly<Integer>(value, "an integer").toBigInt();
    }
}

float Json::asFloat() const {
    return static_cast<float>(asDouble());
}

double Json::asDouble() const {
    switch (kind()) {
    case Kind::Boolean:
    case Kind::Integer: return asBigInt().toDouble();
    case Kind::String: return parseDouble(asString());
    default: return exactly<double>(value, "a number");
    }
}

std::string Json::asText() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Boolean: return toText(asBool());
    case Kind::Integer: return asBigInt().toString();
    case Kind::Real: return toText(asDouble());
    default: return asString();
    }
}

const std::string& Json::asString() const {
    return exactly<std::string>(value, "a text");
}
const JsonArray& Json::asArray() const {
    return exactly<JsonArray>(value, "an array");
}
JsonArray& Json::asArray() {
    return exactly<JsonArray>(value, "an array");
}
const JsonObject& Json::asObject() const {
    return exactly<JsonObject>(value, "an object");
}
JsonObject& Json::asObject() {
    return exactly<JsonObject>(value, "an object");
}

std::size_t Json::size() const {
    return isArray() ? asArray().size() : isObject() ? asObject().size() : 0;
}

Json* Json::find(std::string_view key) {
    return isObject() ? asObject().find(key) : nullptr;
}
const Json* Json::find(std::string_view key) const {
    return isObject() ? asObject().find(key) : nullptr;
}

const Json& Json::at(std::string_view key) const {
    const Json* member = asObject().find(key);
    if (!member) {
        ContainerErrors::keyNotFound(key);
    }
    return *member;
}

const Json& Json::at(std::size_t index) const {
    return asArray()[ContainerErrors::checkedIndex(static_cast<std::ptrdiff_t>(index), asArray().size())];
}

Json& Json::at(std::size_t index) {
    return const_cast<Json&>(std::as_const(*this).at(index));
}

Json& Json::operator[](std::string_view key) {
    if (isNull()) {
        value = JsonObject();
    }
    return asObject()[key];
}

Json& Json::set(std::string_view key, Json member) {
    return (*this)[key] = std::move(member);
}

bool Json::erase(std::string_view key) {
    return isObject() && asObject().erase(key);
}

Json& Json::push(Json element) {
    if (isNull()) {
        value = JsonArray();
    }
    return asArray().emplace_back(std::move(element));
}

const Json* Json::presentMember(std::string_view key) const {
    const Json* member = find(key);
    return member && !member->isNull() ? member : nullptr;
}

bool Json::getBoolean(std::string_view key, bool defaultValue) const {
    const Json* member = presentMember(key);
    return member ? member->asBool() : defaultValue;
}

int Json::getInt(std::string_view key, int defaultValue) const {
    const Json* member = presentMember(key);
    return member ? member->asInt() : defaultValue;
}

std::int64_t Json::getLong(std::string_view key, std::int64_t defaultValue) const {
    const Json* member = presentMember(key);
    return member ? member->asLong() : defaultValue;
}

BigInt Json::getBigInt(std::string_view key) const {
    return getBigInt(key, BigInt());
}

BigInt Json::getBigInt(std::string_view key, const BigInt& defaultValue) const {
    const Json* member = presentMember(key);
    return member ? member->asBigInt() : defaultValue;
}

float Json::getFloat(std::string_view key, float defaultValue) const {
    const Json* member = presentMember(key);
    return member ? member->asFloat() : defaultValue;
}

double Json::getDouble(std::string_view key, double defaultValue) const {
    const Json* member = presentMember(key);
    return member ? member->asDouble() : defaultValue;
}

std::string Json::getString(std::string_view key, std::string_view defaultValue) const {
    const Json* member = presentMember(key);
    return member ? member->asText() : std::string(defaultValue);
}

const JsonObject* Json::getMap(std::string_view key) const {
    const Json* member = find(key);
    return member ? &member->asObject() : nullptr;
}

const JsonArray* Json::getList(std::string_view key) const {
    const Json* member = find(key);
    return member ? &member->asArray() : nullptr;
}

bool Json::operator==(const Json& other) const {
    return value == other.value;
}

} // namespace ZuEngine
