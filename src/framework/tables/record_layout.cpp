/*
 * Moves records between memory and two outside forms, packed table bytes and documents, by walking
 * one ordered list of members. In the bytes a member is known only by its position, so order
 * matters there; in a document it is found by name. Both ways of reading end in the same bounds
 * check. JSON is first turned into content nodes, so it shares the document path.
 */
#include "framework/tables/record_layout.h"

#include "core/json/json.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/content/content_node.h"
#include "framework/tables/serialization_exception.h"
#include "framework/tables/table_bytes.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

using Engine::ContentNode;

// Stands where a record's member count would, so a layout can have at most 254 members: `write`
// puts the count in that same byte.
constexpr std::uint8_t absentRecord = 255;

ContentNode toNode(const Json& json) {
    if (json.isArray()) {
        ContentNode list = ContentNode::list();
        for (const Json& element : json.asArray()) {
            list.add(toNode(element));
        }
        return list;
    }
    if (json.isObject()) {
        ContentNode map = ContentNode::map();
        for (const auto& [key, value] : json.asObject()) {
            map.set(key, toNode(value));
        }
        return map;
    }
    if (json.isBool()) {
        return ContentNode::scalar(json.asBool() ? "true" : "false");
    }
    return json.isNull() ? ContentNode() : ContentNode::scalar(json.asText());
}

// Lists are searched to any depth, so each text in them is reported by itself; maps are passed
// over.
void reportTexts(const Member& member, const ContentNode& node, const DocumentRules& rules) {
    if (node.isList()) {
        for (const ContentNode& item : node.items()) {
            reportTexts(member, item, rules);
        }
    } else if (node.isScalar() && !isBlank(node.asString())) {
        rules.onText(member, node);
    }
}

} // namespace

// The name is kept as a view, so its characters must outlive the member, as the string literals
// from the layout macros do. Only one underscore is cut: "template_" becomes "template".
Member::Member(std::string_view name, const ValueType& type, Locator locate, TextUse use, IntegerReader readInteger,
               Viewer view)
    : name_(name.ends_with('_') ? name.substr(0, name.size() - 1) : name), type(&type), locate(locate), view(view),
      use_(use), readInteger(readInteger) {}

// Both bounds are inclusive. Refusing members without an integer reader here is what lets
// `checkBounds` call the reader without testing it.
Member Member::between(std::int64_t low, std::int64_t high) const {
    if (!readInteger || low > high) {
        throwError<ArgumentException>(fmt::format("'{}' cannot be bounded by {} and {}", name_, low, high));
    }
    Member member = *this;
    member.minimum = low;
    member.maximum = high;
    member.isBounded = true;
    return member;
}

Member Member::required() const {
    Member member = *this;
    member.isRequired = true;
    return member;
}

// The copy keeps the locator of the original, so `write` stores the same value a second time under
// its own position.
Member Member::copyNamed(std::string_view name) const {
    Member member = *this;
    member.name_ = name;
    member.isCopy = true;
    return member;
}

Member Member::computed() const {
    Member member = *this;
    member.isComputed = true;
    return member;
}

Member Member::holds(TextUse use) const {
    Member member = *this;
    member.use_ = use;
    return member;
}

// Keeps the function rather than calling it. A record type may refer to itself, and asking for its
// layout while that static is still being built would enter its initialization again.
Member Member::refersTo(LayoutGetter target) const {
    Member member = holds(TextUse::rowKey);
    member.target_ = target;
    return member;
}

RecordLayout::RecordLayout(std::string_view nameSpace, std::string_view name, Operations operations,
                           std::initializer_list<Member> members)
    : nameSpace(nameSpace), name_(name), operations(operations), members_(members) {}

void RecordLayout::read(TableReader& reader, void* record) const {
    const auto stored = reader.read<std::uint8_t>();
    if (stored == absentRecord) {
        throw SerializationException(fmt::format("The file holds an absent {}.", fullName()));
    }
    // A shorter record is accepted: with five members in the layout and three stored, three are
    // read and the last two set to zero. Values beyond the layout have no known type, so there is
    // no way to step over them.
    if (stored > members_.size()) {
        throw SerializationException(fmt::format("{} declares a property count of {} but the file holds {}.",
                                                 fullName(), members_.size(), stored));
    }
    std::size_t position = 0;
    for (const Member& member : members_) {
        const bool isStored = position++ < stored;
        // This has to look before the value is consumed. A required member fails both when the
        // record ends before it and when it is stored as absent.
        if (member.isRequired && (!isStored || reader.nextIsAbsent())) {
            refuseAbsent(member);
        }
        if (!isStored) {
            member.type->setZero(member.locate(record));
        } else if (member.isCopy) {
            // The bytes must still be consumed, or the next member would be read from the wrong
            // place.
            member.type->skip(reader);
        } else {
            member.type->read(reader, member.locate(record));
        }
    }
    checkBounds(record);
}

void RecordLayout::checkBounds(const void* record) const {
    for (const Member& member : members_) {
        if (!member.isBounded) {
            continue;
        }
        // The locator takes a mutable record, hence the cast; the value itself is only read.
        const std::int64_t value = member.readInteger(member.locate(const_cast<void*>(record)));
        if (value < member.minimum || value > member.maximum) {
            throwError<ArgumentOutOfRangeException>(fmt::format("{}.{} is {}, beyond the bounds {} to {}", name_,
                                                                member.name(), value, member.minimum, member.maximum));
        }
    }
}

// Every member is written, copies and computed ones included, because the reader matches them by
// position.
void RecordLayout::write(TableWriter& writer, const void* record) const {
    writer.write(static_cast<std::uint8_t>(members_.size()));
    for (const Member& member : members_) {
        // The view is preferred because the locator may create what it reaches, which would change
        // a record that is only being written.
        member.type->write(writer, member.view ? member.view(record) : member.locate(const_cast<void*>(record)));
    }
}

void RecordLayout::readNode(const ContentNode& node, void* record, const DocumentRules& rules) const {
    for (const ContentNode& entry : node.entries()) {
        const Member* member = findWritable(entry.key(), rules);
        // Null covers both an unknown name and a member that this document may not set. An
        // authored row is refused for either; a peer's entry is skipped.
        if (!member && rules.isAuthored) {
            refuseMember(entry);
        }
        if (!member || entry.isNull()) {
            continue;
        }
        member->type->readNode(entry, member->locate(record), rules);
        if (rules.onText && member->use() != TextUse::none) {
            reportTexts(*member, entry, rules);
        }
    }
    // The bounds failure knows no place in the document, so it is raised again through the node.
    // The check runs before completion, which therefore starts from values within their bounds,
    // but what it computes is not checked here.
    try {
        checkBounds(record);
    } catch (const Exception& error) {
        node.fail(error.message());
    }
    if (rules.isAuthored && operations.complete) {
        operations.complete(record);
    }
}

void RecordLayout::readJson(const Json& json, void* record) const {
    readNode(toNode(json), record, {.isAuthored = false});
}

// A copy is never writable, since it shares its storage with the original. A computed member can
// be set from a peer's document but not from an authored one.
const Member* RecordLayout::findWritable(std::string_view name, const DocumentRules& rules) const {
    for (const Member& member : members_) {
        if (member.name() == name) {
            return member.isCopy || (member.isComputed && rules.isAuthored) ? nullptr : &member;
        }
    }
    return nullptr;
}

// A name found in the layout got here because it is a copy or computed, so it gets its own
// message; otherwise the names gathered serve to suggest a near match.
void RecordLayout::refuseMember(const ContentNode& entry) const {
    std::vector<std::string_view> names;
    for (const Member& member : members_) {
        if (member.name() == entry.key()) {
            entry.fail(fmt::format("'{}' of {} is computed; leave it out", entry.key(), name_));
        }
        names.push_back(member.name());
    }
    entry.fail(fmt::format("{} has no member '{}'{}", name_, entry.key(), Engine::suggestion(entry.key(), names)));
}

void RecordLayout::refuseAbsent(const Member& member) const {
    throwError<ArgumentNullException>(fmt::format("The file holds a {} without its {}.", fullName(), member.name()));
}

std::string RecordLayout::fullName() const {
    return fmt::format("{}.{}", nameSpace, name_);
}

// Works only for record types that declare a `Manager`; for others the `table` operation is a null
// pointer.
IConfigInfoManager& tableOf(const RecordLayout& layout) {
    return layout.table();
}

} // namespace ZuGameEngine
