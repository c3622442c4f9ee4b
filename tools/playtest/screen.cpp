#include "playtest/screen.h"

#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/application.h"
#include "engine/input/events.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <fmt/core.h>

namespace Playtest {

using namespace Engine;

namespace {

bool isShownItself(const SceneObject& object) {
    const Canvas* canvas = object.getComponent<Canvas>();
    const CanvasGroup* group = object.getComponent<CanvasGroup>();
    return object.activeSelf() && !(canvas && !canvas->enabled()) &&
           !(group && group->enabled() && group->alpha() <= 0);
}

void visitShown(const SceneObject& object, const std::function<void(SceneObject&, int depth)>& visit, int depth = 0) {
    if (!isShownItself(object))
        return;
    visit(const_cast<SceneObject&>(object), depth);
    for (const SceneObject* child : object.children())
        visitShown(*child, visit, depth + 1);
}

std::string withoutTags(std::string text) {
    for (const char* tag : {"<color=", "</color", "<sprite "}) {
        for (std::size_t start = text.find(tag); start != std::string::npos; start = text.find(tag, start)) {
            const std::size_t end = text.find('>', start);
            if (end == std::string::npos)
                break;
            text.erase(start, end + 1 - start);
        }
    }
    return text;
}

std::optional<std::string> ownText(const SceneObject& object) {
    const Text* label = object.getComponent<Text>();
    return label && label->enabled() ? std::optional(withoutTags(label->text())) : std::nullopt;
}

} // namespace

std::vector<SceneObject*> shownObjects() {
    std::vector<SceneObject*> shown;
    for (const SceneObject* root : Scene::instance().roots())
        visitShown(*root, [&](SceneObject& object, int) { shown.push_back(&object); });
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
            const auto holds = [&](const SceneObject* outer) { return object != outer && object->isWithin(*outer); };
            if (object->name() != name || (above && std::none_of(above->begin(), above->end(), holds)))
                continue;
            if (!place || ++count == *place)
                matches.push_back(object);
        }
        above = std::move(matches);
    }
    return above.value_or(std::vector<SceneObject*>());
}

std::vector<std::string> textsOf(const SceneObject& object) {
    std::vector<std::string> texts;
    visitShown(object, [&](const SceneObject& inner, int) {
        if (std::optional<std::string> text = ownText(inner))
            texts.push_back(std::move(*text));
    });
    return texts;
}

std::string describeTree(const SceneObject& top) {
    const auto screenHeight = static_cast<float>(Application::instance().screenSize().y);
    std::string lines;
    visitShown(top, [&](const SceneObject& object, int depth) {
        lines += std::string(2 * static_cast<std::size_t>(depth), ' ') + object.name();
        if (const Rect area = object.rectTransform().worldBounds(); object.getComponentInParent<Canvas>()) {
            lines += fmt::format(" [{:.0f},{:.0f} {:.0f}x{:.0f}]", area.x, screenHeight - area.yMax(), area.width,
                                 area.height);
        } else {
            lines += fmt::format(" ({:.1f}, {:.1f})", object.transform().position().x, object.transform().position().y);
        }
        if (object.getComponent<IPointerClickHandler>())
            lines += " *";
        if (const std::optional<std::string> text = ownText(object))
            lines += " \"" + replaceAll(*text, "\n", "\\n") + "\"";
        lines += '\n';
    });
    return lines;
}

} // namespace Playtest
