/*
 * Reads what the interface shows and puts it into text: the labels, those too long for their
 * boxes, and the whole tree. One recursive walk over the shown objects serves all three, parents
 * before children, and each passes it a visitor that collects strings. Nothing is kept between
 * calls, so a result describes the scene at the moment of the call.
 */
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

// An object that is not shown ends the walk there, so nothing below it is visited. The depth
// counts from 0 at the object the walk began with.
void visitShown(const SceneObject& object, const std::function<void(SceneObject&, int depth)>& visit, int depth = 0) {
    if (!isShownItself(object))
        return;
    visit(const_cast<SceneObject&>(object), depth);
    for (const SceneObject* child : object.children())
        visitShown(*child, visit, depth + 1);
}

// "<color=red>Hi</color>" loses "<color=red>" in the first pass and "</color>" in the second,
// leaving "Hi". After an erasure the search goes on from the same position, where another tag may
// now begin. A tag without its '>' stays as it is.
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

// An enabled label without letters gives an empty text, not none, so it still adds an entry to
// `textsOf`.
std::optional<std::string> ownText(const SceneObject& object) {
    const Text* label = object.getComponent<Text>();
    return label && label->enabled() ? std::optional(withoutTags(label->text())) : std::nullopt;
}

/// Whether a label's letters reach out of its box sideways by half an em or more: a line too long for it even at the
/// smallest size it may shrink to. Spaces are left out, as they show nothing.
bool spillsOut(SceneObject& object) {
    Text* label = object.getComponent<Text>();
    if (!label || !label->enabled() || label->text().empty())
        return false;
    const TextLayout& layout = label->layout();
    const Rect box = object.rectTransform().rect();
    if (box.width <= 0)
        return false;
    const std::u32string& characters = layout.characters();
    const auto items = layout.items();
    // A letter's advance is wider than its ink, and boxes leave room around them: a line that reaches under half an
    // em over the edge still reads as within it.
    const float tolerance = layout.size() / 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TextLayout::Item& item = items[i];
        // Items with neither a face nor a sprite draw nothing. The bound on `i` covers layouts
        // with more items than characters.
        if ((!item.face && !item.sprite) ||
            (i < characters.size() && (characters[i] == U' ' || characters[i] == U'\u00a0')))
            continue;
        const float left = item.pen.x;
        // The advance is in ems and is scaled by the size. At size 30 with a box from 0 to 200 the
        // tolerance is 15, so a letter ending at 214 fits and one ending at 216 spills.
        const float right = item.pen.x + item.glyph.advance * layout.size();
        if (left < box.x - tolerance || right > box.xMax() + tolerance)
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> textsOf(const SceneObject& object) {
    std::vector<std::string> texts;
    visitShown(object, [&](const SceneObject& inner, int) {
        if (std::optional<std::string> text = ownText(inner))
            texts.push_back(std::move(*text));
    });
    return texts;
}

std::vector<std::string> spilledTexts(const SceneObject& object) {
    std::vector<std::string> spilled;
    visitShown(object, [&](SceneObject& inner, int) {
        if (spillsOut(inner))
            spilled.push_back(inner.name() + " \"" + withoutTags(inner.getComponent<Text>()->text()) + "\"");
    });
    return spilled;
}

std::string describeTree(const SceneObject& top) {
    const auto screenHeight = static_cast<float>(Application::instance().screenSize().y);
    std::string lines;
    visitShown(top, [&](const SceneObject& object, int depth) {
        lines += std::string(static_cast<std::size_t>(depth) * 2, ' ') + object.name();
        // Interface objects get a rectangle, others their position in the world. World y grows
        // upwards, so on a screen 960 high a top edge at 900 is printed as 60.
        if (const Rect area = object.rectTransform().worldBounds(); object.getComponentInParent<Canvas>()) {
            lines += fmt::format(" [{:.0f},{:.0f} {:.0f}x{:.0f}]", area.x, screenHeight - area.yMax(), area.width,
                                 area.height);
        } else {
            lines += fmt::format(" ({:.1f}, {:.1f})", object.transform().position().x, object.transform().position().y);
        }
        if (object.getComponent<IPointerClickHandler>())
            lines += " *";
        // Line breaks are escaped so that each object keeps to one line of the list.
        if (const std::optional<std::string> text = ownText(object))
            lines += " \"" + replaceAll(*text, "\n", "\\n") + "\"";
        if (spillsOut(const_cast<SceneObject&>(object)))
            lines += " spills out";
        lines += '\n';
    });
    return lines;
}

} // namespace Playtest
