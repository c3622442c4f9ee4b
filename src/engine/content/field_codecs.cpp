/*
 * Reads content nodes into typed fields. A MemberList records each field of a sample object as a
 * name, an offset and a type; readFields matches the keys of a map against that list and lets the
 * type read into the same offset of the real object. The readField overloads handle the basic
 * types, and the functions in `codecs` do the work that the header's templates share. Wrong
 * content is reported through the node, so that the error names its line.
 */
#include "engine/content/field_codecs.h"

#include "core/enum_names.h"
#include "core/exception.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "engine/content/references.h"
#include "engine/content/resources.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <fmt/core.h>

namespace Engine {
namespace {

/// The colours that content can call by name.
struct NamedColors {
    static std::shared_ptr<NamedColors> loadAsset(const std::string& path) {
        const Resources& resources = Resources::instance();
        // A missing file gives a null node, which counts as an empty map, so the built-in names
        // below still work.
        return std::make_shared<NamedColors>(
            NamedColors{resources.exists(path) ? resources.readDocument(path) : ContentNode()});
    }

    std::optional<Color> find(const std::string& name) const {
        // The document is asked first, so it can redefine white, black or clear.
        if (const ContentNode* entry = colors.find(name))
            return entry->asColor();
        if (name == "white" || name == "black" || name == "clear")
            return name == "white" ? Color::white() : name == "black" ? Color::black() : Color::clear();
        return std::nullopt;
    }

    ContentNode colors;
};

Curve::Key readCurveKey(const ContentNode& node) {
    const auto& parts = node.items();
    if (parts.size() != 2 && parts.size() != 3)
        node.fail("expected a key: [time, value] or [time, value, ease]");
    // Without a third part, the key keeps its default ease.
    Curve::Key key{parts[0].asFloat(), parts[1].asFloat()};
    if (parts.size() == 3)
        readValue(key.ease, parts[2]);
    return key;
}

} // namespace

// Drops one trailing underscore, so a member `speed_` is written as speed in content. The member
// must lie inside the object at `origin`, as only its distance from there is kept. The type is
// kept by address and must outlive the list.
void MemberList::addField(std::string_view name, const void* member, const FieldType& type) {
    if (name.ends_with('_'))
        name.remove_suffix(1);
    fields.push_back({name, static_cast<const char*>(member) - static_cast<const char*>(origin), &type});
}

void readFields(void* object, std::span<const Field> fields, const std::type_info& owner, const ContentNode& node,
                const FieldContext& context) {
    // Entries are applied as they are met, so when a later one throws, the earlier ones have
    // already been set.
    for (const ContentNode& entry : node.entries()) {
        // Searched from the back, so of two fields with the same name the one added last is used.
        const auto field =
            std::find_if(fields.rbegin(), fields.rend(), [&](const Field& field) { return field.name == entry.key(); });
        if (field == fields.rend()) {
            std::vector<std::string_view> names;
            for (const Field& known : fields)
                names.push_back(known.name);
            entry.fail(fmt::format("{} has no field '{}'{}", shortTypeName(owner), entry.key(),
                                   suggestion(entry.key(), names)));
        }
        field->type->read(static_cast<char*>(object) + field->offset, entry, context);
    }
}

void readField(bool& value, const ContentNode& node, const FieldContext&) {
    value = node.asBool();
}

void readField(float& value, const ContentNode& node, const FieldContext&) {
    value = node.asFloat();
}

void readField(double& value, const ContentNode& node, const FieldContext&) {
    value = node.asDouble();
}

void readField(std::string& value, const ContentNode& node, const FieldContext&) {
    // Null is accepted here, where asString alone would throw.
    value = node.isNull() ? "" : node.asString();
}

void readField(LocalizationKey& value, const ContentNode& node, const FieldContext& context) {
    readField(value.key, node, context);
}

void readField(Vec2& value, const ContentNode& node, const FieldContext&) {
    value = node.asVec2();
}

void readField(Vec2i& value, const ContentNode& node, const FieldContext&) {
    if (node.isScalar()) {
        // Both forms read with asInt, so 1.5 is refused rather than rounded.
        value = Vec2i(node.asInt());
        return;
    }
    codecs::expectItemCount(node, 2);
    value = {node.items()[0].asInt(), node.items()[1].asInt()};
}

void readField(Vec3& value, const ContentNode& node, const FieldContext&) {
    float v[3];
    node.readFloats(v);
    value = {v[0], v[1], v[2]};
}

void readField(Vec4& value, const ContentNode& node, const FieldContext&) {
    float v[4];
    node.readFloats(v);
    value = {v[0], v[1], v[2], v[3]};
}

void readField(Rect& value, const ContentNode& node, const FieldContext&) {
    float v[4];
    node.readFloats(v);
    value = {v[0], v[1], v[2], v[3]};
}

void readField(Color& value, const ContentNode& node, const FieldContext&) {
    if (node.isList()) {
        float v[] = {1, 1, 1, 1};
        // Three items leave the alpha at 1: [1, 0, 0] becomes 1, 0, 0, 1. Any count but three asks
        // for four, so readFloats refuses a list of two or five.
        node.readFloats(std::span(v, node.items().size() == 3 ? 3 : 4));
        value = {v[0], v[1], v[2], v[3]};
        return;
    }
    // In white/0.5 the part before the slash is the colour and the part after it replaces the
    // alpha.
    const std::string name = before(node.asString(), '/');
    const std::string alpha = after(node.asString(), '/');
    // Names are tried before hexadecimal, so a named colour wins if its name could be read either
    // way.
    std::optional<Color> color = Resources::instance().load<NamedColors>("colors.data")->find(name);
    if (!color)
        color = Color::parse(name);
    if (!color)
        node.fail(fmt::format("'{}' is neither a named colour nor a hexadecimal one", name));
    // The alpha is wrapped in a node with the same location, so a bad one is reported at this
    // line.
    value = alpha.empty() ? *color : color->withAlpha(ContentNode::scalar(alpha, node.location()).asFloat());
}

void readField(Curve& value, const ContentNode& node, const FieldContext&) {
    if (node.isScalar()) {
        // A single value is either the name of an ease, giving a curve from 0 to 1 with that
        // shape, or a number, giving a constant. A misspelt ease therefore fails as "expected a
        // number".
        const std::optional<Ease> shape = parseEase(node.asString());
        value = shape ? Curve::between(0, 1, *shape) : Curve::constant(node.asFloat());
        return;
    }
    std::vector<Curve::Key> keys;
    for (const ContentNode& key : node.items())
        keys.push_back(readCurveKey(key));
    value = Curve(std::move(keys));
}

void readField(Ease& value, const ContentNode& node, const FieldContext&) {
    const std::optional<Ease> shape = parseEase(node.asString());
    if (!shape)
        node.fail(fmt::format("there is no ease '{}'", node.asString()));
    value = *shape;
}

void readField(ContentNode& value, const ContentNode& node, const FieldContext&) {
    value = node;
}

std::int64_t codecs::readInteger(const ContentNode& node, std::int64_t min, std::uint64_t max) {
    const std::int64_t value = node.asInt64();
    // `max` is unsigned so that it can hold the limit of any integer type. The test for a positive
    // value comes before the cast, because a negative one would turn into a huge number. For an
    // 8-bit unsigned field, 255 passes, while 256 and -1 are refused.
    if (value < min || (value > 0 && static_cast<std::uint64_t>(value) > max))
        node.fail(fmt::format("{} is not between {} and {}", value, min, max));
    return value;
}

HandleBase codecs::readHandle(const ContentNode& node, const FieldContext& context, const TypeQuery* query) {
    if (node.isNull())
        return {};
    const Reference reference = resolveReference(node.asString(), node, context);
    // Without a query the handle is to the object itself, which then serves as both owner and
    // target.
    if (!query)
        return {reference.object, reference.object};
    // The first candidate that answers to the wanted type is taken, so their order decides when
    // several would fit.
    for (Component* component : reference.candidates()) {
        if (void* target = component->as(*query))
            return {component, target};
    }
    node.fail(fmt::format("'{}' has no {}", node.asString(), shortTypeName(query->id)));
}

std::shared_ptr<void> codecs::readAsset(const ContentNode& node, const AssetKind& kind) {
    if (node.isNull())
        return nullptr;
    const std::string& path = node.asString();
    // A loading error is thrown again from the node, so the message leads to the line that asked
    // for the asset.
    try {
        return Resources::instance().loadAsset(kind, path);
    } catch (const Exception& error) {
        node.fail(error.message());
    }
}

ContentNode codecs::readDataAsset(const std::string& path) {
    // Content gives the path without the extension, which is added here.
    return Resources::instance().readDocument(path + std::string(Resources::dataExtension));
}

void codecs::failEnumerator(const ContentNode& node, const std::type_info& enumeration) {
    node.fail(fmt::format("'{}' is not a {}", node.asString(), shortTypeName(enumeration)));
}

std::optional<std::int64_t> codecs::findEnumerator(std::span<const ZuEngine::EnumEntry> table, std::string_view name) {
    return EnumTables::findName(table, name, false);
}

std::optional<std::int64_t> codecs::findEnumerator(std::span<const std::string_view> names,
                                                   std::span<const std::int64_t> values, std::string_view name) {
    return EnumTables::findName(names, values, name, false);
}

void codecs::expectItemCount(const ContentNode& node, std::size_t count) {
    // Null has no items, so it fails for any count above zero; a scalar already throws in `items`.
    if (node.items().size() != count)
        node.fail(fmt::format("expected a list of {}", count));
}

// These match the extern template declarations in the header, which stop other files from
// instantiating them implicitly. A declaration there without its line here can leave the linker
// without a definition.
template const FieldType& fieldTypeOf<bool>();
template const FieldType& fieldTypeOf<int>();
template const FieldType& fieldTypeOf<float>();
template const FieldType& fieldTypeOf<std::string>();
template const FieldType& fieldTypeOf<std::vector<std::string>>();
template const FieldType& fieldTypeOf<Vec2>();
template const FieldType& fieldTypeOf<Color>();
template const FieldType& fieldTypeOf<Curve>();
template void MemberList::action(const char*, void (Component::*)(bool));

} // namespace Engine
