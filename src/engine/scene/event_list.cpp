/*
 * Parses calls written in content into a target handle and a bound action, and runs them on
 * invoke. Names and arguments are resolved while reading, so a bad call fails there and not when
 * the event fires. After a copy, redirectHandles moves targets inside the copied subtree to their
 * twins.
 */
#include "engine/scene/event_list.h"

#include "core/log.h"
#include "core/text/strings.h"
#include "engine/content/content_node.h"
#include "engine/content/references.h"
#include "engine/scene/scene_object.h"

#include <fmt/core.h>

namespace Engine {

void EventList::invoke() const {
    // Walks a copy, because an action may change this list or destroy its owner. Each target is
    // tested just before its call, since an earlier call may have ended it.
    for (const Call& call : std::vector(calls)) {
        if (call.target)
            LogUtil::logFailures([&] { call.action(*call.target); });
    }
}

void EventList::readField(const ContentNode& node, const FieldContext& context) {
    calls.clear();
    if (node.isScalar()) {
        calls.push_back(parseCall(node, context));
        return;
    }
    for (const ContentNode& item : node.items())
        calls.push_back(parseCall(item, context));
}

void EventList::redirectHandles(const CloneMap& clones) {
    for (Call& call : calls)
        clones.redirect(call.target);
}

EventList::Call EventList::parseCall(const ContentNode& node, const FieldContext& context) {
    const std::string_view text = node.asString();
    const std::size_t open = text.find('(');
    // Looks back from the bracket, so a dot in the argument, as in "Bar.set(0.5)", is not taken
    // for the separator. In "Popup.play(open)" `dot` is 5 and `open` is 10, which gives the name
    // "play" and the argument "open".
    const std::size_t dot = text.rfind('.', open);
    if (dot == std::string_view::npos || (open != std::string_view::npos && !text.ends_with(')')))
        node.fail(fmt::format("expected a call such as Object.action(argument), not '{}'", text));
    const std::string_view name = text.substr(dot + 1, open - dot - 1);
    const std::string_view written =
        open == std::string_view::npos ? "" : text.substr(open + 1, text.size() - open - 2);
    const ContentNode argument = ContentNode::scalar(std::string(trim(written)), node.location());

    const Reference target = resolveReference(dot == 0 ? "." : text.substr(0, dot), node, context);
    // Handled apart because it acts on the object, not on a component; the transform serves as the
    // target, as the handle must refer to a Component.
    if (name == "setActive") {
        return {&target.object->transform(),
                [active = argument.asBool()](Component& transform) { transform.sceneObject().setActive(active); }};
    }
    for (Component* component : target.candidates()) {
        for (const Action& action : component->componentType().actions()) {
            if (action.name != name || component == &component->transform())
                continue;
            if (!action.takesArgument && !argument.asString().empty())
                node.fail(fmt::format("'{}' takes no argument", name));
            return {component, action.bind(argument)};
        }
    }
    node.fail(fmt::format("no component of '{}' has the action '{}'", target.object->name(), name));
}

} // namespace Engine
