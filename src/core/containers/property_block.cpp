/*
 * Stores string properties by key and reads them back as text or numbers. A PropertyBlock
 * allocates its map at the first write, so a null `storage` means an empty block and reads have to
 * cope with it. Typed getters without a default log a problem and fall back to zero or empty text;
 * those with a default stay quiet. A PropertyList fills a block from "key:value" lines once, at
 * construction, and its getters go through `asDictionary`, which refuses the whole list when a key
 * is repeated.
 */
#include "core/containers/property_block.h"

#include "core/containers/ordered_map.h"
#include "core/log.h"
#include "core/text/parse.h"
#include "core/text/strings.h"

#include <fmt/core.h>

namespace ZuEngine {
namespace {

void logNotFound(const std::string& key) {
    LogUtil::logError("property key not found: " + key);
}

// Turns a failed parse into a logged 0. Every non-integral type is reported as "float", so a
// double that does not parse gives the same message as a float.
template <class T>
T numberOrLog(std::optional<T> number, const std::string& key) {
    if (!number) {
        LogUtil::logError(fmt::format("property value not {} - key: {}", std::is_integral_v<T> ? "int" : "float", key));
    }
    return number.value_or(0);
}

} // namespace

PropertyBlock::PropertyBlock() = default;

// A repeated key throws ArgumentException, because the map adds its entries one by one.
PropertyBlock::PropertyBlock(std::initializer_list<std::pair<const std::string, std::string>> entries)
    : storage(std::make_unique<Entries>(entries)) {}

PropertyBlock::PropertyBlock(const PropertyBlock& other)
    : storage(other.storage ? std::make_unique<Entries>(*other.storage) : nullptr) {}

PropertyBlock::PropertyBlock(PropertyBlock&& other) noexcept = default;

// The copy is complete before `storage` is replaced, so self-assignment works and a copy that
// throws leaves this block as it was.
PropertyBlock& PropertyBlock::operator=(const PropertyBlock& other) {
    return *this = PropertyBlock(other);
}

PropertyBlock& PropertyBlock::operator=(PropertyBlock&& other) noexcept = default;

PropertyBlock::~PropertyBlock() = default;

const PropertyBlock::Entries& PropertyBlock::entries() const {
    // Shared by all blocks without storage, so that reading one allocates nothing. It must stay
    // empty, hence the const reference.
    static const Entries none;
    return storage ? *storage : none;
}

// Allocates even if the caller then adds nothing, so lookups and `erase` test `storage` themselves
// instead of coming through here.
PropertyBlock::Entries& PropertyBlock::entries() {
    if (!storage) {
        storage = std::make_unique<Entries>();
    }
    return *storage;
}

std::size_t PropertyBlock::size() const {
    return storage ? storage->size() : 0;
}

bool PropertyBlock::contains(const std::string& key) const {
    return storage && storage->contains(key);
}

const std::string* PropertyBlock::find(const std::string& key) const {
    return storage ? storage->find(key) : nullptr;
}

std::string* PropertyBlock::find(const std::string& key) {
    return storage ? storage->find(key) : nullptr;
}

const std::string& PropertyBlock::at(const std::string& key) const {
    return entries().at(key);
}

std::string& PropertyBlock::operator[](const std::string& key) {
    return entries()[key];
}

std::string PropertyBlock::getOrElse(const std::string& key, std::string defaultValue) const {
    const std::string* value = find(key);
    return value ? *value : std::move(defaultValue);
}

std::string& PropertyBlock::add(const std::string& key, std::string value) {
    return entries().add(key, std::move(value));
}

bool PropertyBlock::tryAdd(const std::string& key, std::string value) {
    return entries().tryAdd(key, std::move(value));
}

std::string& PropertyBlock::set(const std::string& key, std::string value) {
    return entries().set(key, std::move(value));
}

bool PropertyBlock::erase(const std::string& key) {
    return storage && storage->erase(key);
}

// Drops the map itself, so pointers and references to its values dangle; the next write allocates
// a new one.
void PropertyBlock::clear() {
    storage.reset();
}

std::vector<std::string> PropertyBlock::keys() const {
    return entries().keys();
}

// Compares through `entries()`, so a block without storage equals one whose entries were all
// erased. Order does not matter.
bool PropertyBlock::operator==(const PropertyBlock& other) const {
    return entries() == other.entries();
}

std::string PropertyBlock::getString(const std::string& key) const {
    if (const std::string* value = find(key)) {
        return *value;
    }
    logNotFound(key);
    return {};
}

std::string PropertyBlock::getString(const std::string& key, std::string defaultValue) const {
    return getOrElse(key, std::move(defaultValue));
}

int PropertyBlock::getInt(const std::string& key) const {
    return numberOrLog(tryParseInt(getString(key)), key);
}

// A value that is present but does not parse also gives the default, without a log.
int PropertyBlock::getInt(const std::string& key, int defaultValue) const {
    return tryParseInt(getOrElse(key)).value_or(defaultValue);
}

float PropertyBlock::getFloat(const std::string& key) const {
    return numberOrLog(tryParseFloat(getString(key)), key);
}

float PropertyBlock::getFloat(const std::string& key, float defaultValue) const {
    return tryParseFloat(getOrElse(key)).value_or(defaultValue);
}

double PropertyBlock::getDouble(const std::string& key) const {
    return numberOrLog(tryParseDouble(getString(key)), key);
}

double PropertyBlock::getDouble(const std::string& key, double defaultValue) const {
    return tryParseDouble(getOrElse(key)).value_or(defaultValue);
}

PropertyList::PropertyList(std::vector<std::string> lines) : lines_(std::move(lines)) {
    for (const std::string& line : lines_) {
        const std::vector<std::string> parts = split(line, ':');
        // Only the first two parts count: "a:b:c" stores "b" under "a", and a line without a
        // second part is kept in `lines_` alone. With "hp:10" and "hp:20" the second `tryAdd`
        // fails, so `readable` turns false and `getInt("hp", 5)` returns 5.
        if (parts.size() >= 2 && !properties.tryAdd(parts[0], parts[1])) {
            readable = false;
        }
    }
}

const PropertyBlock* PropertyList::asDictionary() const {
    if (!readable) {
        // Logged at each lookup, not just once, since every getter and `containsKey` call this.
        LogUtil::logError(join(lines_, "\t"));
        return nullptr;
    }
    return &properties;
}

bool PropertyList::containsKey(const std::string& key) const {
    const PropertyBlock* dictionary = asDictionary();
    return dictionary && dictionary->contains(key);
}

template <class T, class Parse>
T PropertyList::get(const std::string& key, const std::optional<T>& defaultValue, Parse parse) const {
    if (const PropertyBlock* dictionary = asDictionary()) {
        const std::string* text = dictionary->find(key);
        if (!text) {
            // An absent key returns here without a log, even when there is no default.
            return defaultValue.value_or(T());
        }
        if (const std::optional<T> value = parse(*text)) {
            return *value;
        }
    }
    // Reached when the list is unreadable or the text does not parse; only a caller without a
    // default gets the log.
    if (!defaultValue) {
        logNotFound(key);
    }
    return defaultValue.value_or(T());
}

std::string PropertyList::getString(const std::string& key, std::optional<std::string> defaultValue) const {
    // `std::identity` passes the text through unchanged, so a string that is present never counts
    // as failing to parse.
    return get(key, defaultValue, std::identity());
}

int PropertyList::getInt(const std::string& key, std::optional<int> defaultValue) const {
    return get(key, defaultValue, tryParseInt);
}

float PropertyList::getFloat(const std::string& key, std::optional<float> defaultValue) const {
    return get(key, defaultValue, tryParseFloat);
}

} // namespace ZuEngine
