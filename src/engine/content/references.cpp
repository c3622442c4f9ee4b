/*
 * Turns references written in content into scene objects and components. The text before ':'
 * either names a template after '@' or is walked step by step from the owning object; the text
 * after it selects a component by class and number. Names are searched for one level of the tree
 * at a time, so the shallowest match wins, and a failed lookup ends in `node.fail`.
 */
#include "engine/content/references.h"

#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/content/resources.h"
#include "engine/scene/scene_object.h"

#include <fmt/core.h>

namespace Engine {
namespace {

/// The least deep object of that name below `top`.
SceneObject* findBelow(const SceneObject& top, const std::string& name, const ContentNode& node) {
    for (std::vector<SceneObject*> level = top.children(); !level.empty();) {
        SceneObject* found = nullptr;
        std::vector<SceneObject*> next;
        for (SceneObject* object : level) {
            // `std::exchange` hands back the previous match: null for the first, so the scan goes
            // on, and non-null for a second on the same level, which fails. This is why the whole
            // level is scanned before `found` is returned.
            if (object->name() == name && std::exchange(found, object))
                node.fail(fmt::format("'{}' could mean more than one object below '{}'", name, top.name()));
            next.insert(next.end(), object->children().begin(), object->children().end());
        }
        if (found)
            return found;
        level = std::move(next);
    }
    return nullptr;
}

// Widens the search from `owner` through its ancestors. Objects below the owner win over the
// owner's own name, but an ancestor's own name wins over anything below it.
SceneObject* findNearest(SceneObject& owner, const std::string& name, const ContentNode& node) {
    for (SceneObject* scope = &owner; scope; scope = scope->parent()) {
        if (scope != &owner && scope->name() == name)
            return scope;
        if (SceneObject* found = findBelow(*scope, name, node))
            return found;
        if (scope->name() == name)
            return scope;
    }
    return nullptr;
}

// For "Light#2", `remaining` starts at 2, drops to 1 at the first component of that exact type and
// to 0 at the second, which is returned. A number below 1 never reaches 0, so it fails.
Component& findByClass(SceneObject& object, const std::string& selector, const ContentNode& node) {
    const std::string className = before(selector, '#');
    int remaining = tryParseInt(after(selector, '#')).value_or(1);
    if (const Component* first = object.findComponent(className)) {
        for (const auto& component : object.components()) {
            if (&component->componentType() == &first->componentType() && --remaining == 0)
                return *component;
        }
    }
    node.fail(fmt::format("'{}' has no component {}", object.name(), selector));
}

} // namespace

SceneObject& resolveObject(std::string_view reference, const ContentNode& node, const FieldContext& context) {
    if (reference.starts_with('@')) {
        const std::string path(reference.substr(1));
        if (!Resources::instance().hasTemplate(path))
            node.fail(fmt::format("there is no template '{}'", path));
        return Resources::instance().loadTemplate(path);
    }
    if (!context.owner)
        node.fail("only another template (\"@path\") can be referred to here");

    SceneObject* object = context.owner;
    bool isFirst = true;
    // Only the very first step may search outwards: "Lamp" is also looked for around the owner's
    // ancestors, while "./Lamp" uses up that step on "." and looks only below the owner.
    for (const std::string& step : split(reference, '/')) {
        if (step == "..")
            object = object->parent();
        else if (step != ".")
            object = isFirst ? findNearest(*object, step, node) : findBelow(*object, step, node);
        // Tested after each step, since ".." at a root gives null and the next step would
        // dereference it.
        if (!object)
            node.fail(fmt::format("the reference '{}' leads to no object", reference));
        isFirst = false;
    }
    return *object;
}

Reference resolveReference(std::string_view text, const ContentNode& node, const FieldContext& context) {
    SceneObject& object = resolveObject(before(text, ':'), node, context);
    const std::string selector = after(text, ':');
    return {&object, selector.empty() ? nullptr : &findByClass(object, selector, node)};
}

std::vector<Component*> Reference::candidates() const {
    return component ? std::vector{component} : object->getComponents<Component>();
}

} // namespace Engine
