/*
 * Fills in a template by copying its node tree with the parameters replaced. A text that is just
 * `$name` gives way to the whole value, be it a list, a map or nothing, while `${name}` within a
 * longer text is pasted in as text. Both ways go through `lookUp`, which reports an unknown name
 * at the node that used it. The template's own nodes are left unchanged, so it can be filled in
 * again with other values.
 */
#include "content/templates/parameters.h"

#include <algorithm>
#include <cctype>
#include <fmt/core.h>

namespace ContentTools {
namespace {

// An empty text, `false` and an empty list or map count as false. Any other text is true, even `0`
// or `no`.
bool isTrue(const ContentNode& node) {
    if (node.isScalar())
        return !node.asString().empty() && node.asString() != "false";
    return node.isList() ? !node.items().empty() : !node.entries().empty();
}

// A dot is allowed so that a name can reach into a map, as in `$item.icon`. The first character
// must be a letter, so `$5` remains plain text.
bool isParameterName(std::string_view text) {
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text.front())) &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

} // namespace

ContentNode Parameters::substitute(const ContentNode& node) const {
    // The value is copied as it is: a `$` inside it is not replaced in turn.
    if (const ContentNode* value = wholeValue(node))
        return *value;
    if (node.isScalar())
        return ContentNode::scalar(interpolate(node.asString(), node), node.location());
    if (node.isList()) {
        ContentNode list = ContentNode::list(node.location());
        for (const ContentNode& item : node.items())
            list.add(substitute(item));
        return list;
    }
    ContentNode map = node.isMap() ? ContentNode::map(node.location()) : ContentNode::null(node.location());
    for (const ContentNode& entry : node.entries()) {
        // Only entries of maps are dropped; in a list, a parameter set to nothing leaves a null
        // item, so the other items keep their positions.
        if (!isUnset(entry))
            map.set(substituteKey(entry), substitute(entry));
    }
    return map;
}

std::string Parameters::substituteKey(const ContentNode& entry) const {
    const std::string_view key = entry.key();
    return key.starts_with('$') && isParameterName(key.substr(1)) ? lookUp(key.substr(1), entry).asString()
                                                                  : interpolate(key, entry);
}

bool Parameters::isUnset(const ContentNode& node) const {
    const ContentNode* value = wholeValue(node);
    return value && value->isNull();
}

bool Parameters::admits(const ContentNode& node) const {
    if (!node.isMap())
        return true;
    const ContentNode* wanted = node.find("if");
    const ContentNode* unwanted = node.find("unless");
    // Both conditions must agree where both are given. They are filled in first, so `if: $flag`
    // tests the parameter's value, and an unknown name fails instead of counting as false.
    return (!wanted || isTrue(substitute(*wanted))) && !(unwanted && isTrue(substitute(*unwanted)));
}

const ContentNode* Parameters::wholeValue(const ContentNode& node) const {
    if (!node.isScalar() || !node.asString().starts_with('$'))
        return nullptr;
    const std::string_view name = std::string_view(node.asString()).substr(1);
    return isParameterName(name) ? &lookUp(name, node) : nullptr;
}

const ContentNode& Parameters::lookUp(std::string_view name, const ContentNode& user) const {
    // Splits at the last dot and recurses on the rest, so `a.b.c` finds the parameter `a`, then
    // its `b`, then the `c` of that.
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        return lookUp(name.substr(0, dot), user)[name.substr(dot + 1)];
    const auto found = values.find(name);
    if (found == values.end())
        user.fail(fmt::format("there is no parameter '{}'", name));
    return found->second;
}

std::string Parameters::interpolate(std::string_view text, const ContentNode& user) const {
    std::string result;
    for (std::size_t dollar = text.find('$'); dollar != std::string_view::npos; dollar = text.find('$')) {
        result += text.substr(0, dollar);
        text.remove_prefix(dollar + 1);
        if (!text.starts_with('{')) {
            result += '$';
            // Removes one character if a second `$` follows, else none. So `$$` gives a single
            // `$`, `$${x}` comes out as the literal `${x}`, and a lone `$` stays.
            text.remove_prefix(text.starts_with('$'));
            continue;
        }
        const std::size_t end = text.find('}');
        if (end == std::string_view::npos)
            user.fail("'${' is never closed");
        if (const ContentNode& value = lookUp(text.substr(1, end - 1), user); !value.isNull())
            result += value.asString();
        text.remove_prefix(end + 1);
    }
    return result += text;
}

} // namespace ContentTools
