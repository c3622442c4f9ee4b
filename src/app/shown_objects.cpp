/*
 * Walks the scene depth first from its roots to list the objects on show, and resolves script
 * paths against that list. A path narrows step by step: the matches of one step become the
 * ancestors that the next step's matches must lie within. Results keep the walk's order, parents
 * before children.
 */
#include "app/shown_objects.h"

#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <functional>

namespace Kelvo::Marchfall {

using Engine::SceneObject;

bool isShownItself(const SceneObject& object) {
    const Engine::Canvas* canvas = object.getComponent<Engine::Canvas>();
    const Engine::CanvasGroup* group = object.getComponent<Engine::CanvasGroup>();
    return object.activeSelf() && !(canvas && !canvas->enabled()) &&
           !(group && group->enabled() && group->alpha() <= 0);
}

namespace {

void visitShown(const SceneObject& object, const std::function<void(SceneObject&)>& visit) {
    // A hidden object ends the walk here, so its children are left out even if they are shown
    // themselves.
    if (!isShownItself(object))
        return;
    visit(const_cast<SceneObject&>(object));
    for (const SceneObject* child : object.children())
        visitShown(*child, visit);
}

} // namespace

std::vector<SceneObject*> shownObjects() {
    std::vector<SceneObject*> shown;
    for (const SceneObject* root : Engine::Scene::instance().roots())
        visitShown(*root, [&](SceneObject& object) { shown.push_back(&object); });
    return shown;
}

std::vector<SceneObject*> findShown(const std::string& path) {
    const std::vector<SceneObject*> shown = shownObjects();
    std::optional<std::vector<SceneObject*>> above;
    for (const std::string& step : split(path, '/')) {
        const auto place = step.ends_with(']') ? tryParseInt(before(after(step, '['), ']')) : std::nullopt;
        const std::string name = place ? before(step, '[') : step;
        std::vector<SceneObject*> matches;
        int count = 0;
        for (SceneObject* object : shown) {
            // An object is not its own ancestor: `List/List` needs two nested objects.
            const auto holds = [&](const SceneObject* outer) { return object != outer && object->isWithin(*outer); };
            if (object->name() != name || (above && std::none_of(above->begin(), above->end(), holds)))
                continue;
            // Counts from 1 across all ancestors together: `Row/Buy[2]` keeps the second Buy under
            // any Row, and `[0]` keeps none.
            if (!place || ++count == *place)
                matches.push_back(object);
        }
        // Empty after a failed step, unlike the initial null, so later steps match nothing.
        above = std::move(matches);
    }
    return above.value_or(std::vector<SceneObject*>());
}

} // namespace Kelvo::Marchfall
